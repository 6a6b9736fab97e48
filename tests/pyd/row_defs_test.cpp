// Row definitions of the laser-flash tables, on real database files: the
// bindings against the CREATE TABLE texts, every field of every table
// through Insert, Get, Modify and GetKeys, and the conversions' edge cases
// as they land in the file.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cctype>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "dbgen/table.h"
#include "dbgen/temp_db.h"
#include "platform/dialect/schema_texts.h"
#include "pyd/row_defs.h"

namespace {

using namespace Pyd;

// ---------------------------------------------------------------------------
// Stored values

// A column's value as SQLite holds it; monostate is NULL.
using Value = std::variant<std::monostate, long long, double, std::string>;
// Column name -> value. Names beginning with '#' are record parts that are
// not columns (a link's status word).
using Fields = std::map<std::string, Value>;

std::ostream& operator<<(std::ostream& os, const Value& v) {
  if (std::holds_alternative<std::monostate>(v)) return os << "NULL";
  if (const auto* i = std::get_if<long long>(&v)) return os << *i;
  if (const auto* d = std::get_if<double>(&v)) return os << *d << " (real)";
  return os << '"' << std::get<std::string>(v) << '"';
}

std::string Show(const Fields& fields) {
  std::ostringstream os;
  for (const auto& [name, value] : fields) os << "  " << name << " = " << value << "\n";
  return os.str();
}

// The first row of a query, read directly from the file.
Fields RawRow(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  Fields row;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << "raw open failed";
    sqlite3_close(db);
    return row;
  }
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << sqlite3_errmsg(db) << " in " << sql;
  } else if (sqlite3_step(stmt) == SQLITE_ROW) {
    for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
      Value value;
      switch (sqlite3_column_type(stmt, i)) {
        case SQLITE_INTEGER: value = static_cast<long long>(sqlite3_column_int64(stmt, i)); break;
        case SQLITE_FLOAT: value = sqlite3_column_double(stmt, i); break;
        case SQLITE_NULL: break;
        default: {
          const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt, i));
          value = std::string(bytes ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, i)));
        }
      }
      row[sqlite3_column_name(stmt, i)] = value;
    }
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return row;
}

// Every column named in `expected` holds that value in `stored`.
void ExpectStored(const Fields& stored, const Fields& expected) {
  for (const auto& [name, value] : expected) {
    if (name[0] == '#') continue;
    const auto it = stored.find(name);
    if (it == stored.end()) {
      ADD_FAILURE() << "no column " << name << " in the stored row:\n" << Show(stored);
      continue;
    }
    EXPECT_EQ(it->second, value) << "column " << name;
  }
}

// ---------------------------------------------------------------------------
// Records described as the values they store

constexpr const char* kDateText = "%d.%m.%Y %H:%M:%S";

class Describer {
 public:
  Describer& Text(const char* column, const CString& text) {
    m_fields[column] = std::string(text);
    return *this;
  }
  Describer& Int(const char* column, long long value) {
    m_fields[column] = value;
    return *this;
  }
  Describer& Real(const char* column, double value) {
    m_fields[column] = value;
    return *this;
  }
  Describer& Bool(const char* column, bool value) { return Int(column, value ? 1 : 0); }
  // The date and the text written from it.
  Describer& Date(const COleDateTime& date, bool withText = true) {
    m_fields["dtDateTime"] = date.m_dt;
    if (withText) m_fields["strDateTime"] = std::string(date.Format(kDateText));
    return *this;
  }
  Describer& Link(const char* column, DWORD status, const CAuxUUID& id) {
    m_fields[std::string("#status of ") + column] = static_cast<long long>(status);
    m_fields[column] = status == DBSTATUS_S_ISNULL ? Value() : Value(std::string(id.GetString()));
    return *this;
  }
  Describer& Id(const char* column, const CAuxUUID& id) { return Text(column, id.GetString()); }
  Describer& Blob(const void* data, std::size_t size) {
    m_fields["nDataSize"] = static_cast<long long>(size);
    m_fields["blobData"] = std::string(static_cast<const char*>(data), size);
    return *this;
  }
  operator Fields() const { return m_fields; }

 private:
  Fields m_fields;
};

Fields Describe(const DLayer& d) {
  return Describer()
      .Link("IdMaterial", d.dwIdMaterialStatus, d.IdMaterial)
      .Real("fThickness", d.fThickness)
      .Real("fDim1", d.fDim1)
      .Real("fDim2", d.fDim2)
      .Real("fDim3", d.fDim3);
}

Fields Describe(const DMatData& d) {
  return Describer()
      .Int("nType", d.nType)
      .Text("strSource", d.strSource)
      .Text("strFileName", d.strFileName)
      .Text("strFilePath", d.strFilePath)
      .Date(d.dtDateTime)
      .Real("fMinTemp", d.fMinTemp)
      .Real("fMaxTemp", d.fMaxTemp);
}

Fields Describe(const DMaterial& d) {
  return Describer()
      .Text("strName", d.strName)
      .Real("fRefTempDensity", d.fRefTempDensity)
      .Int("nThExpNumber", d.nThExpNumber)
      .Link("IdCpMatData", d.dwIdCpMatDataStatus, d.IdCpMatData)
      .Link("IdDensMatData", d.dwIdDensMatDataStatus, d.IdDensMatData)
      .Link("IdThExpMatData0", d.dwIdThExpMatData0Status, d.IdThExpMatData0)
      .Link("IdThExpMatData1", d.dwIdThExpMatData1Status, d.IdThExpMatData1)
      .Link("IdThExpMatData2", d.dwIdThExpMatData2Status, d.IdThExpMatData2);
}

