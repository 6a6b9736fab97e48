// The search frame of the model tables.
//
// A search reads through a search row: the table's row (same fields, same
// column map) with a parameter map of its own over the columns of its
// condition. The search writes its arguments into a fresh, zeroed row before
// the open: an identifier as its text form, a text cut to the column width,
// a number as its low 16 bits, the status part of a nullable link as
// DBSTATUS_S_OK so that the parameter is taken as a value. The values travel
// as "?" parameters, never inside the statement.
//
// A search appends the keys of the matching rows to *pKeys (never emptied)
// and answers whether the array holds keys afterwards, so an array that
// already holds keys answers true even when nothing matched. With a NULL
// array it answers whether a first row matched and collects nothing. Keys
// come in the table's default order, otherwise in the order the database
// returns the rows. A failing open, move or key read throws
// DbGen::CException.
#pragma once

#include <cstddef>
#include <cstring>

#include "dbgen/exception.h"
#include "dbgen/model_table.h"
#include "dbgen/rowset.h"
#include "platform/atl/atldbcli.h"
#include "platform/oledb/oledb.h"
#include "platform/support/aux_uuid.h"
#include "platform/win/hresult.h"

// A search row over one text column; over a nullable link column with its
// status part; over a text column and a smallint column.
#define DBGEN_SEARCH_ROW_TEXT(name, base, column, width)   \
  struct PYXDB_EXPORT name : public base {                 \
    BEGIN_PARAM_MAP(name)                                  \
      SET_PARAM_TYPE(DBPARAMIO_INPUT)                      \
      COLUMN_ENTRY_TYPE_SIZE(1, DBTYPE_STR, width, column) \
    END_PARAM_MAP()                                        \
  };
#define DBGEN_SEARCH_ROW_LINK(name, base, column, status)               \
  struct PYXDB_EXPORT name : public base {                              \
    BEGIN_PARAM_MAP(name)                                               \
      SET_PARAM_TYPE(DBPARAMIO_INPUT)                                   \
      COLUMN_ENTRY_TYPE_SIZE_STATUS(1, DBTYPE_STR, 41, column, status)  \
    END_PARAM_MAP()                                                     \
  };
#define DBGEN_SEARCH_ROW_TEXT_SHORT(name, base, column1, width1, column2) \
  struct PYXDB_EXPORT name : public base {                                \
    BEGIN_PARAM_MAP(name)                                                 \
      SET_PARAM_TYPE(DBPARAMIO_INPUT)                                     \
      COLUMN_ENTRY_TYPE_SIZE(1, DBTYPE_STR, width1, column1)              \
      COLUMN_ENTRY_TYPE(2, DBTYPE_I2, column2)                            \
    END_PARAM_MAP()                                                       \
  };

namespace DbGen {

// An identifier's text form into a 41-byte column: the bytes after the
// text are NUL, and the last byte is NUL whatever the text.
template <std::size_t N>
void _PutSearchId(char (&column)[N], const CAuxUUID& id) {
  static_assert(N == 41);
  std::strncpy(column, id.GetString(), N);
  column[N - 1] = '\0';
}

// A text argument into a column of N bytes: cut to N - 1 characters, the
// rest NUL. A NULL text searches for the empty text.
template <std::size_t N>
void _PutSearchText(char (&column)[N], const char* text) {
  std::strncpy(column, text != nullptr ? text : "", N);
  column[N - 1] = '\0';
}

// The low 16 bits of a number for a smallint parameter.
inline SHORT _Low16(int value) { return static_cast<SHORT>(static_cast<unsigned>(value) & 0xFFFFu); }

// Opens the search row set `rs` (its row already holds the arguments) on
// "SELECT * FROM <table> WHERE <where>[ ORDER BY <default order>]" and
// answers as every search does (above).
template <class S, class K, class Table>
bool _RunSearch(Table& table, CRowSet<S>& rs, const char* where, CKeyArray<K>* pKeys) {
  ATL::CSession* session = table.m_Impl.GetSession();
  // Like every table operation, a search needs an open session.
  if (session == nullptr) ThrowException(E_UNEXPECTED);
  _OpenRowSet<S>(*session, rs, table.m_Impl.GetTableName(), where, table.m_Impl.GetSelectList(),
                 table.m_Impl.GetOrderBy());
  if (pKeys != nullptr) {
    _CollectKeys<S, K>(rs, pKeys);
    return pKeys->GetSize() > 0;
  }
  return _MoveToNextRow(rs);
}

}  // namespace DbGen

