// Row definitions of the hot-wire tables, on real database files: every
// field of every table lands in its own column (read back from the file by
// column name) and comes back through Get, after Insert and after Modify;
// the conversions' edge cases as they land in the file.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "dbgen/temp_db.h"
#include "hw_db.h"
#include "hxd/row_defs.h"
#include "platform/oledb/oledb.h"

namespace HxdTest {
namespace {

using namespace Hxd;
// Column name -> the value SQLite holds, as text ("NULL" for NULL).
using Columns = std::map<std::string, std::string>;

// A record described as the columns it stores.
class Describer {
 public:
  // Cuts the text to the column's width, as the file is expected to hold it: 36 characters
  // described with a width of 35 leave the first 35. The width passed must therefore match the
  // column.
  Describer& Text(const char* column, const Aux::CStringEx& text, int width) {
    m_columns[column] = std::string(text.GetString()).substr(0, std::size_t(width));
    return *this;
  }
  // One decimal is compared with SQLite's own text of a REAL, so 1003 becomes "1003.0". Test
  // values need to be exact with at most one decimal, since 20.25 would be rounded here but not in
  // the file.
  Describer& Num(const char* column, double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.1f", value);
    m_columns[column] = text;
    return *this;
  }
  Describer& Int(const char* column, long long value) {
    m_columns[column] = std::to_string(value);
    return *this;
  }
  // A smallint column holds the value's low 16 bits, sign-extended.
  Describer& Short(const char* column, int value) { return Int(column, static_cast<short>(value)); }
  Describer& Bool(const char* column, bool value) { return Int(column, value ? 1 : 0); }
  // The date as SQLite prints a REAL (15 significant digits), and its text.
  Describer& Date(const COleDateTime& date) {
    // One date fills two columns, the number and its text. The date needs a time of day: %.15g
    // prints a whole number without a decimal point, while SQLite prints a REAL with one.
    char text[40];
    std::snprintf(text, sizeof text, "%.15g", date.m_dt);
    m_columns["dtDateTime"] = text;
    m_columns["strDateTime"] = date.Format("%d.%m.%Y %H:%M:%S").GetString();
    return *this;
  }
  // Only DBSTATUS_S_ISNULL gives "NULL", and the identifier is then ignored. A record written with
  // a leftover identifier and the record read back thus describe the same as long as both statuses
  // say NULL.
  Describer& Link(const char* column, DWORD status, const CAuxUUID& id) {
    m_columns[column] = status == DBSTATUS_S_ISNULL ? "NULL" : id.GetString();
    return *this;
  }
  // For links that have no status field in their record and so are expected to hold a value at all
  // times.
  Describer& Id(const char* column, const CAuxUUID& id) { return Link(column, DBSTATUS_S_OK, id); }
  // Returns a copy, because the Describe functions build on a temporary Describer that is gone
  // after their return statement.
  Columns Get() const { return m_columns; }