Fields Describe(const DMetaMm& d) {
  return Describer()
      .Text("strName", d.strName)
      .Text("strRemark", d.strRemark)
      .Date(d.dtDateTime)
      .Int("nLastMmentUsed", d.nLastMmentUsed);
}

Fields Describe(const DMment& d) {
  return Describer()
      .Int("nOriginType", d.nOriginType)
      .Link("IdSample", d.dwIdSampleStatus, d.IdSample)
      .Text("strIdentity", d.strIdentity)
      .Text("strOperator", d.strOperator)
      .Text("strCustomer", d.strCustomer)
      .Text("strLaboratory", d.strLaboratory)
      .Text("strRemark", d.strRemark)
      .Date(d.dtDateTime)
      .Int("nMmentMode", d.nMmentMode)
      .Int("nSensorType", d.nSensorType)
      .Int("nFurnaceType", d.nFurnaceType)
      .Int("nSampleHolderType", d.nSampleHolderType)
      .Int("nLaserType", d.nLaserType)
      .Int("nCenterConeType", d.nCenterConeType)
      .Int("nFurnaceTCType", d.nFurnaceTCType)
      .Int("nSampleTCType", d.nSampleTCType)
      .Bool("bRecalculationNeeded", d.bRecalculationNeeded)
      .Text("strOrigIdentity", d.strOrigIdentity)
      .Bool("bDeleted", d.bDeleted)
      .Text("strTempCalibFilePath", d.strTempCalibFilePath)
      .Link("IdMetaMm", d.dwIdMetaMmStatus, d.IdMetaMm);
}

Fields Describe(const DKroPyxDbVersion& d) { return Describer().Int("nVersion", d.nVersion).Date(d.dtDateTime); }

Fields Describe(const DResultSet& d) {
  return Describer().Blob(d.blobData.GetData(), d.blobData.GetSize()).Text("strVersion", d.strVersion);
}

Fields Describe(const DSample& d) {
  return Describer()
      .Text("strName", d.strName)
      .Text("strMaterial", d.strMaterial)
      .Text("strCoating", d.strCoating)
      .Int("nShapeType", d.nShapeType)
      .Real("fLength", d.fLength)
      .Real("fDiameter", d.fDiameter)
      .Real("fDim1", d.fDim1)
      .Real("fDim2", d.fDim2)
      .Real("fDim3", d.fDim3)
      .Real("fDim4", d.fDim4)
      .Real("fDim5", d.fDim5)
      .Real("fDim6", d.fDim6);
}

Fields Describe(const DShot& d) {
  return Describer()
      .Link("IdSubStep", d.dwIdSubStepStatus, d.IdSubStep)
      .Real("fTemperature", d.fTemperature)
      .Real("fResult", d.fResult)
      .Real("fError", d.fError)
      .Int("nModel", d.nModel)
      .Text("strModel", d.strModel)
      .Date(d.dtDateTime)
      .Bool("bIsothermal", d.bIsothermal)
      .Text("strRemark", d.strRemark)
      .Text("strImportedFile", d.strImportedFile)
      .Bool("bDeleted", d.bDeleted)
      .Bool("bCloaked", d.bCloaked)
      .Int("nReductionFactor", d.nReductionFactor)
      .Real("fAcqDuration", d.fAcqDuration)
      .Int("nNbResponsePoints", d.nNbResponsePoints);
}

Fields Describe(const DSubStep& d) {
  return Describer()
      .Id("IdTempStep", d.IdTempStep)
      .Int("nIndex", d.nIndex)
      .Text("strAtmosphere", d.strAtmosphere)
      .Real("fGasFlowRate", d.fGasFlowRate)
      .Real("fPressure", d.fPressure)
      .Real("fLaserVoltage", d.fLaserVoltage)
      .Real("fPulseDuration", d.fPulseDuration)
      .Real("fIrisShutter", d.fIrisShutter)
      .Real("fAmplification", d.fAmplification)
      .Bool("bPreAmplification", d.bPreAmplification)
      .Real("fAnalogFilter", d.fAnalogFilter)
      .Real("fAcqTime", d.fAcqTime)
      .Int("nNbShots", d.nNbShots);
}

Fields Describe(const DTempStep& d) {
  return Describer()
      .Id("IdMment", d.IdMment)
      .Int("nIndex", d.nIndex)
      .Real("fFinalTemperature", d.fFinalTemperature)
      .Real("fHeatingRate", d.fHeatingRate)
      .Real("fStartPulsesTemp", d.fStartPulsesTemp)
      .Real("fPulsesTimeDistance", d.fPulsesTimeDistance)
      .Real("fPulsesTempDistance", d.fPulsesTempDistance);
}

Fields Describe(const DShotPoints& d) { return Describer().Blob(d.GetData(), d.GetSize() * 8u); }
Fields Describe(const DMatDataPoints& d) { return Describer().Blob(d.GetData(), d.GetSize() * 16u); }