// The body of a search over one nullable link column of Row.
#define DBGEN_SEARCH_LINK(Row, column, where) \
  ::DbGen::CRowSet<Row> rs;                   \
  rs.dw##column##Status = DBSTATUS_S_OK;      \
  ::DbGen::_PutSearchId(rs.column, id);       \
  return ::DbGen::_RunSearch(*this, rs, where, pKeys);

// The body of a search over one identifier or text column of Row.
#define DBGEN_SEARCH_ID(Row, column, where) \
  ::DbGen::CRowSet<Row> rs;                 \
  ::DbGen::_PutSearchId(rs.column, id);     \
  return ::DbGen::_RunSearch(*this, rs, where, pKeys);
#define DBGEN_SEARCH_TEXT(Row, column, text, where) \
  ::DbGen::CRowSet<Row> rs;                         \
  ::DbGen::_PutSearchText(rs.column, text);         \
  return ::DbGen::_RunSearch(*this, rs, where, pKeys);

// The body of a search over an identifier or text column and a smallint
// column of Row.
#define DBGEN_SEARCH_ID_SHORT(Row, column, shortColumn, value, where) \
  ::DbGen::CRowSet<Row> rs;                                           \
  ::DbGen::_PutSearchId(rs.column, id);                               \
  rs.shortColumn = ::DbGen::_Low16(value);                            \
  return ::DbGen::_RunSearch(*this, rs, where, pKeys);
#define DBGEN_SEARCH_TEXT_SHORT(Row, column, text, shortColumn, value, where) \
  ::DbGen::CRowSet<Row> rs;                                                   \
  ::DbGen::_PutSearchText(rs.column, text);                                   \
  rs.shortColumn = ::DbGen::_Low16(value);                                    \
  return ::DbGen::_RunSearch(*this, rs, where, pKeys);

// The search rows both models have, over the rows of RowNs, declared in
// the model's namespace.
#define DBGEN_DECLARE_COMMON_SEARCH_ROWS(RowNs)                                                  \
  DBGEN_SEARCH_ROW_LINK(Mment_SearchBySample, RowNs::Mment, IdSample, dwIdSampleStatus)          \
  DBGEN_SEARCH_ROW_TEXT(Layer_SearchBySample, RowNs::Layer, IdSample, 41)                        \
  DBGEN_SEARCH_ROW_LINK(Layer_SearchByMaterial, RowNs::Layer, IdMaterial, dwIdMaterialStatus)    \
  DBGEN_SEARCH_ROW_TEXT_SHORT(MatData_SearchByFileName, RowNs::MatData, strFileName, 256, nType) \
  DBGEN_SEARCH_ROW_TEXT(Sample_SearchByName, RowNs::Sample, strName, 51)                         \
  DBGEN_SEARCH_ROW_TEXT(MetaMm_SearchByName, RowNs::MetaMm, strName, 36)                         \
  DBGEN_SEARCH_ROW_TEXT(Material_SearchByName, RowNs::Material, strName, 51)                     \
  DBGEN_SEARCH_ROW_LINK(Mment_SearchByMetaMm, RowNs::Mment, IdMetaMm, dwIdMetaMmStatus)          \
  DBGEN_SEARCH_ROW_TEXT(Mment_SearchByIdentity, RowNs::Mment, strIdentity, 36)                   \
  DBGEN_SEARCH_ROW_LINK(Shot_SearchBySubStep, RowNs::Shot, IdSubStep, dwIdSubStepStatus)         \
  DBGEN_SEARCH_ROW_TEXT(SubStep_SearchByTempStep, RowNs::SubStep, IdTempStep, 41)                \
  DBGEN_SEARCH_ROW_TEXT(TempStep_SearchByMment, RowNs::TempStep, IdMment, 41)                    \
  DBGEN_SEARCH_ROW_TEXT_SHORT(TempStep_SearchByIID, RowNs::TempStep, IdMment, 41, nIndex)