 private:
  Columns m_columns;
};

// The Describe overloads state which column each field belongs to, and RoundTrip applies them both
// to the record written and to the record read back. A new field has to be added here as well as
// in the function that makes its test record, or it goes unchecked. The column nIndex has no
// counterpart in the record and is expected to be 0.
Columns Describe(const DMment& d) {
  return Describer()
      .Text("strIdentity", d.strIdentity, 35).Text("strOperator", d.strOperator, 30)
      .Text("strCustomer", d.strCustomer, 35).Text("strLaboratory", d.strLaboratory, 40)
      .Text("strRemark", d.strRemark, 50).Date(d.dtDateTime)
      .Link("IdSample", d.dwIdSampleStatus, d.IdSample).Num("fEmergencyTemp", d.fEmergencyTemp)
      .Bool("bKeepTempAfterFinish", d.bKeepTempAfterFinish).Num("fFurnaceXp", d.fFurnaceXp)
      .Num("fSampleXp", d.fSampleXp).Num("fFurnaceTn", d.fFurnaceTn).Num("fSampleTn", d.fSampleTn)
      .Num("fHotWireDistance", d.fHotWireDistance).Num("fHotWireDiameter", d.fHotWireDiameter)
      .Num("fHotWireCrossSection", d.fHotWireCrossSection).Num("fHotWireLength", d.fHotWireLength)
      .Link("IdHotWireMaterial", d.dwIdHotWireMaterialStatus, d.IdHotWireMaterial)
      .Short("nController", d.nController).Short("nFurnace", d.nFurnace).Short("nFurnaceTC", d.nFurnaceTC)
      .Short("nSampleHolder", d.nSampleHolder).Short("nSampleTC", d.nSampleTC)
      .Short("nTempLimitDevice", d.nTempLimitDevice).Bool("bRecalculationNeeded", d.bRecalculationNeeded)
      .Bool("bDeleted", d.bDeleted).Bool("bMmentInProgress", d.bMmentInProgress)
      .Short("nOriginType", d.nOriginType).Short("nInstrumentType", d.nInstrumentType)
      .Short("nInstrumentSubtype", d.nInstrumentSubtype).Short("nMmentMode", d.nMmentMode)
      .Link("IdMetaMm", d.dwIdMetaMmStatus, d.IdMetaMm).Int("nIndex", 0).Num("fReserved1", d.fReserved1)
      .Num("fReserved2", d.fReserved2).Num("fReserved3", d.fReserved3)
      .Get();
}

// Each of the two links has its own status, so one can be NULL while the other holds a value.
Columns Describe(const DMaterial& d) {
  return Describer()
      .Text("strName", d.strName, 50).Num("fDensity", d.fDensity).Num("fRefTemperature", d.fRefTemperature)
      .Link("IdThExpMatData", d.dwIdThExpMatDataStatus, d.IdThExpMatData)
      .Link("IdSpecResistMatData", d.dwIdSpecResistMatDataStatus, d.IdSpecResistMatData)
      .Num("fReserved1", d.fReserved1).Num("fReserved2", d.fReserved2).Num("fReserved3", d.fReserved3)
      .Get();
}

Columns Describe(const DSample& d) {
  return Describer()
      .Text("strName", d.strName, 50).Text("strPreparation", d.strPreparation, 50)
      .Text("strArrangement", d.strArrangement, 50).Num("fLength", d.fLength).Num("fWidth", d.fWidth)
      .Num("fHeight", d.fHeight).Num("fReserved1", d.fReserved1).Num("fReserved2", d.fReserved2)
      .Num("fReserved3", d.fReserved3)
      .Get();
}

// The record holds the material link only. IdSample and nIndex form the key and are checked by the
// condition that finds the row.
Columns Describe(const DLayer& d) {
  return Describer().Link("IdMaterial", d.dwIdMaterialStatus, d.IdMaterial).Get();
}

// The link to the measurement has no status field, hence Id and not Link.
Columns Describe(const DTempStep& d) {
  return Describer()
      .Id("IdMment", d.IdMment).Short("nIndex", d.nIndex).Num("fFinalTemp", d.fFinalTemp)
      .Num("fHeatingRate", d.fHeatingRate).Num("fHotWirePower", d.fHotWirePower)
      .Num("fTempDiffThreshold", d.fTempDiffThreshold).Num("fDtaThreshold", d.fDtaThreshold)
      .Num("fReserved1", d.fReserved1).Num("fReserved2", d.fReserved2).Num("fReserved3", d.fReserved3)
      .Get();
}

Columns Describe(const DSubStep& d) {
  return Describer()
      .Id("IdTempStep", d.IdTempStep).Short("nIndex", d.nIndex).Num("fReserved1", d.fReserved1)
      .Num("fReserved2", d.fReserved2).Num("fReserved3", d.fReserved3)
      .Get();
}

Columns Describe(const DShot& d) {
  return Describer()
      .Link("IdSubStep", d.dwIdSubStepStatus, d.IdSubStep).Num("fAvgTemp", d.fAvgTemp)
      .Num("fTempDiffProgrammed", d.fTempDiffProgrammed).Num("fTempStabilityProgrammed", d.fTempStabilityProgrammed)
      .Num("fDtaProgrammed", d.fDtaProgrammed).Num("fDtaStabilityProgrammed", d.fDtaStabilityProgrammed)
      .Num("fTempDiffMeasured", d.fTempDiffMeasured).Num("fTempStabilityMeasured", d.fTempStabilityMeasured)
      .Num("fDtaMeasured", d.fDtaMeasured).Num("fDtaStabilityMeasured", d.fDtaStabilityMeasured)
      .Bool("bHotWireClipped", d.bHotWireClipped).Num("fAvgHotWirePowerBaseline", d.fAvgHotWirePowerBaseline)
      .Num("fAvgDtaBaseline", d.fAvgDtaBaseline).Num("fAvgHotWirePower", d.fAvgHotWirePower).Date(d.dtDateTime)
      .Text("strRemark", d.strRemark, 50).Bool("bDeleted", d.bDeleted).Bool("bHidden", d.bHidden)
      .Num("fAcqDuration", d.fAcqDuration).Short("nAcqPoints", d.nAcqPoints).Num("fReserved1", d.fReserved1)
      .Num("fReserved2", d.fReserved2).Num("fReserved3", d.fReserved3)
      .Get();
}

Columns Describe(const DMatData& d) {
  return Describer()
      .Short("nType", d.nType).Text("strSource", d.strSource, 50).Text("strFileName", d.strFileName, 255)
      .Text("strFilePath", d.strFilePath, 255).Date(d.dtDateTime).Num("fMinTemp", d.fMinTemp)
      .Num("fMaxTemp", d.fMaxTemp)
      .Get();
}

// The two reserved columns have no fields in the record and are expected to hold 0.
Columns Describe(const DMetaMm& d) {
  return Describer()
      .Text("strName", d.strName, 35).Text("strRemark", d.strRemark, 50).Date(d.dtDateTime)
      .Short("nLastMmentUsed", d.nLastMmentUsed).Int("nReserved1", 0).Int("nReserved2", 0)
      .Get();
}

Columns Describe(const DKroHoxDbVersion& d) {
  return Describer().Short("nVersion", d.nVersion).Date(d.dtDateTime).Get();
}

// `width` characters of a pattern that starts at `seed`, plus `extra` more.
Aux::CStringEx Text(int width, char seed, int extra) {
  std::string text;
  // The letters run on cyclically from the seed: 'b' is 98, 98 % 26 is 20, so the text starts with
  // U, V, W. Neighbouring seeds start one letter apart, which makes texts landing in each other's
  // columns differ.
  for (int i = 0; i < width + extra; ++i) text += char('A' + (seed + i) % 26);
  return Aux::CStringEx(text.c_str());
}

// A number distinct per field and variant, exactly representable and
// printed with one decimal.
struct Numbers {
  // Variant 1 starts from 1000 and variant 2 from 2000. The longest record draws 16 numbers and
  // reaches 1024, so the variants have no number in common.
  explicit Numbers(int v) : next(v * 1000.0) {}
  // Adds before it returns, so the draws of variant 1 are 1001.5, 1003.0, 1004.5 and so on.
  double operator()() { return next += 1.5; }
  double next;
};

// Both dates carry a time of day, which Describer::Date needs for its comparison with SQLite's
// text.
COleDateTime DateOf(int v) { return v == 1 ? Date() : COleDateTime(2019, 12, 31, 23, 59, 58); }
DWORD StatusOf(bool value) { return value ? DBSTATUS_S_OK : DBSTATUS_S_ISNULL; }

// Variant v of each record: texts one character too long when `extra`,
// links values or NULL by `links`.
DMment Mment(int v, int extra, bool links, const CAuxUUID ids[3]) {
  // The order of the n() calls decides which number a field gets. It may change freely, as the
  // expectation is taken from the finished record, but each field needs its own call to stay
  // distinct.
  Numbers n(v);
  DMment d;
  d.strIdentity = Text(35, 'a' + v, extra);
  d.strOperator = Text(30, 'b' + v, extra);
  d.strCustomer = Text(35, 'c' + v, extra);
  d.strLaboratory = Text(40, 'd' + v, extra);
  d.strRemark = Text(50, 'e' + v, extra);
  d.dtDateTime = DateOf(v);
  d.fEmergencyTemp = n();
  // Each flag compares v with 1 or with 2, so it differs between the variants, and Modify has to
  // change every one of them.
  d.bKeepTempAfterFinish = v == 1;
  d.fFurnaceXp = n();
  d.fSampleXp = n();
  d.fFurnaceTn = n();
  d.fSampleTn = n();
  d.fHotWireDistance = n();
  d.fHotWireDiameter = n();
  d.fHotWireCrossSection = n();
  d.fHotWireLength = n();
  d.nController = short(10 * v + 1);
  d.nFurnace = short(10 * v + 2);
  d.nFurnaceTC = short(10 * v + 3);
  // The one negative number here, -14 in variant 1, checks that the sign survives the smallint
  // column.
  d.nSampleHolder = short(-10 * v - 4);
  d.nSampleTC = short(10 * v + 5);
  d.nTempLimitDevice = short(10 * v + 6);
  d.bRecalculationNeeded = v == 2;
  d.bDeleted = v == 1;
  d.bMmentInProgress = v == 2;
  // In variant 1 the small integers of the record all differ: 11, 12, 13, -14, 15, 16, then 2, 1,
  // 107 and 21. Two exchanged columns therefore show up.
  d.nOriginType = ORIGIN_TYPE(v + 1);
  d.nInstrumentType = INSTRUMENT_TYPE(v);
  d.nInstrumentSubtype = 100 * v + 7;
  d.nMmentMode = MMENT_MODE(v + 20);
  d.fReserved1 = n();
  d.fReserved2 = n();
  d.fReserved3 = n();
  // The identifiers are set even when links is false, so a NULL in the file can only come from the
  // status. When links is true they must name existing rows.
  d.dwIdSampleStatus = StatusOf(links);
  d.IdSample = ids[0];
  d.dwIdHotWireMaterialStatus = StatusOf(links);
  d.IdHotWireMaterial = ids[1];
  d.dwIdMetaMmStatus = StatusOf(links);
  d.IdMetaMm = ids[2];
  return d;
}

DMaterial Material(int v, int extra, bool links) {
  Numbers n(v);
  DMaterial d;
  d.strName = Text(50, 'f' + v, extra);
  d.fDensity = n();
  d.fRefTemperature = n();
  // The two links get opposite statuses, and the second variant swaps them if the caller passes
  // the opposite flag. The caller still has to give the link that holds a value an existing
  // MatData row, because the record starts with a new identifier there.
  d.dwIdThExpMatDataStatus = StatusOf(links);
  d.dwIdSpecResistMatDataStatus = StatusOf(!links);
  d.fReserved1 = n();
  d.fReserved2 = n();
  d.fReserved3 = n();
  return d;
}

DSample Sample(int v, int extra) {
  Numbers n(v);
  DSample d;
  d.strName = Text(50, 'g' + v, extra);
  d.strPreparation = Text(50, 'h' + v, extra);
  d.strArrangement = Text(50, 'i' + v, extra);
  d.fLength = n();
  d.fWidth = n();
  d.fHeight = n();
  d.fReserved1 = n();
  d.fReserved2 = n();
  d.fReserved3 = n();
  return d;
}

// The measurement passed in becomes the parent of the step, so it has to be stored before the step
// is inserted.
DTempStep TempStep(int v, const CAuxUUID& mment) {
  Numbers n(v);
  DTempStep d;
  d.IdMment = mment;
  d.nIndex = v;
  d.fFinalTemp = n();
  d.fHeatingRate = n();
  d.fHotWirePower = n();
  d.fTempDiffThreshold = n();
  d.fDtaThreshold = n();
  d.fReserved1 = n();
  d.fReserved2 = n();
  d.fReserved3 = n();
  return d;
}

DSubStep SubStep(int v, const CAuxUUID& tempStep) {
  Numbers n(v);
  DSubStep d;
  d.IdTempStep = tempStep;
  // Gives 4 and 5 for the two variants.
  d.nIndex = v + 3;
  d.fReserved1 = n();
  d.fReserved2 = n();
  d.fReserved3 = n();
  return d;
}

DShot Shot(int v, int extra, const CAuxUUID* subStep) {
  Numbers n(v);
  DShot d;
  d.dwIdSubStepStatus = StatusOf(subStep != nullptr);
  // Without a sub-step the link keeps the identifier it was constructed with. The NULL status set
  // above keeps that identifier out of the file.
  if (subStep != nullptr) d.IdSubStep = *subStep;
  d.fAvgTemp = n();
  d.fTempDiffProgrammed = n();
  d.fTempStabilityProgrammed = n();
  d.fDtaProgrammed = n();
  d.fDtaStabilityProgrammed = n();
  d.fTempDiffMeasured = n();
  d.fTempStabilityMeasured = n();
  d.fDtaMeasured = n();
  d.fDtaStabilityMeasured = n();
  d.bHotWireClipped = v == 1;
  d.fAvgHotWirePowerBaseline = n();
  d.fAvgDtaBaseline = n();
  d.fAvgHotWirePower = n();
  d.dtDateTime = DateOf(v);
  d.strRemark = Text(50, 'j' + v, extra);
  d.bDeleted = v == 2;
  d.bHidden = v == 1;
  d.fAcqDuration = n();
  // 500 and 1000 fit a smallint. Counts that do not fit are left to ConversionsAsStored.
  d.nAcqPoints = 500 * v;
  d.fReserved1 = n();
  d.fReserved2 = n();
  d.fReserved3 = n();
  return d;
}

// Checks each write in two ways: in the file by column name through a separate RawDb, and through
// the table's own Get. The file check is the one that finds two columns exchanged in the same way
// for writing and reading, which Insert followed by Get would hide.
class HxdRowDefs : public HwTest {
 protected:
  // The stored columns of the row `where` of `table`, for the columns
  // `expected` names.
  Columns Stored(const char* table, const std::string& where, const Columns& expected) {
    // The select list follows the order of the map's keys. The loop that fills the result walks
    // the same map, so the i-th value of the row belongs to the i-th key.
    std::string list;
    for (const auto& [column, value] : expected) list += (list.empty() ? "" : ", ") + column;
    PyxTest::RawDb raw(m_path);
    const auto rows = raw.Rows("SELECT " + list + " FROM " + table + " WHERE " + where);
    // ASSERT_EQ cannot be used in a function that returns a value. The check records the failure
    // and the function returns an empty map, which then differs from the caller's expectation too.
    EXPECT_EQ(rows.size(), 1u) << table << " " << where;
    Columns stored;
    if (rows.size() != 1) return stored;
    std::size_t i = 0;
    for (const auto& [column, value] : expected) stored[column] = rows[0][i++];
    return stored;
  }