Fields DescribeKey(const KLayer& k) { return Describer().Id("IdSample", k.IdSample).Int("nIndex", k.nIndex); }
Fields DescribeKey(const KShotPoints& k) { return Describer().Id("IdShot", k.IdShot).Int("nType", k.nType); }
Fields DescribeKey(const KResultSet& k) { return Describer().Id("IdShot", k.IdShot); }
Fields DescribeKey(const KMatDataPoints& k) { return Describer().Id("IdMatData", k.IdMatData); }
template <class K>
Fields DescribeKey(const K& k) {
  return Describer().Id("Id", k.Id);
}

// ---------------------------------------------------------------------------
// Records with distinct values in every field

const CAuxUUID kIdA("{00112233-4455-6677-8899-AABBCCDDEEFF}");
const CAuxUUID kIdB("{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}");
const CAuxUUID kIdC("{89ABCDEF-0123-4567-89AB-CDEF01234567}");

// `width` characters of a pattern that starts at `seed`, plus `extra`
// more: the first `width` characters never depend on `extra`, so a text one
// character too long reads back as the full-width one.
Aux::CStringEx Text(int width, char seed, int extra) {
  std::string text;
  for (int i = 0; i < width + extra; ++i) text += static_cast<char>('A' + (seed - 'A' + i) % 26);
  return Aux::CStringEx(text.c_str());
}

// Variant 1 or 2 of each record; `extra` 1 makes every text one character
// longer than its column holds.
COleDateTime Date(int v) { return v == 1 ? COleDateTime(2006, 3, 5, 14, 7, 9) : COleDateTime(2019, 12, 31, 23, 59, 58); }
DWORD LinkStatus(int v, int which) { return (v + which) % 2 == 0 ? DBSTATUS_S_OK : DBSTATUS_S_ISNULL; }

DLayer Layer(int v) {
  DLayer d;
  d.dwIdMaterialStatus = LinkStatus(v, 1);
  d.IdMaterial = kIdB;
  d.fThickness = 0.5 * v;
  d.fDim1 = 1.25 * v;
  d.fDim2 = 2.25 * v;
  d.fDim3 = 3.25 * v;
  return d;
}

DMatData MatData(int v, int extra) {
  DMatData d;
  d.nType = MATDATA_TYPE(v == 1 ? 3 : 2);
  d.strSource = Text(50, 'B', extra);
  d.strFileName = Text(255, 'C', extra);
  d.strFilePath = Text(255, 'D', extra);
  d.dtDateTime = Date(v);
  d.fMinTemp = -10.5 * v;
  d.fMaxTemp = 1500.75 * v;
  return d;
}

DMaterial Material(int v, int extra) {
  DMaterial d;
  d.strName = Text(50, 'E', extra);
  d.fRefTempDensity = 3.5 * v;
  d.nThExpNumber = 2 + v;
  d.dwIdCpMatDataStatus = LinkStatus(v, 1);
  d.IdCpMatData = kIdA;
  d.dwIdDensMatDataStatus = LinkStatus(v, 0);
  d.IdDensMatData = kIdB;
  d.dwIdThExpMatData0Status = LinkStatus(v, 1);
  d.IdThExpMatData0 = kIdC;
  d.dwIdThExpMatData1Status = LinkStatus(v, 0);
  d.IdThExpMatData1 = kIdA;
  d.dwIdThExpMatData2Status = LinkStatus(v, 1);
  d.IdThExpMatData2 = kIdB;
  return d;
}

DMetaMm MetaMm(int v, int extra) {
  DMetaMm d;
  d.strName = Text(35, 'F', extra);
  d.strRemark = Text(50, 'G', extra);
  d.dtDateTime = Date(v);
  d.nLastMmentUsed = 7 * v;
  return d;
}

DMment Mment(int v, int extra) {
  DMment d;
  d.strIdentity = Text(35, 'H', extra);
  d.nOriginType = ORIGIN_TYPE(v == 1 ? 4 : 6);
  d.strOperator = Text(30, 'I', extra);
  d.strCustomer = Text(35, 'J', extra);
  d.strLaboratory = Text(40, 'K', extra);
  d.strRemark = Text(50, 'L', extra);
  d.dtDateTime = Date(v);
  d.nMmentMode = MMENT_MODE(v == 1 ? 2 : 4);
  d.nSensorType = short(10 + v);
  d.nFurnaceType = short(20 + v);
  d.nSampleHolderType = short(30 + v);
  d.nLaserType = short(40 + v);
  d.nCenterConeType = short(50 + v);
  d.nFurnaceTCType = short(60 + v);
  d.nSampleTCType = short(-70 - v);
  d.bRecalculationNeeded = v == 1;
  d.strOrigIdentity = Text(35, 'M', extra);
  d.bDeleted = v != 1;
  d.strTempCalibFilePath = Text(255, 'N', extra);
  d.dwIdSampleStatus = LinkStatus(v, 1);
  d.IdSample = kIdA;
  d.dwIdMetaMmStatus = LinkStatus(v, 0);
  d.IdMetaMm = kIdC;
  return d;
}

DKroPyxDbVersion Version(int v) {
  DKroPyxDbVersion d;
  d.nVersion = short(2 + v);
  d.dtDateTime = Date(v);
  return d;
}

DResultSet ResultSet(int v, int extra) {
  DResultSet d;
  for (int i = 0; i < 5 * v; ++i) d.blobData.Add(static_cast<unsigned char>(i * 37 + v));
  d.strVersion = Text(20, 'O', extra);
  return d;
}

