// What the column and parameter maps bind: ordinals, types, sizes and the
// addresses of the parts in the very row object being bound.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "test_rows.h"

namespace {

using atltest::iLayer;
using atltest::Layer;
using atltest::Layer_SearchByMaterial;
using atltest::Points;

struct Expected {
  DBORDINAL ordinal;
  DBTYPE type;
  DBLENGTH size;
  const void* value;
  const void* length;
  const void* status;
};

// The bindings as they lie over the row object, `shift` bytes from the
// addresses they name.
void ExpectBindings(const std::vector<Oledb::Binding>* actual, std::ptrdiff_t shift,
                    const std::vector<Expected>& expected) {
  ASSERT_NE(actual, nullptr);
  ASSERT_EQ(actual->size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const Oledb::Binding& b = (*actual)[i];
    SCOPED_TRACE(testing::Message() << "entry " << i);
    EXPECT_EQ(b.ordinal, expected[i].ordinal);
    EXPECT_EQ(b.type, expected[i].type);
    EXPECT_EQ(b.maxLength, expected[i].size);
    EXPECT_EQ(Oledb::PartAt(b.value, shift), expected[i].value);
    EXPECT_EQ(static_cast<const void*>(Oledb::PartAt(b.length, shift)), expected[i].length);
    EXPECT_EQ(static_cast<const void*>(Oledb::PartAt(b.status, shift)), expected[i].status);
  }
}

TEST(ColumnMap, TableRowBindsItsMembersInTwoManualAccessors) {
  ATL::CAccessor<Layer> row;
  ASSERT_EQ(row.BindColumns(nullptr), S_OK);
  ASSERT_EQ(row.GetNumAccessors(), 2u);
  EXPECT_FALSE(row.IsAutoAccessor(0));
  EXPECT_FALSE(row.IsAutoAccessor(1));
  ExpectBindings(row.GetBindings(0), row.GetColumnShift(), {
                                         {1, DBTYPE_STR, 41, row.IdSample, nullptr, nullptr},
                                         {2, DBTYPE_I2, 2, &row.nIndex, nullptr, nullptr},
                                         {3, DBTYPE_STR, 41, row.IdMaterial, nullptr, &row.dwIdMaterialStatus},
                                         {4, DBTYPE_R8, 8, &row.fThickness, nullptr, nullptr},
                                     });
  ExpectBindings(row.GetBindings(1), row.GetColumnShift(), {
                                         {1, DBTYPE_STR, 41, row.IdSample, nullptr, nullptr},
                                         {2, DBTYPE_I2, 2, &row.nIndex, nullptr, nullptr},
                                     });
  EXPECT_EQ(row.GetBindings(2), nullptr);

  ASSERT_TRUE(ATL::CAccessor<Layer>::HasParameters());
  ASSERT_EQ(row.BindParameters(), S_OK);
  ExpectBindings(&row.GetParamBindings(), row.GetParamShift(), {
                                              {1, DBTYPE_STR, 41, row.IdSample, nullptr, nullptr},
                                              {2, DBTYPE_I2, 2, &row.nIndex, nullptr, nullptr},
                                          });

  row.ReleaseAccessors();
  EXPECT_EQ(row.GetNumAccessors(), 0u);
  EXPECT_TRUE(row.GetParamBindings().empty());
}

TEST(ColumnMap, BlobEntryIsAStorageObjectWithLengthAndStatus) {
  ATL::CAccessor<Points> row;
  ASSERT_EQ(row.BindColumns(nullptr), S_OK);
  ExpectBindings(row.GetBindings(0), row.GetColumnShift(), {
                                         {1, DBTYPE_STR, 41, row.Id, nullptr, nullptr},
                                         {2, DBTYPE_I4, 4, &row.nDataSize, nullptr, nullptr},
                                         {3, DBTYPE_IUNKNOWN, sizeof(ISequentialStream*), &row.blobData,
                                          &row.blobDataLength, &row.blobDataStatus},
                                     });
  const Oledb::Binding& blob = (*row.GetBindings(0))[2];
  EXPECT_TRUE(blob.isObject);
  EXPECT_EQ(blob.object.iid, IID_ISequentialStream);
  EXPECT_EQ(blob.object.dwFlags, DWORD(STGM_READ));
  EXPECT_FALSE((*row.GetBindings(0))[0].isObject);
}

TEST(ColumnMap, SearchRowKeepsTheBaseColumnsAndReplacesTheParameters) {
  ATL::CAccessor<Layer_SearchByMaterial> row;
  ASSERT_EQ(row.BindColumns(nullptr), S_OK);
  ASSERT_EQ(row.GetNumAccessors(), 2u);
  ExpectBindings(row.GetBindings(1), row.GetColumnShift(), {
                                         {1, DBTYPE_STR, 41, row.IdSample, nullptr, nullptr},
                                         {2, DBTYPE_I2, 2, &row.nIndex, nullptr, nullptr},
                                     });
  ASSERT_EQ(row.BindParameters(), S_OK);
  ExpectBindings(&row.GetParamBindings(), row.GetParamShift(),
                 {{1, DBTYPE_STR, 41, row.IdMaterial, nullptr, &row.dwIdMaterialStatus}});
}

TEST(ColumnMap, JoinRowBindsMembersOfMembersInOneAutomaticAccessor) {
  ATL::CAccessor<iLayer> row;
  ASSERT_EQ(row.BindColumns(nullptr), S_OK);
  ASSERT_EQ(row.GetNumAccessors(), 1u);
  EXPECT_TRUE(row.IsAutoAccessor(0));
  ExpectBindings(row.GetBindings(0), row.GetColumnShift(),
                 {
                     {1, DBTYPE_STR, 41, row.m_Layer.IdSample, nullptr, nullptr},
                     {2, DBTYPE_I2, 2, &row.m_Layer.nIndex, nullptr, nullptr},
                     {3, DBTYPE_STR, 41, row.m_Layer.IdMaterial, nullptr, &row.m_Layer.dwIdMaterialStatus},
                     {4, DBTYPE_R8, 8, &row.m_Layer.fThickness, nullptr, nullptr},
                     {5, DBTYPE_STR, 41, row.m_Sample.Id, nullptr, nullptr},
                     {6, DBTYPE_STR, 51, row.m_Sample.strName, nullptr, nullptr},
                     {7, DBTYPE_R8, 8, &row.m_Sample.fLength, nullptr, nullptr},
                     {8, DBTYPE_I2, 2, &row.m_Sample.nShape, nullptr, nullptr},
                 });
  ASSERT_EQ(row.BindParameters(), S_OK);
  ExpectBindings(&row.GetParamBindings(), row.GetParamShift(), {{1, DBTYPE_STR, 41, row.m_szParam, nullptr, &row.m_dwParamStatus}});
}

// A map runs once per row class; every later object, wherever it lies, gets
// bindings into itself. A map that names memory outside the row keeps
// naming exactly that memory.
LONG g_outsideValue;
struct NamesOutsideTheRow {
  LONG n;
  BEGIN_ACCESSOR_MAP(NamesOutsideTheRow, 1)
    BEGIN_ACCESSOR(0, true)
      COLUMN_ENTRY(1, n)
      _atlCollector.Add(2, DBTYPE_I4, sizeof(LONG), 0, 0, &g_outsideValue, nullptr, nullptr);
    END_ACCESSOR()
  END_ACCESSOR_MAP()
};

TEST(ColumnMap, EveryObjectOfARowClassIsBoundIntoItself) {
  auto first = std::make_unique<ATL::CAccessor<Layer>>();
  ASSERT_EQ(first->BindColumns(nullptr), S_OK);
  std::vector<std::unique_ptr<ATL::CAccessor<Layer>>> rows;
  for (int i = 0; i < 3; ++i) rows.push_back(std::make_unique<ATL::CAccessor<Layer>>());
  for (auto& row : rows) {
    ASSERT_EQ(row->BindColumns(nullptr), S_OK);
    ExpectBindings(row->GetBindings(0), row->GetColumnShift(), {
                                            {1, DBTYPE_STR, 41, row->IdSample, nullptr, nullptr},
                                            {2, DBTYPE_I2, 2, &row->nIndex, nullptr, nullptr},
                                            {3, DBTYPE_STR, 41, row->IdMaterial, nullptr, &row->dwIdMaterialStatus},
                                            {4, DBTYPE_R8, 8, &row->fThickness, nullptr, nullptr},
                                        });
    ASSERT_EQ(row->BindParameters(), S_OK);
    ExpectBindings(&row->GetParamBindings(), row->GetParamShift(), {
                                                 {1, DBTYPE_STR, 41, row->IdSample, nullptr, nullptr},
                                                 {2, DBTYPE_I2, 2, &row->nIndex, nullptr, nullptr},
                                             });
  }
  for (int i = 0; i < 2; ++i) {
    ATL::CAccessor<NamesOutsideTheRow> row;
    ASSERT_EQ(row.BindColumns(nullptr), S_OK);
    ExpectBindings(row.GetBindings(0), row.GetColumnShift(), {
                                           {1, DBTYPE_I4, 4, &row.n, nullptr, nullptr},
                                           {2, DBTYPE_I4, 4, &g_outsideValue, nullptr, nullptr},
                                       });
  }
}

// Maps that are not well formed bind nothing.
struct EntryOutsideAccessor {
  LONG n;
  BEGIN_ACCESSOR_MAP(EntryOutsideAccessor, 1)
    COLUMN_ENTRY(1, n)
    BEGIN_ACCESSOR(0, false)
    END_ACCESSOR()
  END_ACCESSOR_MAP()
};
struct AccessorBeyondCount {
  LONG n;
  BEGIN_ACCESSOR_MAP(AccessorBeyondCount, 1)
    BEGIN_ACCESSOR(1, false)
      COLUMN_ENTRY(1, n)
    END_ACCESSOR()
  END_ACCESSOR_MAP()
};
struct AccessorTwice {
  LONG n;
  BEGIN_ACCESSOR_MAP(AccessorTwice, 2)
    BEGIN_ACCESSOR(0, false)
      COLUMN_ENTRY(1, n)
    END_ACCESSOR()
    BEGIN_ACCESSOR(0, false)
    END_ACCESSOR()
  END_ACCESSOR_MAP()
};
struct OrdinalZero {
  LONG n;
  BEGIN_COLUMN_MAP(OrdinalZero)
    COLUMN_ENTRY(0, n)
  END_COLUMN_MAP()
};
struct OutputParameter {
  LONG n;
  BEGIN_PARAM_MAP(OutputParameter)
    SET_PARAM_TYPE(DBPARAMIO_OUTPUT)
    COLUMN_ENTRY(1, n)
  END_PARAM_MAP()
};

template <class T>
HRESULT BindColumns() {
  ATL::CAccessor<T> row;
  const HRESULT hr = row.BindColumns(nullptr);
  EXPECT_EQ(row.GetNumAccessors(), 0u);
  return hr;
}

TEST(ColumnMap, MalformedMapsAreRefused) {
  EXPECT_EQ(BindColumns<EntryOutsideAccessor>(), DB_E_BADBINDINFO);
  EXPECT_EQ(BindColumns<AccessorBeyondCount>(), DB_E_BADBINDINFO);
  EXPECT_EQ(BindColumns<AccessorTwice>(), DB_E_BADBINDINFO);
  EXPECT_EQ(BindColumns<OrdinalZero>(), DB_E_BADBINDINFO);
  ATL::CAccessor<OutputParameter> out;
  EXPECT_EQ(out.BindParameters(), DB_E_BADBINDINFO);
}

TEST(ColumnMap, DefaultCommandAndDeducedTypes) {
  LPCWSTR text = nullptr;
  ASSERT_EQ(ATL::CAccessor<atltest::Sample>::GetDefaultCommand(&text), S_OK);
  EXPECT_EQ(std::u16string(text), u"SELECT * FROM Sample");
  ASSERT_EQ(ATL::CAccessor<Layer>::GetDefaultCommand(&text), S_OK);
  EXPECT_EQ(std::u16string(text), u"SELECT * FROM Layer");
  EXPECT_EQ(ATL::CAccessor<Points>::GetDefaultCommand(&text), DB_E_NOCOMMAND);
  EXPECT_EQ(text, nullptr);
  EXPECT_FALSE(ATL::CAccessor<OrdinalZero>::HasParameters());

  struct Row {
    char text[12];
    unsigned char bytes[3];
    WCHAR wide[5];
    BYTE b;
    short s;
    LONG l;
    ULONG ul;
    float f;
    double d;
    GUID g;
  };
  const struct {
    DBTYPE deduced, expected;
  } cases[] = {
      {ATL::_OleDbType<decltype(Row::text)>::value, DBTYPE_STR},  {ATL::_OleDbType<decltype(Row::bytes)>::value, DBTYPE_BYTES},
      {ATL::_OleDbType<decltype(Row::wide)>::value, DBTYPE_WSTR}, {ATL::_OleDbType<decltype(Row::b)>::value, DBTYPE_UI1},
      {ATL::_OleDbType<decltype(Row::s)>::value, DBTYPE_I2},      {ATL::_OleDbType<decltype(Row::l)>::value, DBTYPE_I4},
      {ATL::_OleDbType<decltype(Row::ul)>::value, DBTYPE_UI4},    {ATL::_OleDbType<decltype(Row::f)>::value, DBTYPE_R4},
      {ATL::_OleDbType<decltype(Row::d)>::value, DBTYPE_R8},      {ATL::_OleDbType<decltype(Row::g)>::value, DBTYPE_GUID},
  };
  for (const auto& c : cases) EXPECT_EQ(c.deduced, c.expected);
}

}  // namespace