  // Insert `first`, check it in the file and through Get; Modify to
  // `second`, check again. `read` is what Get should deliver of each.
  template <class K, class D, class Tab>
  void RoundTrip(Tab* table, const char* name, const K& key, const std::string& where, const D& first,
                 const D& second) {
    SCOPED_TRACE(name);
    table->Insert(key, first, nullptr);
    // The loop goes over addresses so that the second pass can be recognised by comparing
    // pointers. The Insert above belongs to the first pass.
    for (const D* written : {&first, &second}) {
      if (written == &second) table->Modify(key, second, nullptr, false);
      // The expectation comes from the record as written, including texts that are too long; the
      // cutting and narrowing happen in Describer.
      const Columns expected = Describe(*written);
      EXPECT_EQ(Stored(name, where, expected), expected);
      // A new record for each pass, so nothing read in the first pass can stand in for a field
      // that Get leaves unset in the second.
      D read;
      ASSERT_TRUE(table->Get(key, &read));
      EXPECT_EQ(Describe(read), expected);
    }
  }
};

// Builds the SQL condition for one row; the column holds the identifier in the same text form as
// GetString returns.
std::string IdIs(const char* column, const CAuxUUID& id) { return std::string(column) + " = '" + id.GetString() + "'"; }

TEST_F(HxdRowDefs, EveryTableStoresEveryFieldInItsColumn) {
  // These rows are stored first because the records below link to them.
  const CAuxUUID sample = AddSample("S"), wire = AddMaterial("W", nullptr, nullptr), group = AddMetaMm("G");
  const CAuxUUID ids[3] = {sample, wire, group};
  {
    // A default-constructed CAuxUUID is a new identifier, so each block inserts under a key the
    // table does not hold yet.
    const CAuxUUID id;
    // The first record has texts that fill their columns exactly and all links set. The second has
    // texts one character too long and all links NULL, so Modify has to cut the texts and clear
    // the links.
    DMment first = Mment(1, 0, true, ids), second = Mment(2, 1, false, ids);
    RoundTrip(db.Tab_Mment(), "Mment", KMment(id), IdIs("Id", id), first, second);
  }
  {
    const CAuxUUID id, matData = AddMatData(MATDATA_THEXP, "t.dat");
    DMaterial first = Material(1, 0, true), second = Material(2, 1, false);
    // Each variant has its value in the other link, so the stored MatData row is assigned to a
    // different field in each.
    first.IdThExpMatData = matData;
    second.IdSpecResistMatData = matData;
    RoundTrip(db.Tab_Material(), "Material", KMaterial(id), IdIs("Id", id), first, second);
  }
  {
    const CAuxUUID id;
    RoundTrip(db.Tab_Sample(), "Sample", KSample(id), IdIs("Id", id), Sample(1, 0), Sample(2, 1));
  }
  {
    // The second record turns the material link to NULL through its status alone; its identifier
    // names no stored material.
    DLayer first, second;
    first.dwIdMaterialStatus = DBSTATUS_S_OK;
    first.IdMaterial = wire;
    second.dwIdMaterialStatus = DBSTATUS_S_ISNULL;
    // A layer is found by sample and index together, so the condition needs both columns.
    RoundTrip(db.Tab_Layer(), "Layer", KLayer(sample, 5), IdIs("IdSample", sample) + " AND nIndex = 5", first,
              second);
  }
  // The steps, sub-steps and shots below need stored parents, which these two rows provide.
  const CAuxUUID mment = AddMment(nullptr, nullptr, nullptr), step = AddTempStep(mment, 0);
  {
    const CAuxUUID id;
    RoundTrip(db.Tab_TempStep(), "TempStep", KTempStep(id), IdIs("Id", id), TempStep(1, mment), TempStep(2, mment));
  }
  {
    const CAuxUUID id;
    RoundTrip(db.Tab_SubStep(), "SubStep", KSubStep(id), IdIs("Id", id), SubStep(1, step), SubStep(2, step));
  }
  {
    const CAuxUUID id, sub = AddSubStep(step, 0);
    // The shot is inserted with a sub-step and then modified to have none, so the link goes from a
    // value to NULL.
    RoundTrip(db.Tab_Shot(), "Shot", KShot(id), IdIs("Id", id), Shot(1, 0, &sub), Shot(2, 1, nullptr));
  }
  {
    const CAuxUUID id;
    DMatData first, second;
    first.nType = MATDATA_SPECRESIST;
    first.strSource = Text(50, 'k', 0);
    first.strFileName = Text(255, 'l', 0);
    first.strFilePath = Text(255, 'm', 0);
    first.dtDateTime = DateOf(1);
    first.fMinTemp = -20.5;
    first.fMaxTemp = 1200.5;
    // The second record repeats the first except for the path, now 256 characters for a column of
    // 255, and the date.
    second = first;
    second.strFilePath = Text(255, 'n', 1);
    second.dtDateTime = DateOf(2);
    RoundTrip(db.Tab_MatData(), "MatData", KMatData(id), IdIs("Id", id), first, second);
  }
  {
    // A 51-character remark is stored as its first 50; a wide count as
    // its low 16 bits.
    const CAuxUUID id;
    DMetaMm first, second;
    first.strName = Text(35, 'o', 0);
    first.strRemark = Text(50, 'p', 0);
    first.dtDateTime = DateOf(1);
    first.nLastMmentUsed = 12;
    second.strName = Text(35, 'q', 1);
    second.strRemark = Text(50, 'r', 1);
    second.dtDateTime = DateOf(2);
    // Describe applies the same narrowing through Short, so 4464 is expected both in the file and
    // from Get.
    second.nLastMmentUsed = 70000;
    RoundTrip(db.Tab_MetaMm(), "MetaMm", KMetaMm(id), IdIs("Id", id), first, second);
  }
  {
    const CAuxUUID id;
    DKroHoxDbVersion first, second;
    first.nVersion = 3;
    first.dtDateTime = DateOf(1);
    second.nVersion = 4;
    second.dtDateTime = DateOf(2);
    RoundTrip(db.Tab_KroHoxDbVersion(), "KroHoxDbVersion", KKroHoxDbVersion(id), IdIs("Id", id), first, second);
  }
}

// The points the hot-wire Parts name: wide integers cut to their low 16
// bits, the measurement's nIndex always 0, the date texts, and the links
// without status always values.
TEST_F(HxdRowDefs, ConversionsAsStored) {
  const CAuxUUID mmentId = AddMment(nullptr, nullptr, nullptr);
  DMment mment;
  // Starts from the stored record, so that Modify changes only the fields set below.
  ASSERT_TRUE(db.Tab_Mment()->Get(KMment(mmentId), &mment));
  mment.nInstrumentType = INSTRUMENT_HOX_310;
  // 70000 - 65536 = 4464, which is below 32768 and so stays positive.
  mment.nInstrumentSubtype = 70000;
  // Only the status says NULL; the identifier in the record is left as it was.
  mment.dwIdHotWireMaterialStatus = DBSTATUS_S_ISNULL;
  db.Tab_Mment()->Modify(KMment(mmentId), mment, nullptr, false);

  const CAuxUUID step = AddTempStep(mmentId, 1), sub = AddSubStep(step, 2);
  const CAuxUUID shotId;
  DShot shot;
  shot.dwIdSubStepStatus = DBSTATUS_S_OK;
  shot.IdSubStep = sub;
  shot.nAcqPoints = 40000;  // above 32767: its low 16 bits, -25536
  shot.dtDateTime = Date();
  db.Tab_Shot()->Insert(KShot(shotId), shot, nullptr);

  PyxTest::RawDb raw(m_path);
  // No condition is needed, as this test stores a single measurement. Comparing the whole result
  // also checks that there is exactly one row.
  EXPECT_EQ(raw.Rows("SELECT nInstrumentType, nInstrumentSubtype, nIndex, IdHotWireMaterial, strDateTime FROM Mment"),
            (std::vector<std::vector<std::string>>{{"2", "4464", "0", "NULL", "05.03.2006 14:07:09"}}));
  EXPECT_EQ(raw.Rows("SELECT nAcqPoints, strDateTime FROM Shot"),
            (std::vector<std::vector<std::string>>{{"-25536", "05.03.2006 14:07:09"}}));
  EXPECT_EQ(raw.Rows("SELECT IdMment FROM TempStep")[0][0], mmentId.GetString());
  EXPECT_EQ(raw.Rows("SELECT IdTempStep FROM SubStep")[0][0], step.GetString());

  DMment back;
  ASSERT_TRUE(db.Tab_Mment()->Get(KMment(mmentId), &back));
  EXPECT_EQ(back.nInstrumentType, INSTRUMENT_HOX_310);
  // The upper bits are lost on writing, so Get delivers the narrowed number and not the 70000 that
  // was set.
  EXPECT_EQ(back.nInstrumentSubtype, 4464);
  EXPECT_EQ(back.dwIdHotWireMaterialStatus, DWORD(DBSTATUS_S_ISNULL));
  // A NULL link comes back with an unknown identifier, not with the new one a default record
  // starts with.
  EXPECT_TRUE(back.IdHotWireMaterial.IsUnknown());
  DShot shotBack;
  ASSERT_TRUE(db.Tab_Shot()->Get(KShot(shotId), &shotBack));
  EXPECT_EQ(shotBack.nAcqPoints, -25536);

  // A KLayer key reads and writes only the two key columns.
  const CAuxUUID sample = AddSample("S");
  AddLayer(sample, 3, nullptr);
  // The layer was added without a material, so its key has to be read although the record's only
  // link is NULL.
  CKeyArray<KLayer> keys;
  db.Tab_Layer()->GetKeys(&keys);
  ASSERT_EQ(keys.GetSize(), 1);
  EXPECT_EQ(keys[0].IdSample, sample);
  EXPECT_EQ(keys[0].nIndex, 3);
}

// The shared rows bind as the laser-flash ones: point arrays and the
// result block through the BLOB column.
TEST_F(HxdRowDefs, BlobTables) {
  const CAuxUUID shot = AddShot(nullptr, 0);
  DShotPoints curve;
  // The negative y makes the two coordinates of a point differ, so exchanged ones are noticed at
  // index 999.
  for (int i = 0; i < 1000; ++i) curve.Add(DbGen::CFltPoint(float(i), float(-i)));
  db.Tab_ShotPoints()->Insert(KShotPoints(shot, POINTS_TYPE(4)), curve, nullptr);
  DResultSet result;
  // Gives 0, 50, 100, 150 and 200; the last is above 127 and has to come back as an unsigned byte.
  for (int i = 0; i < 5; ++i) result.blobData.Add(BYTE(i * 50));
  // One character more than the 20 that are expected back below.
  result.strVersion = Text(20, 'x', 1);
  db.Tab_ResultSet()->Insert(KResultSet(shot), result, nullptr);

  DShotPoints curveBack;
  ASSERT_TRUE(db.Tab_ShotPoints()->Get(KShotPoints(shot, POINTS_TYPE(4)), &curveBack));
  ASSERT_EQ(curveBack.GetSize(), 1000);
  EXPECT_EQ(curveBack[999].y, -999.0f);
  DResultSet resultBack;
  ASSERT_TRUE(db.Tab_ResultSet()->Get(KResultSet(shot), &resultBack));
  ASSERT_EQ(resultBack.blobData.GetSize(), 5);
  EXPECT_EQ(resultBack.blobData[4], 200);
  EXPECT_STREQ(resultBack.strVersion, Text(20, 'x', 0));

  const CAuxUUID table = AddMatData(MATDATA_THEXP, "t.dat");
  DMatDataPoints points;
  for (int i = 0; i < 3; ++i) points.Add(DbGen::CDblPoint(20.0 * i, 1e-6 * i));
  db.Tab_MatDataPoints()->Insert(KMatDataPoints(table), points, nullptr);
  DMatDataPoints pointsBack;
  ASSERT_TRUE(db.Tab_MatDataPoints()->Get(KMatDataPoints(table), &pointsBack));
  ASSERT_EQ(pointsBack.GetSize(), 3);
  EXPECT_EQ(pointsBack[2].x, 40.0);
  // Exact comparison works here: doubling a double only changes its exponent, so 1e-6 * 2 is the
  // same number as 2e-6.
  EXPECT_EQ(pointsBack[2].y, 2e-6);

  PyxTest::RawDb raw(m_path);
  // The size counts bytes and not points: 1000 points of two 4-byte floats make 8000.
  EXPECT_EQ(raw.Rows("SELECT nType, nDataSize, length(blobData) FROM ShotPoints"),
            (std::vector<std::vector<std::string>>{{"4", "8000", "8000"}}));
  // The condition is needed because a new database already holds points for its constant records.
  // Three points of two 8-byte doubles make 48 bytes.
  EXPECT_EQ(raw.Rows("SELECT nDataSize, length(blobData) FROM MatDataPoints WHERE " + IdIs("IdMatData", table)),
            (std::vector<std::vector<std::string>>{{"48", "48"}}));
}

}  // namespace
}  // namespace HxdTest