DSample Sample(int v, int extra) {
  DSample d;
  d.strName = Text(50, 'P', extra);
  d.strMaterial = Text(50, 'Q', extra);
  d.strCoating = Text(50, 'R', extra);
  d.nShapeType = 1 + v;
  d.fLength = 1.5 * v;
  d.fDiameter = 12.5 * v;
  d.fDim1 = 0.125 * v;
  d.fDim2 = 0.25 * v;
  d.fDim3 = 0.375 * v;
  d.fDim4 = 0.5 * v;
  d.fDim5 = 0.625 * v;
  d.fDim6 = 0.75 * v;
  return d;
}

DShot Shot(int v, int extra) {
  DShot d;
  d.dwIdSubStepStatus = LinkStatus(v, 1);
  d.IdSubStep = kIdB;
  d.fTemperature = 25.5 * v;
  d.nModel = 3 * v;
  d.strModel = Text(55, 'S', extra);
  d.fResult = 0.0625 * v;
  d.fError = 0.015625 * v;
  d.dtDateTime = Date(v);
  d.bIsothermal = v == 1;
  d.strRemark = Text(50, 'T', extra);
  d.strImportedFile = Text(255, 'U', extra);
  d.bDeleted = v != 1;
  d.bCloaked = v == 1;
  d.nReductionFactor = short(4 * v);
  d.fAcqDuration = 1.75 * v;
  d.nNbResponsePoints = 2000 * v;
  return d;
}

DSubStep SubStep(int v, int extra) {
  DSubStep d;
  d.IdTempStep = v == 1 ? kIdA : kIdC;
  d.nIndex = v;
  d.strAtmosphere = Text(30, 'V', extra);
  d.fGasFlowRate = 1.5 * v;
  d.fPressure = 2.5 * v;
  d.fLaserVoltage = 3.5 * v;
  d.fPulseDuration = 4.5 * v;
  d.fIrisShutter = 5.5 * v;
  d.fAmplification = 6.5 * v;
  d.bPreAmplification = v == 1;
  d.fAnalogFilter = 7.5 * v;
  d.fAcqTime = 8.5 * v;
  d.nNbShots = 10 * v;
  return d;
}

DTempStep TempStep(int v) {
  DTempStep d;
  d.IdMment = v == 1 ? kIdB : kIdA;
  d.nIndex = v;
  d.fFinalTemperature = 100.5 * v;
  d.fHeatingRate = 10.25 * v;
  d.fStartPulsesTemp = 50.125 * v;
  d.fPulsesTimeDistance = 60.5 * v;
  d.fPulsesTempDistance = 5.5 * v;
  return d;
}

// ---------------------------------------------------------------------------
// The fixture: a database with the laser-flash tables and their primary
// keys and indexes. Relations are left out here, so that links may name
// any identifier.

std::vector<const char*> TablesAndKeys() {
  const SchemaTexts::Model& model = SchemaTexts::LaserFlash();
  std::vector<const char*> texts(model.tables);
  texts.insert(texts.end(), model.primaryKeys.begin(), model.primaryKeys.end());
  texts.insert(texts.end(), model.indexes.begin(), model.indexes.end());
  return texts;
}

template <class R, class K, class D>
using Table = DbGen::CTable<DbGen::CTableInterface<K, D>, R, K, D>;

class PydRowDefs : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* sql : TablesAndKeys()) ASSERT_GE(db.Exec(sql), 0) << sql;
  }

  Fields Stored(const std::string& sql) { return RawRow(db.Path(), sql); }
  void RawExec(const std::string& sql) {
    PyxTest::RawDb raw(db.Path());
    raw.Exec(sql);
  }

  // Inserts `key` with written[0], reads it back, modifies it to written[1],
  // reads that back, and lists the key; each time the record read and the
  // row stored must be the expected one. Columns in `untouched` are set to 7
  // behind the library's back before the modify and must hold 0 after it.
  template <class R, class K, class D>
  void RoundTrip(const char* tableName, const K& key, const D (&written)[2], const D (&expected)[2],
                 const std::vector<std::string>& untouched = {}) {
    SCOPED_TRACE(tableName);
    Table<R, K, D> table(&session, tableName, nullptr);
    const std::string select = std::string("SELECT * FROM ") + tableName;
    const bool hasDateText = Describe(expected[0]).count("strDateTime") > 0;
    for (int step = 0; step < 2; ++step) {
      SCOPED_TRACE(step == 0 ? "Insert" : "Modify");
      if (step == 0)
        table.Insert(key, written[0], nullptr);
      else
        table.Modify(key, written[1], nullptr, false);
      const Fields stored = Stored(select);
      ExpectStored(stored, DescribeKey(key));
      ExpectStored(stored, Describe(expected[step]));
      for (const std::string& column : untouched) {
        EXPECT_EQ(stored.at(column), Value(0LL)) << column;
        RawExec("UPDATE " + std::string(tableName) + " SET " + column + "=7");
      }
      // The date text is written, never read.
      if (hasDateText) RawExec("UPDATE " + std::string(tableName) + " SET strDateTime='not a date'");
      D got;
      ASSERT_TRUE(table.Get(key, &got));
      EXPECT_EQ(Show(Describe(got)), Show(Describe(expected[step])));
    }
    CArrayEx2<K, const K&, K> keys;
    ASSERT_EQ(table.GetKeys(&keys), 1);
    EXPECT_EQ(Show(DescribeKey(keys[0])), Show(DescribeKey(key)));
  }

  PyxTest::TempDb db;
  ATL::CSession* session = &db.session;
};

// ---------------------------------------------------------------------------
// Bindings