// The searches both models have, defined in the model's namespace.
#define DBGEN_DEFINE_COMMON_SEARCHES()                                                                   \
  bool CTable_Mment::SearchBySample(const CAuxUUID& id, CKeyArray<KMment>* pKeys) {                      \
    DBGEN_SEARCH_LINK(Mment_SearchBySample, IdSample, "IdSample=?")                                      \
  }                                                                                                      \
  bool CTable_Mment::SearchByMetaMm(const CAuxUUID& id, CKeyArray<KMment>* pKeys) {                      \
    DBGEN_SEARCH_LINK(Mment_SearchByMetaMm, IdMetaMm, "IdMetaMm=?")                                      \
  }                                                                                                      \
  bool CTable_Mment::SearchByIdentity(const char* identity, CKeyArray<KMment>* pKeys) {                  \
    DBGEN_SEARCH_TEXT(Mment_SearchByIdentity, strIdentity, identity, "strIdentity=?")                    \
  }                                                                                                      \
  bool CTable_TempStep::SearchByMment(const CAuxUUID& id, CKeyArray<KTempStep>* pKeys) {                 \
    DBGEN_SEARCH_ID(TempStep_SearchByMment, IdMment, "IdMment=?")                                        \
  }                                                                                                      \
  bool CTable_TempStep::SearchByIID(const CAuxUUID& id, int index, CKeyArray<KTempStep>* pKeys) {        \
    DBGEN_SEARCH_ID_SHORT(TempStep_SearchByIID, IdMment, nIndex, index, "IdMment=? AND nIndex=?")        \
  }                                                                                                      \
  bool CTable_SubStep::SearchByTempStep(const CAuxUUID& id, CKeyArray<KSubStep>* pKeys) {                \
    DBGEN_SEARCH_ID(SubStep_SearchByTempStep, IdTempStep, "IdTempStep=?")                                \
  }                                                                                                      \
  bool CTable_Shot::SearchBySubStep(const CAuxUUID& id, CKeyArray<KShot>* pKeys) {                       \
    DBGEN_SEARCH_LINK(Shot_SearchBySubStep, IdSubStep, "IdSubStep=?")                                    \
  }                                                                                                      \
  bool CTable_Sample::SearchByName(const char* name, CKeyArray<KSample>* pKeys) {                        \
    DBGEN_SEARCH_TEXT(Sample_SearchByName, strName, name, "strName=?")                                   \
  }                                                                                                      \
  bool CTable_Layer::SearchBySample(const CAuxUUID& id, CKeyArray<KLayer>* pKeys) {                      \
    DBGEN_SEARCH_ID(Layer_SearchBySample, IdSample, "IdSample=?")                                        \
  }                                                                                                      \
  bool CTable_Layer::SearchByMaterial(const CAuxUUID& id, CKeyArray<KLayer>* pKeys) {                    \
    DBGEN_SEARCH_LINK(Layer_SearchByMaterial, IdMaterial, "IdMaterial=?")                                \
  }                                                                                                      \
  bool CTable_Material::SearchByName(const char* name, CKeyArray<KMaterial>* pKeys) {                    \
    DBGEN_SEARCH_TEXT(Material_SearchByName, strName, name, "strName=?")                                 \
  }                                                                                                      \
  bool CTable_MatData::SearchByFileName(MATDATA_TYPE type, const char* fileName,                         \
                                        CKeyArray<KMatData>* pKeys) {                                    \
    DBGEN_SEARCH_TEXT_SHORT(MatData_SearchByFileName, strFileName, fileName, nType, type,                \
                            "strFileName=? AND nType=?")                                                 \
  }                                                                                                      \
  bool CTable_MetaMm::SearchByName(const char* name, CKeyArray<KMetaMm>* pKeys) {                        \
    DBGEN_SEARCH_TEXT(MetaMm_SearchByName, strName, name, "strName=?")                                   \
  }