// A column of a CREATE TABLE text: its name, type word, width and whether
// it may be NULL.
struct Column {
  std::string name;
  std::string type;
  int width = 0;
  bool nullable = false;
};

std::vector<Column> ParseCreateTable(const std::string& sql, std::string& table) {
  const std::size_t open = sql.find('(');
  std::istringstream head(sql.substr(0, open));
  std::string word;
  head >> word >> word >> table;
  std::vector<Column> columns;
  std::string body = sql.substr(open + 1, sql.rfind(')') - open - 1);
  std::istringstream parts(body);
  std::string part;
  while (std::getline(parts, part, ',')) {
    std::istringstream words(part);
    Column c;
    words >> c.name >> c.type;
    if (c.type == "varchar") {
      std::string width;
      words >> width;  // "(40)"
      c.width = std::stoi(width.substr(1));
    }
    c.nullable = part.find("NOT NULL") == std::string::npos;
    columns.push_back(c);
  }
  return columns;
}

struct Bindings {
  std::vector<ATL::_AccessorEntries> accessors;
  std::vector<ATL::_BindEntry> params;
  const void* begin;
  const void* end;
};

template <class R>
Bindings BindingsOf(R& row) {
  ATL::_BindCollector columns, params;
  R::_GetBindEntries(columns, &row);
  R::_GetParamEntries(params, &row);
  EXPECT_EQ(columns.GetResult(), S_OK);
  EXPECT_EQ(params.GetResult(), S_OK);
  return {columns.GetAccessors(), params.GetParams(), &row, &row + 1};
}

template <class R>
std::string DefaultCommand() {
  LPCWSTR text = nullptr;
  EXPECT_EQ(R::GetDefaultCommand(&text), S_OK);
  std::string narrow;
  for (const WCHAR* p = text; p && *p; ++p) narrow += static_cast<char>(*p);
  return narrow;
}

template <class R>
bool IsZeroed() {
  R row;
  const auto* bytes = reinterpret_cast<const unsigned char*>(&row);
  for (std::size_t i = 0; i < sizeof(R); ++i)
    if (bytes[i] != 0) return false;
  return true;
}

struct RowInfo {
  const char* table;
  Bindings bindings;
  std::string command;
  bool zeroed;
  int keyColumns;
};

template <class R>
RowInfo Info(const char* table, int keyColumns) {
  static R row;  // the bindings point into it
  return {table, BindingsOf(row), DefaultCommand<R>(), IsZeroed<R>(), keyColumns};
}

// Accessor 0 binds every column of the CREATE TABLE text in its order with
// the type and width that the column's SQL type asks for; a status part
// exactly on the nullable links and the BLOB; accessor 1 and the parameters
// the key columns alone.
TEST(PydRowDefBindings, FollowTheCreateTableTexts) {
  const RowInfo rows[] = {
      Info<RowDef_Pyd::Mment>("Mment", 1),
      Info<RowDef_Pyd::Material>("Material", 1),
      Info<RowDef_Pyd::Sample>("Sample", 1),
      Info<RowDef_Pyd::Layer>("Layer", 2),
      Info<RowDef_Pyd::MatData>("MatData", 1),
      Info<RowDef_Pyd::TempStep>("TempStep", 1),
      Info<RowDef_Pyd::SubStep>("SubStep", 1),
      Info<RowDef_Pyd::Shot>("Shot", 1),
      Info<RowDef_Pyd::ResultSet>("ResultSet", 1),
      Info<RowDef_Pyd::KroPyxDbVersion>("KroPyxDbVersion", 1),
      Info<RowDef_Pyd::ShotPoints>("ShotPoints", 2),
      Info<RowDef_Pyd::MatDataPoints>("MatDataPoints", 1),
      Info<RowDef_Pyd::MetaMm>("MetaMm", 1),
  };
  const std::vector<const char*>& creates = SchemaTexts::LaserFlash().tables;
  for (const RowInfo& info : rows) {
    SCOPED_TRACE(info.table);
    std::string table;
    std::vector<Column> columns;
    for (const char* sql : creates) {
      columns = ParseCreateTable(sql, table);
      if (table == info.table) break;
    }
    ASSERT_EQ(table, info.table);
    EXPECT_EQ(info.command, std::string("SELECT * FROM ") + info.table);
    EXPECT_TRUE(info.zeroed) << "the constructor zeroes the row buffer";

    ASSERT_EQ(info.bindings.accessors.size(), 2u);
    for (const ATL::_AccessorEntries& accessor : info.bindings.accessors) EXPECT_FALSE(accessor.bAutoAccessor);
    const std::vector<ATL::_BindEntry>& all = info.bindings.accessors[0].entries;
    ASSERT_EQ(all.size(), columns.size());
    for (std::size_t i = 0; i < columns.size(); ++i) {
      const Column& c = columns[i];
      const ATL::_BindEntry& e = all[i];
      SCOPED_TRACE(c.name);
      EXPECT_EQ(e.iOrdinal, i + 1);
      EXPECT_GE(e.pValue, info.bindings.begin);
      EXPECT_LT(e.pValue, info.bindings.end);
      // A temperature step always has its measurement and a sub-step its
      // temperature step: those two links have no status part.
      const bool link = c.name.rfind("Id", 0) == 0 && c.nullable && i > 0 && c.name != "IdMment" &&
                        c.name != "IdTempStep";
      const bool blob = c.type == "image";
      if (c.type == "varchar") {
        EXPECT_EQ(e.wType, DBTYPE_STR);
        EXPECT_EQ(e.cbMaxLen, DBLENGTH(c.width + 1));
      } else if (c.type == "smallint") {
        EXPECT_EQ(e.wType, DBTYPE_I2);
      } else if (c.type == "int") {
        EXPECT_EQ(e.wType, DBTYPE_I4);
      } else if (c.type == "float") {
        EXPECT_EQ(e.wType, DBTYPE_R8);
      } else if (c.type == "bit") {
        EXPECT_EQ(e.wType, DBTYPE_BOOL);
      } else if (blob) {
        EXPECT_EQ(e.wType, DBTYPE_IUNKNOWN);
        EXPECT_TRUE(e.bObject);
        EXPECT_TRUE(e.object.iid == IID_ISequentialStream);
        EXPECT_EQ(e.object.dwFlags, DWORD(STGM_READ));
      } else {
        ADD_FAILURE() << "unexpected type " << c.type;
      }
      EXPECT_EQ(e.pStatus != nullptr, link || blob);
      EXPECT_EQ(e.pLength != nullptr, blob);
    }

    // The key columns: the same bindings in accessor 1 and as input
    // parameters, without status parts.
    const std::vector<ATL::_BindEntry>& keys = info.bindings.accessors[1].entries;
    ASSERT_EQ(keys.size(), std::size_t(info.keyColumns));
    ASSERT_EQ(info.bindings.params.size(), std::size_t(info.keyColumns));
    for (int k = 0; k < info.keyColumns; ++k) {
      for (const ATL::_BindEntry* e : {&keys[k], &info.bindings.params[k]}) {
        EXPECT_EQ(e->iOrdinal, DBORDINAL(k + 1));
        EXPECT_EQ(e->wType, all[k].wType);
        EXPECT_EQ(e->cbMaxLen, all[k].cbMaxLen);
        EXPECT_EQ(e->pValue, all[k].pValue);
        EXPECT_EQ(e->pStatus, nullptr);
      }
      EXPECT_EQ(info.bindings.params[k].eParamIO, DBPARAMIO_INPUT);
    }
  }
}

// ---------------------------------------------------------------------------
// Every field of every table

TEST_F(PydRowDefs, EveryTableRoundTripsEveryField) {
  // Texts at their full width, then one character longer (cut to the
  // width); every link once as a value and once as NULL.
  {
    const DMment written[2] = {Mment(1, 0), Mment(2, 1)}, expected[2] = {Mment(1, 0), Mment(2, 0)};
    RoundTrip<RowDef_Pyd::Mment>("Mment", KMment(kIdA), written, expected, {"nIndex"});
  }
  {
    const DMaterial written[2] = {Material(1, 0), Material(2, 1)}, expected[2] = {Material(1, 0), Material(2, 0)};
    RoundTrip<RowDef_Pyd::Material>("Material", KMaterial(kIdB), written, expected);
  }
  {
    const DSample written[2] = {Sample(1, 0), Sample(2, 1)}, expected[2] = {Sample(1, 0), Sample(2, 0)};
    RoundTrip<RowDef_Pyd::Sample>("Sample", KSample(kIdC), written, expected);
  }
  {
    const DLayer written[2] = {Layer(1), Layer(2)};
    RoundTrip<RowDef_Pyd::Layer>("Layer", KLayer(kIdA, 3), written, written);
  }
  {
    const DMatData written[2] = {MatData(1, 0), MatData(2, 1)}, expected[2] = {MatData(1, 0), MatData(2, 0)};
    RoundTrip<RowDef_Pyd::MatData>("MatData", KMatData(kIdA), written, expected);
  }
  {
    const DTempStep written[2] = {TempStep(1), TempStep(2)};
    RoundTrip<RowDef_Pyd::TempStep>("TempStep", KTempStep(kIdB), written, written);
  }
  {
    const DSubStep written[2] = {SubStep(1, 0), SubStep(2, 1)}, expected[2] = {SubStep(1, 0), SubStep(2, 0)};
    RoundTrip<RowDef_Pyd::SubStep>("SubStep", KSubStep(kIdC), written, expected);
  }
  {
    const DShot written[2] = {Shot(1, 0), Shot(2, 1)}, expected[2] = {Shot(1, 0), Shot(2, 0)};
    RoundTrip<RowDef_Pyd::Shot>("Shot", KShot(kIdA), written, expected);
  }
  {
    const DResultSet written[2] = {ResultSet(1, 0), ResultSet(2, 1)}, expected[2] = {ResultSet(1, 0), ResultSet(2, 0)};
    RoundTrip<RowDef_Pyd::ResultSet>("ResultSet", KResultSet(kIdA), written, expected);
  }
  {
    const DKroPyxDbVersion written[2] = {Version(1), Version(2)};
    RoundTrip<RowDef_Pyd::KroPyxDbVersion>("KroPyxDbVersion", KKroPyxDbVersion(kIdB), written, written);
  }
  {
    const DMetaMm written[2] = {MetaMm(1, 0), MetaMm(2, 1)}, expected[2] = {MetaMm(1, 0), MetaMm(2, 0)};
    RoundTrip<RowDef_Pyd::MetaMm>("MetaMm", KMetaMm(kIdC), written, expected, {"nReserved1", "nReserved2"});
  }
  {
    DShotPoints points[2];
    for (int i = 0; i < 3; ++i) points[0].Add(CTPoint<float, EPSILON_float_01>(0.5f * i, -1.25f * i));
    for (int i = 0; i < 300; ++i) points[1].Add(CTPoint<float, EPSILON_float_01>(float(i), 1.0f / (i + 1)));
    RoundTrip<RowDef_Pyd::ShotPoints>("ShotPoints", KShotPoints(kIdA, POINTS_TYPE(2)), points, points);
  }
  {
    DMatDataPoints points[2];
    for (int i = 0; i < 3; ++i) points[0].Add(CTPoint<double, EPSILON_double_01>(100.0 * i, 0.001 * i));
    RoundTrip<RowDef_Pyd::MatDataPoints>("MatDataPoints", KMatDataPoints(kIdB), points, points);
  }
}

// ---------------------------------------------------------------------------
// Edge cases of the conversions

TEST_F(PydRowDefs, NumbersBoolsDatesAndLinksAsStored) {
  Table<RowDef_Pyd::SubStep, KSubStep, DSubStep> subSteps(&session, "SubStep", nullptr);
  Table<RowDef_Pyd::Layer, KLayer, DLayer> layers(&session, "Layer", nullptr);
  Table<RowDef_Pyd::Mment, KMment, DMment> mments(&session, "Mment", nullptr);

  // An int of 40000 in a smallint column is its low 16 bits, read back
  // sign-extended; so is a key index of 70000.
  DSubStep sub = SubStep(1, 0);
  sub.nIndex = 40000;
  sub.nNbShots = -1;
  subSteps.Insert(KSubStep(kIdA), sub, nullptr);
  DSubStep got;
  ASSERT_TRUE(subSteps.Get(KSubStep(kIdA), &got));
  EXPECT_EQ(got.nIndex, -25536);
  EXPECT_EQ(got.nNbShots, -1);

  layers.Insert(KLayer(kIdA, 70000), Layer(1), nullptr);
  EXPECT_EQ(Stored("SELECT nIndex FROM Layer").at("nIndex"), Value(4464LL));
  EXPECT_TRUE(layers.Get(KLayer(kIdA, 4464), nullptr));
  EXPECT_TRUE(layers.Get(KLayer(kIdA, 70000), nullptr)) << "the key condition takes the low 16 bits too";
  EXPECT_FALSE(layers.Get(KLayer(kIdA, 4465), nullptr));
  CArrayEx2<KLayer, const KLayer&, KLayer> layerKeys;
  ASSERT_EQ(layers.GetKeys(&layerKeys), 1);
  EXPECT_EQ(layerKeys[0].nIndex, 4464);

  // true is stored as 1; any non-zero value reads as true.
  DMment m = Mment(1, 0);
  m.bRecalculationNeeded = true;
  m.bDeleted = false;
  m.dwIdSampleStatus = DBSTATUS_S_ISNULL;  // NULL whatever the identifier
  m.IdSample = kIdB;
  m.dwIdMetaMmStatus = DBSTATUS_S_OK;
  m.IdMetaMm = CAuxUUID("");  // the unknown identifier is stored as its text
  m.dtDateTime.SetStatus(COleDateTime::invalid);  // the value goes in whatever the status
  mments.Insert(KMment(kIdA), m, nullptr);
  Fields stored = Stored("SELECT * FROM Mment");
  EXPECT_EQ(stored.at("bRecalculationNeeded"), Value(1LL));
  EXPECT_EQ(stored.at("bDeleted"), Value(0LL));
  EXPECT_EQ(stored.at("IdSample"), Value());
  EXPECT_EQ(stored.at("IdMetaMm"), Value(std::string()));
  EXPECT_EQ(stored.at("dtDateTime"), Value(Date(1).m_dt));
  RawExec("UPDATE Mment SET bRecalculationNeeded=-1, bDeleted=1");
  DMment back;
  back.dtDateTime.SetStatus(COleDateTime::null);
  ASSERT_TRUE(mments.Get(KMment(kIdA), &back));
  EXPECT_TRUE(back.bRecalculationNeeded);
  EXPECT_TRUE(back.bDeleted);
  EXPECT_EQ(back.dwIdSampleStatus, DWORD(DBSTATUS_S_ISNULL));
  EXPECT_EQ(back.dwIdMetaMmStatus, DWORD(DBSTATUS_S_OK));
  EXPECT_TRUE(back.IdMetaMm.IsUnknown());
  EXPECT_EQ(back.dtDateTime.m_dt, Date(1).m_dt);
  EXPECT_EQ(back.dtDateTime.GetStatus(), COleDateTime::valid) << "a date read is valid";
}

// A row set read row by row keeps the previous row's text in a link column
// that turns NULL: the record must not take that identifier.
TEST(PydRowDefConversions, ANullLinkReadsAsTheUnknownIdentifier) {
  RowDef_Pyd::Material row;
  DBSTATUS* statuses[] = {&row.dwIdCpMatDataStatus, &row.dwIdDensMatDataStatus, &row.dwIdThExpMatData0Status,
                          &row.dwIdThExpMatData1Status, &row.dwIdThExpMatData2Status};
  char* texts[] = {row.IdCpMatData, row.IdDensMatData, row.IdThExpMatData0, row.IdThExpMatData1,
                   row.IdThExpMatData2};
  for (int i = 0; i < 5; ++i) {
    kIdA.Get(texts[i]);
    *statuses[i] = i % 2 == 0 ? DBSTATUS_S_ISNULL : DBSTATUS_S_OK;
  }
  DMaterial d;
  RowDef_Pyd::Material::ExchangeData(row, d, true);
  const CAuxUUID* ids[] = {&d.IdCpMatData, &d.IdDensMatData, &d.IdThExpMatData0, &d.IdThExpMatData1,
                           &d.IdThExpMatData2};
  const DWORD* got[] = {&d.dwIdCpMatDataStatus, &d.dwIdDensMatDataStatus, &d.dwIdThExpMatData0Status,
                        &d.dwIdThExpMatData1Status, &d.dwIdThExpMatData2Status};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(*got[i], *statuses[i]);
    if (i % 2 == 0)
      EXPECT_TRUE(ids[i]->IsUnknown());
    else
      EXPECT_EQ(*ids[i], kIdA);
  }
}

TEST_F(PydRowDefs, DateTextAndUnknownKeys) {
  Table<RowDef_Pyd::Shot, KShot, DShot> shots(&session, "Shot", nullptr);
  // The date text of 5 March 2006 14:07:09.
  DShot shot = Shot(1, 0);
  shots.Insert(KShot(kIdA), shot, nullptr);
  EXPECT_EQ(Stored("SELECT strDateTime FROM Shot").at("strDateTime"), Value(std::string("05.03.2006 14:07:09")));
  EXPECT_EQ(Stored("SELECT dtDateTime FROM Shot").at("dtDateTime"), Value(Date(1).m_dt));

  // A key whose identifier is unknown is stored as the empty text, and its
  // key condition selects exactly that row.
  shot.fTemperature = 99.5;
  shots.Insert(KShot(), shot, nullptr);
  DShot got;
  ASSERT_TRUE(shots.Get(KShot(), &got));
  EXPECT_EQ(got.fTemperature, 99.5);
  EXPECT_EQ(Stored("SELECT COUNT(*) AS n FROM Shot WHERE Id=''").at("n"), Value(1LL));
  CArrayEx2<KShot, const KShot&, KShot> keys;
  ASSERT_EQ(shots.GetKeys(&keys), 2);
  EXPECT_NE(keys[0].Id.IsUnknown(), keys[1].Id.IsUnknown());
}

TEST_F(PydRowDefs, BlobColumns) {
  Table<RowDef_Pyd::ShotPoints, KShotPoints, DShotPoints> curves(&session, "ShotPoints", nullptr);
  Table<RowDef_Pyd::MatDataPoints, KMatDataPoints, DMatDataPoints> tables(&session, "MatDataPoints", nullptr);
  Table<RowDef_Pyd::ResultSet, KResultSet, DResultSet> results(&session, "ResultSet", nullptr);

  // Sizes: 8 bytes a float point, 16 a double point, 1 a byte.
  DShotPoints curve;
  for (int i = 0; i < 3; ++i) curve.Add(CTPoint<float, EPSILON_float_01>(float(i), float(i) / 4));
  curves.Insert(KShotPoints(kIdA, POINTS_TYPE(1)), curve, nullptr);
  DMatDataPoints table;
  for (int i = 0; i < 3; ++i) table.Add(CTPoint<double, EPSILON_double_01>(i, i / 8.0));
  tables.Insert(KMatDataPoints(kIdA), table, nullptr);
  DResultSet result = ResultSet(1, 0);
  results.Insert(KResultSet(kIdA), result, nullptr);
  EXPECT_EQ(Stored("SELECT nDataSize, length(blobData) AS n FROM ShotPoints"),
            (Fields{{"nDataSize", 24LL}, {"n", 24LL}}));
  EXPECT_EQ(Stored("SELECT nDataSize, length(blobData) AS n FROM MatDataPoints"),
            (Fields{{"nDataSize", 48LL}, {"n", 48LL}}));
  EXPECT_EQ(Stored("SELECT nDataSize, length(blobData) AS n FROM ResultSet"), (Fields{{"nDataSize", 5LL}, {"n", 5LL}}));

  // An empty array is a zero-length BLOB, not NULL, and reads back empty.
  curves.Insert(KShotPoints(kIdA, POINTS_TYPE(2)), DShotPoints(), nullptr);
  EXPECT_EQ(Stored("SELECT nDataSize, typeof(blobData) AS t, length(blobData) AS n FROM ShotPoints WHERE nType=2"),
            (Fields{{"nDataSize", 0LL}, {"t", std::string("blob")}, {"n", 0LL}}));
  DShotPoints got = curve;
  ASSERT_TRUE(curves.Get(KShotPoints(kIdA, POINTS_TYPE(2)), &got));
  EXPECT_EQ(got.GetSize(), 0);

  // A NULL BLOB written by another program reads as an empty array.
  RawExec("UPDATE MatDataPoints SET blobData=NULL");
  DMatDataPoints gotTable = table;
  ASSERT_TRUE(tables.Get(KMatDataPoints(kIdA), &gotTable));
  EXPECT_EQ(gotTable.GetSize(), 0);

  // A result block longer than one read of the stream.
  DResultSet big;
  for (int i = 0; i < 1025; ++i) big.blobData.Add(static_cast<unsigned char>(i % 251));
  big.strVersion = "v2";
  results.Modify(KResultSet(kIdA), big, nullptr, false);
  DResultSet gotBig;
  ASSERT_TRUE(results.Get(KResultSet(kIdA), &gotBig));
  EXPECT_EQ(Show(Describe(gotBig)), Show(Describe(big)));
}

}  // namespace
