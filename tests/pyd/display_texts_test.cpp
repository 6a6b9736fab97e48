// Display texts of the laser-flash model: every GetFmtVal_/GetFmtUnit_
// formatter of the field records and every GetEnumString overload, in the
// display and export forms, with units on and off, from the built-in table
// and from the test language library (its texts are marked "[TST] ", its
// "mbar" holds '%', and it lacks the ids added beyond 8099). Every call is
// made from the host's module state.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "common/language_library.h"
#include "dbgen/value_text.h"
#include "pyd/enum_texts.h"
#include "pyd/records.h"

namespace {

using namespace Pyd;
using Text = Aux::CStringEx;
using Options = Util::CFormatInfo;
using Run = std::function<Text&(Text&, const Options&)>;

// The expected text in the four forms.
struct Forms {
  // The order matters, since the helpers below and some rows of the table fill the four texts by
  // position: display with unit, display without, export with, export without. RunCases picks one
  // of them through a pointer to member.
  std::string display, displayBare, exported, exportedBare;
};
// The same text in every form.
Forms Same(const std::string& text) { return {text, text, text, text}; }
// With and without the unit; export changes nothing.
Forms Units(const std::string& withUnit, const std::string& bare) { return {withUnit, bare, withUnit, bare}; }
// Display and export texts; units change nothing.
Forms Exported(const std::string& display, const std::string& exported) {
  // For example, Exported("Yes", "#^^Yes") expects "Yes" in both display forms and "#^^Yes" in
  // both export forms.
  return {display, display, exported, exported};
}

// One formatter call with its expected texts. The same case runs in four forms against two text
// tables, eight calls in all, so the callable must give the same answer however often it is
// called.
struct Case {
  std::string name;
  // Carries its own copy of the record or enum value, so a case does not depend on the function
  // that built it or on other cases.
  Run run;
  Forms builtIn;
  // Differs from the built-in texts where the formatter takes a text from the table. Stored
  // strings and plain numbers stay the same, and an id the library lacks falls back to the
  // built-in text.
  Forms language;
};

// R is deduced from the record and from the member pointer, so both must name the same class. A
// formatter that a record merely inherits from a base class would not match, because its pointer
// has the type of the base.
template <class R>
Run Val(R record, Text& (R::*member)(Text&, const Options&) const) {
  // The record is captured by value, since the callers pass temporaries that are gone when
  // RunCases makes the call. The return type must be spelled out: a lambda without it would return
  // a copy of the text, which cannot bind to the Text& that Run promises.
  return [record, member](Text& text, const Options& info) -> Text& { return (record.*member)(text, info); };
}
// The unit formatters take no options, so their text cannot depend on the form, and their rows
// expect Same(...).
template <class R>
Run Unit(R record, Text& (R::*member)(Text&) const) {
  // The options are accepted and dropped to fit the signature of Run.
  return [record, member](Text& text, const Options&) -> Text& { return (record.*member)(text); };
}
// The type of the value selects the GetEnumString overload. That is why numbers outside a list are
// cast to the enum type in the rows, as in ORIGIN_TYPE(7).
template <class E>
Run Enum(E value) {
  return [value](Text& text, const Options& info) -> Text& { return GetEnumString(text, value, info); };
}
// Works on its own copy and returns it, so a row can vary one field of a sample record without
// touching the others. The change runs at once and is not stored, which lets a row's lambda
// capture locals of Cases() by reference.
template <class R, class F>
R With(R record, F change) {
  // The lambda has to take the record by reference; one that took it by value would change a copy,
  // and the row would silently test the unchanged record.
  change(record);
  return record;
}

// The literal is split because C is a hexadecimal digit: written together, the escape would take
// it in and no longer mean the single byte 0xB0. The degree sign is one byte here, not the two
// bytes of UTF-8.
const std::string kDeg = "\xB0" "C";
// Where the mark stands shows what came from the library. In "1.2346 [TST] mm" just the unit was
// looked up and put behind the number; in "[TST] 1.2 mm^2/s" the whole format, number included,
// was one text of the library.
std::string Tst(const std::string& text) { return "[TST] " + text; }
// Enum values outside the lists must leave the text alone, so their rows expect this very string.
// In the other rows it shows that the old content is replaced: a formatter that appended would
// give "(old)Handbook".
const std::string kOld = "(old)";  // what the text held before the call
// Day, month, hour, minute and second are all different, so swapped parts show up, and all are
// below ten, so a missing leading zero does too: the expected text is "05.04.2023 06:07:08".
const COleDateTime kDate(2023, 4, 5, 6, 7, 8);

_DLayer Layer() {
  _DLayer r;
  // Tells rounding from cutting off: with four decimals the value rounds to 1.2346, while cutting
  // would give 1.2345.
  r.fThickness = 1.23456;
  return r;
}
_DMatData MatData() {
  _DMatData r;
  r.nType = MATDATA_CP;
  r.strSource = "Handbook";
  r.strFileName = "cp.txt";
  r.strFilePath = "/data/cp.txt";
  r.dtDateTime = kDate;
  // The bounds must differ here. Equal bounds mean an unlimited range, and the formatters then
  // show "(-infin.)" and "(+infin.)" instead of numbers, as the rows with 100.0 in both fields
  // check.
  r.fMinTemp = 25.0;
  r.fMaxTemp = 400.0;
  return r;
}
_DMaterial Material() {
  _DMaterial r;
  r.strName = "Glass-ceramic";
  // Shown with three decimals, as "2.600", so the padding zeros are checked as well.
  r.fRefTempDensity = 2.6;
  r.nThExpNumber = 3;
  return r;
}
_DMetaMm MetaMm() {
  _DMetaMm r;
  r.strName = "Series";
  r.strRemark = "Remark";
  r.dtDateTime = kDate;
  r.nLastMmentUsed = 7;
  return r;
}
// The text fields all hold different strings, so a formatter that reads a neighbouring field fails
// its row. The rows for empty fields use a default record instead: there the identities show
// nothing, while operator, customer, laboratory, remark and calibration file show "---".
_DMment Mment() {
  _DMment r;
  r.strIdentity = "LFA-0001";
  // Two origins share the built-in text "VELDRAN - Windows", this one and ORIGIN_ORIGINAL_OLD. The
  // language library gives them different texts, so the second run shows which of the two was
  // looked up.
  r.nOriginType = ORIGIN_ORIGINAL;
  r.strOperator = "J. Doe";
  r.strCustomer = "Lab customer";
  r.strLaboratory = "Thermal";
  r.strRemark = "Note";
  r.dtDateTime = kDate;
  r.nMmentMode = MMENT_STEP_ISO;
  r.strOrigIdentity = "ORIG-1";
  r.bDeleted = false;
  r.strTempCalibFilePath = "/cal/t.cal";
  return r;
}
_DSample Sample() {
  _DSample r;
  r.strName = "Disc";
  r.strMaterial = "Glass";
  r.strCoating = "Graphite";
  r.nShapeType = 1;
  r.fLength = 2.0;
  // The first of the three values is read back twice, as the diameter and as in-plane d0, and both
  // show "12.700 mm". The other two show as "1.500 mm" and "0.250 mm".
  r.InPlane_Set(12.7, 1.5, 0.25);
  return r;
}
_DShot Shot() {
  _DShot r;
  r.fTemperature = 200.0;
  r.strModel = "Adiabatic";
  // The result has one decimal, so 1.234 shows as "1.2". The error below it uses the exponent
  // form, and 0.0123 shows as "1.23e-02", without a unit.
  r.fResult = 1.234;
  r.fError = 0.0123;
  r.dtDateTime = kDate;
  r.bIsothermal = true;
  r.strRemark = "Shot note";
  r.strImportedFile = "shot.dat";
  // The two flags hold opposite values, so a formatter that read the wrong one would give the
  // wrong answer. The rows for the cloaked shot swap both flags and check the reverse.
  r.bDeleted = true;
  r.bCloaked = false;
  r.fAcqDuration = 12.34;
  r.nNbResponsePoints = 500;
  return r;
}
_DSubStep SubStep() {
  _DSubStep r;
  // The index is stored from 0 and shown from 1, so 0 gives "1" and -1 gives "0". The addition
  // must be done in a type wider than int: INT_MAX has to show as 2147483648, which an int cannot
  // hold.
  r.nIndex = 0;
  r.strAtmosphere = "Argon";
  r.fGasFlowRate = 100.0;
  // The value needs both of its decimals, "1013.25 mbar". In the language library this unit
  // contains '%' and "%s", so the unit must be added as plain text and never be used as a format
  // string; otherwise the result would be garbled or read arguments that do not exist.
  r.fPressure = 1013.25;
  r.fLaserVoltage = 2000.0;
  r.fPulseDuration = 0.5;
  r.fIrisShutter = 1.0;
  r.fAmplification = 250.0;
  r.bPreAmplification = true;
  r.fAnalogFilter = 10.0;
  // The acquisition time has a unit that changes on export: the display form uses the micro sign,
  // "2.0 \xB5s", and the export form spells it "2.0 us", whichever table is in use.
  r.fAcqTime = 2.0;
  r.nNbShots = 3;
  return r;
}
_DTempStep TempStep() {
  _DTempStep r;
  r.nIndex = 0;
  r.fFinalTemperature = 25.0;
  r.fHeatingRate = 10.0;
  r.fStartPulsesTemp = 24.0;
  r.fPulsesTimeDistance = 1.5;
  // A difference of temperatures, but it goes through the same Celsius format as the temperatures
  // themselves and shows as "0.5" with the degree unit.
  r.fPulsesTempDistance = 0.5;
  return r;
}

// A temperature: the Celsius format is loaded once for the process, here
// from the built-in table (the test pins it first), so the language library
// does not change it.
Forms Temp(const std::string& number) { return Units(number + " " + kDeg, number); }

// Builds the rows from fresh records. A row holds the name for failure messages, the call, the
// four texts expected from the built-in table and the four expected with the language library. A
// new formatter needs a row here to be covered, and its expected texts must follow the form order
// of Forms.
std::vector<Case> Cases() {
  // kDate by default: the locale date (the platform's "%d.%m.%Y"), a blank
  // and the time.
  const std::string date = "05.04.2023 06:07:08";
  // An unknown bound is NaN or -FLT_MAX and shows as "---", while the known bound beside it keeps
  // its number. The test for unknown has to come before the test for equal bounds: with -FLT_MAX
  // in both fields the two are equal, yet the expected text is "---" and not "(-infin.)".
  const double nan = std::nan("");
  // On export the texts become tokens that begin with "#^^" and do not change with the language,
  // so exported data reads the same under both tables. Units and origins have no such token.
  const Forms yes = Exported("Yes", "#^^Yes"), no = Exported("No", "#^^No");
  // The mark appears in the display forms alone; the export token stays free of it although the
  // library is loaded.
  const Forms tstYes = Exported(Tst("Yes"), "#^^Yes"), tstNo = Exported(Tst("No"), "#^^No");
  // The expectation for a value the formatter has no text for: the caller's text stays as it was,
  // in all four forms and with both tables. Callers therefore cannot rely on the text being
  // emptied.
  const Forms old = Same(kOld);
  // A number in parentheses in an expected text, as in "[TST] Yes (8009)", separates entries that
  // read alike in the built-in table. "Yes" for a deleted measurement and "Yes" for a deleted shot
  // come from different entries, and a formatter that used the wrong one would fail with the
  // library while passing without it.
  return {
      // _DLayer
      {"layer thickness", Val(Layer(), &_DLayer::GetFmtVal_Thickness), Units("1.2346 mm", "1.2346"),
       Units("1.2346 [TST] mm", "1.2346")},
      {"layer thickness unit", Unit(Layer(), &_DLayer::GetFmtUnit_Thickness), Same("mm"), Same(Tst("mm"))},

      // _DMatData
      {"source", Val(MatData(), &_DMatData::GetFmtVal_Source), Same("Handbook"), Same("Handbook")},
      {"empty source", Val(With(MatData(), [](_DMatData& r) { r.strSource = ""; }), &_DMatData::GetFmtVal_Source),
       Same("---"), Same("---")},
      {"file name", Val(MatData(), &_DMatData::GetFmtVal_FileName), Same("cp.txt"), Same("cp.txt")},
      {"empty file name",
       Val(With(MatData(), [](_DMatData& r) { r.strFileName = ""; }), &_DMatData::GetFmtVal_FileName), Same(""),
       Same("")},
      {"file path", Val(MatData(), &_DMatData::GetFmtVal_FilePath), Same("/data/cp.txt"), Same("/data/cp.txt")},
      {"empty file path",
       Val(With(MatData(), [](_DMatData& r) { r.strFilePath = ""; }), &_DMatData::GetFmtVal_FilePath), Same(""),
       Same("")},
      {"material-data date", Val(MatData(), &_DMatData::GetFmtVal_DateTime), Same(date), Same(date)},
      {"min temperature", Val(MatData(), &_DMatData::GetFmtVal_MinTemp), Temp("25.0"), Temp("25.0")},
      {"max temperature", Val(MatData(), &_DMatData::GetFmtVal_MaxTemp), Temp("400.0"), Temp("400.0")},
      {"min of equal bounds",
       Val(With(MatData(), [](_DMatData& r) { r.fMinTemp = r.fMaxTemp = 100.0; }), &_DMatData::GetFmtVal_MinTemp),
       Exported("(-infin.)", "#^^(-infin.)"), Exported(Tst("(-infin.)"), "#^^(-infin.)")},
      {"max of equal bounds",
       Val(With(MatData(), [](_DMatData& r) { r.fMinTemp = r.fMaxTemp = 100.0; }), &_DMatData::GetFmtVal_MaxTemp),
       Exported("(+infin.)", "#^^(+infin.)"), Exported(Tst("(+infin.)"), "#^^(+infin.)")},
      {"unknown min (NaN)",
       Val(With(MatData(), [&](_DMatData& r) { r.fMinTemp = nan; }), &_DMatData::GetFmtVal_MinTemp), Same("---"),
       Same("---")},
      {"max beside an unknown min",
       Val(With(MatData(), [&](_DMatData& r) { r.fMinTemp = nan; }), &_DMatData::GetFmtVal_MaxTemp), Temp("400.0"),
       Temp("400.0")},
      {"unknown max (-FLT_MAX)",
       Val(With(MatData(), [](_DMatData& r) { r.fMaxTemp = -FLT_MAX; }), &_DMatData::GetFmtVal_MaxTemp),
       Same("---"), Same("---")},
      {"min beside an unknown max",
       Val(With(MatData(), [](_DMatData& r) { r.fMaxTemp = -FLT_MAX; }), &_DMatData::GetFmtVal_MinTemp),
       Temp("25.0"), Temp("25.0")},
      {"equal unknown bounds: unknown first",
       Val(With(MatData(), [](_DMatData& r) { r.fMinTemp = r.fMaxTemp = -FLT_MAX; }),
           &_DMatData::GetFmtVal_MinTemp),
       Same("---"), Same("---")},
      {"min temperature unit", Unit(MatData(), &_DMatData::GetFmtUnit_MinTemp), Same(kDeg), Same(Tst(kDeg))},
      {"max temperature unit", Unit(MatData(), &_DMatData::GetFmtUnit_MaxTemp), Same(kDeg), Same(Tst(kDeg))},

      // _DMaterial
      {"material name", Val(Material(), &_DMaterial::GetFmtVal_Name), Same("Glass-ceramic"), Same("Glass-ceramic")},
      {"empty material name", Val(_DMaterial(), &_DMaterial::GetFmtVal_Name), Same(""), Same("")},
      {"density", Val(Material(), &_DMaterial::GetFmtVal_RefTempDensity), Units("2.600 g/cm^3", "2.600"),
       Units("2.600 [TST] g/cm^3", "2.600")},
      {"density unit (static)", [](Text& text, const Options&) -> Text& {
         // A static member function has an ordinary function pointer and not a pointer to member,
         // so Unit() cannot take it, and the call is wrapped by hand.
         return _DMaterial::GetFmtUnit_RefTempDensity(text);
       },
       Same("g/cm^3"), Same(Tst("g/cm^3"))},
      {"expansion number", Val(Material(), &_DMaterial::GetFmtVal_ThExpNumber), Same("3"), Same("3")},
      {"expansion number INT_MIN",
       Val(With(Material(), [](_DMaterial& r) { r.nThExpNumber = INT_MIN; }), &_DMaterial::GetFmtVal_ThExpNumber),
       Same("-2147483648"), Same("-2147483648")},

      // _DMetaMm
      {"series name", Val(MetaMm(), &_DMetaMm::GetFmtVal_Name), Same("Series"), Same("Series")},
      {"series remark", Val(MetaMm(), &_DMetaMm::GetFmtVal_Remark), Same("Remark"), Same("Remark")},
      {"empty series remark", Val(_DMetaMm(), &_DMetaMm::GetFmtVal_Remark), Same(""), Same("")},
      {"series date", Val(MetaMm(), &_DMetaMm::GetFmtVal_DateTime), Same(date), Same(date)},
      {"last measurement used", Val(MetaMm(), &_DMetaMm::GetFmtVal_LastMmentUsed), Same("7"), Same("7")},

      // _DMment
      {"identity", Val(Mment(), &_DMment::GetFmtVal_Identity), Same("LFA-0001"), Same("LFA-0001")},
      {"empty identity", Val(_DMment(), &_DMment::GetFmtVal_Identity), Same(""), Same("")},
      {"original identity", Val(Mment(), &_DMment::GetFmtVal_OrigIdentity), Same("ORIG-1"), Same("ORIG-1")},
      {"empty original identity", Val(_DMment(), &_DMment::GetFmtVal_OrigIdentity), Same(""), Same("")},
      {"operator", Val(Mment(), &_DMment::GetFmtVal_Operator), Same("J. Doe"), Same("J. Doe")},
      {"customer", Val(Mment(), &_DMment::GetFmtVal_Customer), Same("Lab customer"), Same("Lab customer")},
      {"laboratory", Val(Mment(), &_DMment::GetFmtVal_Laboratory), Same("Thermal"), Same("Thermal")},
      {"measurement remark", Val(Mment(), &_DMment::GetFmtVal_Remark), Same("Note"), Same("Note")},
      {"calibration file", Val(Mment(), &_DMment::GetFmtVal_TempCalibFilePath), Same("/cal/t.cal"),
       Same("/cal/t.cal")},
      {"empty operator", Val(_DMment(), &_DMment::GetFmtVal_Operator), Same("---"), Same("---")},
      {"empty customer", Val(_DMment(), &_DMment::GetFmtVal_Customer), Same("---"), Same("---")},
      {"empty laboratory", Val(_DMment(), &_DMment::GetFmtVal_Laboratory), Same("---"), Same("---")},
      {"empty measurement remark", Val(_DMment(), &_DMment::GetFmtVal_Remark), Same("---"), Same("---")},
      {"empty calibration file", Val(_DMment(), &_DMment::GetFmtVal_TempCalibFilePath), Same("---"), Same("---")},
      {"measurement date", Val(Mment(), &_DMment::GetFmtVal_DateTime), Same(date), Same(date)},
      {"origin 4 (no token)", Val(Mment(), &_DMment::GetFmtVal_OriginType), Same("VELDRAN - Windows"),
       Same("[TST] VELDRAN - Windows (8050)")},
      {"origin 1 (outside)",
       Val(With(Mment(), [](_DMment& r) { r.nOriginType = ORIGIN_TYPE(1); }), &_DMment::GetFmtVal_OriginType), old,
       old},
      {"mode 3", Val(With(Mment(), [](_DMment& r) { r.nMmentMode = MMENT_DYNAMIC; }), &_DMment::GetFmtVal_MmentMode),
       Exported("Dynamic", "#^^Dynamic"), Exported(Tst("Dynamic"), "#^^Dynamic")},
      {"mode 5 (outside)",
       Val(With(Mment(), [](_DMment& r) { r.nMmentMode = MMENT_MODE(5); }), &_DMment::GetFmtVal_MmentMode), old, old},
      // Deleted shows the table's text on export too.
      {"measurement deleted", Val(With(Mment(), [](_DMment& r) { r.bDeleted = true; }), &_DMment::GetFmtVal_Deleted),
       Same("Yes"), Same("[TST] Yes (8009)")},
      {"measurement not deleted", Val(Mment(), &_DMment::GetFmtVal_Deleted), Same("No"), Same("[TST] No (8010)")},

      // _DSample
      {"sample name", Val(Sample(), &_DSample::GetFmtVal_Name), Same("Disc"), Same("Disc")},
      {"empty sample name", Val(_DSample(), &_DSample::GetFmtVal_Name), Same(""), Same("")},
      {"sample material", Val(Sample(), &_DSample::GetFmtVal_Material), Same("Glass"), Same("Glass")},
      {"empty sample material", Val(_DSample(), &_DSample::GetFmtVal_Material), Same("---"), Same("---")},
      {"coating", Val(Sample(), &_DSample::GetFmtVal_Coating), Same("Graphite"), Same("Graphite")},
      {"empty coating", Val(_DSample(), &_DSample::GetFmtVal_Coating), Same("---"), Same("---")},
      {"shape 1", Val(Sample(), &_DSample::GetFmtVal_ShapeType), Same("???"), Same("???")},
      {"shape INT_MAX", Val(With(Sample(), [](_DSample& r) { r.nShapeType = INT_MAX; }), &_DSample::GetFmtVal_ShapeType),
       Same("???"), Same("???")},
      {"length", Val(Sample(), &_DSample::GetFmtVal_Length), Units("2.0000 mm", "2.0000"),
       Units("2.0000 [TST] mm", "2.0000")},
      {"diameter", Val(Sample(), &_DSample::GetFmtVal_Diameter), Units("12.700 mm", "12.700"),
       Units("12.700 [TST] mm", "12.700")},
      {"in-plane d0", Val(Sample(), &_DSample::GetFmtVal_InPlaneD0), Units("12.700 mm", "12.700"),
       Units("12.700 [TST] mm", "12.700")},
      {"in-plane d1", Val(Sample(), &_DSample::GetFmtVal_InPlaneD1), Units("1.500 mm", "1.500"),
       Units("1.500 [TST] mm", "1.500")},
      {"in-plane d2", Val(Sample(), &_DSample::GetFmtVal_InPlaneD2), Units("0.250 mm", "0.250"),
       Units("0.250 [TST] mm", "0.250")},
      {"length unit", Unit(Sample(), &_DSample::GetFmtUnit_Length), Same("mm"), Same(Tst("mm"))},
      {"diameter unit", Unit(Sample(), &_DSample::GetFmtUnit_Diameter), Same("mm"), Same(Tst("mm"))},

      // _DShot
      {"shot temperature", Val(Shot(), &_DShot::GetFmtVal_Temperature), Temp("200.0"), Temp("200.0")},
      {"result", Val(Shot(), &_DShot::GetFmtVal_Result), Units("1.2 mm^2/s", "1.2"),
       {"[TST] 1.2 mm^2/s", "1.2", "1.2 mm^2/s", "1.2"}},
      {"error", Val(Shot(), &_DShot::GetFmtVal_Error), Same("1.23e-02"), Same("1.23e-02")},
      {"model", Val(Shot(), &_DShot::GetFmtVal_Model), Same("Adiabatic"), Same("Adiabatic")},
      {"empty model", Val(_DShot(), &_DShot::GetFmtVal_Model), Same(""), Same("")},
      {"shot date", Val(Shot(), &_DShot::GetFmtVal_DateTime), Same(date), Same(date)},
      {"isothermal", Val(Shot(), &_DShot::GetFmtVal_Isothermal), Exported("Isothermal", "#^^Isothermal"),
       Exported(Tst("Isothermal"), "#^^Isothermal")},
      {"dynamic", Val(With(Shot(), [](_DShot& r) { r.bIsothermal = false; }), &_DShot::GetFmtVal_Isothermal),
       Exported("Dynamic", "#^^Dynamic"), Exported("[TST] Dynamic (8055)", "#^^Dynamic")},
      {"shot remark", Val(Shot(), &_DShot::GetFmtVal_Remark), Same("Shot note"), Same("Shot note")},
      {"empty shot remark", Val(_DShot(), &_DShot::GetFmtVal_Remark), Same("---"), Same("---")},
      {"imported file", Val(Shot(), &_DShot::GetFmtVal_ImportedFile), Same("shot.dat"), Same("shot.dat")},
      {"empty imported file", Val(_DShot(), &_DShot::GetFmtVal_ImportedFile), Same(""), Same("")},
      {"deleted shot: deleted", Val(Shot(), &_DShot::GetFmtVal_Deleted), yes, tstYes},
      {"deleted shot: cloaked", Val(Shot(), &_DShot::GetFmtVal_Cloaked), no, tstNo},
      {"cloaked shot: deleted",
       Val(With(Shot(), [](_DShot& r) { r.bDeleted = false, r.bCloaked = true; }), &_DShot::GetFmtVal_Deleted), no,
       tstNo},
      {"cloaked shot: cloaked",
       Val(With(Shot(), [](_DShot& r) { r.bDeleted = false, r.bCloaked = true; }), &_DShot::GetFmtVal_Cloaked), yes,
       tstYes},
      {"acquisition duration", Val(Shot(), &_DShot::GetFmtVal_AcqDuration), Units("12.3 ms", "12.3"),
       Units("12.3 [TST] ms", "12.3")},
      {"response points", Val(Shot(), &_DShot::GetFmtVal_NbResponsePoints), Same("500"), Same("500")},
      {"shot temperature unit", Unit(Shot(), &_DShot::GetFmtUnit_Temperature), Same(kDeg), Same(Tst(kDeg))},
      // The unit of the value format, under an id the language library
      // lacks: the built-in text.
      {"result unit", Unit(Shot(), &_DShot::GetFmtUnit_Result), Same("mm^2/s"), Same("mm^2/s")},
      {"acquisition duration unit", Unit(Shot(), &_DShot::GetFmtUnit_AcqDuration), Same("ms"), Same(Tst("ms"))},

      // _DSubStep
      {"sub-step index 0", Val(SubStep(), &_DSubStep::GetFmtVal_Index), Same("1"), Same("1")},
      {"sub-step index -1", Val(With(SubStep(), [](_DSubStep& r) { r.nIndex = -1; }), &_DSubStep::GetFmtVal_Index),
       Same("0"), Same("0")},
      {"sub-step index INT_MAX",
       Val(With(SubStep(), [](_DSubStep& r) { r.nIndex = INT_MAX; }), &_DSubStep::GetFmtVal_Index),
       Same("2147483648"), Same("2147483648")},
      {"sub-step index INT_MIN",
       Val(With(SubStep(), [](_DSubStep& r) { r.nIndex = INT_MIN; }), &_DSubStep::GetFmtVal_Index),
       Same("-2147483647"), Same("-2147483647")},
      {"atmosphere", Val(SubStep(), &_DSubStep::GetFmtVal_Atmosphere), Same("Argon"), Same("Argon")},
      {"empty atmosphere", Val(_DSubStep(), &_DSubStep::GetFmtVal_Atmosphere), Same("---"), Same("---")},
      {"gas flow", Val(SubStep(), &_DSubStep::GetFmtVal_GasFlowRate), Units("100.00 ml/min", "100.00"),
       Units("100.00 [TST] ml/min", "100.00")},
      // The language library's unit holds '%' and "%s": shown as it stands,
      // the value keeps its format.
      {"pressure, unit with '%'", Val(SubStep(), &_DSubStep::GetFmtVal_Pressure), Units("1013.25 mbar", "1013.25"),
       Units("1013.25 [TST] 100% mbar (%s)", "1013.25")},
      {"laser voltage", Val(SubStep(), &_DSubStep::GetFmtVal_LaserVoltage), Units("2000.0 V", "2000.0"),
       Units("2000.0 [TST] V", "2000.0")},
      {"pulse duration", Val(SubStep(), &_DSubStep::GetFmtVal_PulseDuration), Units("0.50 ms", "0.50"),
       Units("0.50 [TST] ms", "0.50")},
      {"iris shutter", Val(SubStep(), &_DSubStep::GetFmtVal_IrisShutter), Same("1.0"), Same("1.0")},
      {"amplification", Val(SubStep(), &_DSubStep::GetFmtVal_Amplification), Same("250.0"), Same("250.0")},
      {"pre-amplification on", Val(SubStep(), &_DSubStep::GetFmtVal_PreAmplification), yes, tstYes},
      {"pre-amplification off",
       Val(With(SubStep(), [](_DSubStep& r) { r.bPreAmplification = false; }), &_DSubStep::GetFmtVal_PreAmplification),
       no, tstNo},
      {"analog filter", Val(SubStep(), &_DSubStep::GetFmtVal_AnalogFilter), Units("10.0000 ms", "10.0000"),
       Units("10.0000 [TST] ms", "10.0000")},
      {"acquisition time", Val(SubStep(), &_DSubStep::GetFmtVal_AcqTime), {"2.0 \xB5s", "2.0", "2.0 us", "2.0"},
       {"[TST] 2.0 \xB5s", "2.0", "2.0 us", "2.0"}},
      {"shots", Val(SubStep(), &_DSubStep::GetFmtVal_NbShots), Same("3"), Same("3")},
      {"gas flow unit", Unit(SubStep(), &_DSubStep::GetFmtUnit_GasFlowRate), Same("ml/min"), Same(Tst("ml/min"))},
      {"pressure unit", Unit(SubStep(), &_DSubStep::GetFmtUnit_Pressure), Same("mbar"),
       Same("[TST] 100% mbar (%s)")},
      {"laser voltage unit", Unit(SubStep(), &_DSubStep::GetFmtUnit_LaserVoltage), Same("V"), Same(Tst("V"))},
      {"pulse duration unit", Unit(SubStep(), &_DSubStep::GetFmtUnit_PulseDuration), Same("ms"), Same(Tst("ms"))},
      {"analog filter unit", Unit(SubStep(), &_DSubStep::GetFmtUnit_AnalogFilter), Same("ms"), Same(Tst("ms"))},
      {"acquisition time unit", Unit(SubStep(), &_DSubStep::GetFmtUnit_AcqTime), Same("\xB5s"),
       Same(Tst("\xB5s"))},

      // _DTempStep
      {"temperature-step index 0", Val(TempStep(), &_DTempStep::GetFmtVal_Index), Same("1"), Same("1")},
      {"temperature-step index INT_MAX",
       Val(With(TempStep(), [](_DTempStep& r) { r.nIndex = INT_MAX; }), &_DTempStep::GetFmtVal_Index),
       Same("2147483648"), Same("2147483648")},
      {"final temperature", Val(TempStep(), &_DTempStep::GetFmtVal_FinalTemperature), Temp("25.0"), Temp("25.0")},
      {"pulses start temperature", Val(TempStep(), &_DTempStep::GetFmtVal_StartPulsesTemp), Temp("24.0"),
       Temp("24.0")},
      {"pulses temperature distance", Val(TempStep(), &_DTempStep::GetFmtVal_PulsesTempDistance), Temp("0.5"),
       Temp("0.5")},
      {"heating rate", Val(TempStep(), &_DTempStep::GetFmtVal_HeatingRate), Units("10.0 K/min", "10.0"),
       Units("10.0 [TST] K/min", "10.0")},
      {"pulses time distance", Val(TempStep(), &_DTempStep::GetFmtVal_PulsesTimeDistance), Units("1.50 min", "1.50"),
       Units("1.50 [TST] min", "1.50")},
      {"final temperature unit", Unit(TempStep(), &_DTempStep::GetFmtUnit_FinalTemperature), Same(kDeg),
       Same(Tst(kDeg))},
      {"pulses start temperature unit", Unit(TempStep(), &_DTempStep::GetFmtUnit_StartPulsesTemp), Same(kDeg),
       Same(Tst(kDeg))},
      {"pulses temperature distance unit", Unit(TempStep(), &_DTempStep::GetFmtUnit_PulsesTempDistance), Same(kDeg),
       Same(Tst(kDeg))},
      {"heating rate unit", Unit(TempStep(), &_DTempStep::GetFmtUnit_HeatingRate), Same("K/min"),
       Same(Tst("K/min"))},
      // The unit of the value format ("min").
      {"pulses time distance unit", Unit(TempStep(), &_DTempStep::GetFmtUnit_PulsesTimeDistance), Same("min"),
       Same(Tst("min"))},

      // GetEnumString: values on the lists, shared, and outside them.
      {"instrument 0", Enum(INSTRUMENT_TYPE(0)), old, old},
      {"instrument 1", Enum(INSTRUMENT_UNKNOWN), Exported("unknown", "#^^unknown"),
       Exported(Tst("unknown"), "#^^unknown")},
      {"instrument 2", Enum(INSTRUMENT_PYX_210), Exported("PYX 210", "#^^PYX_210"),
       Exported(Tst("PYX 210"), "#^^PYX_210")},
      {"instrument 3", Enum(INSTRUMENT_VOSTRIMAX), Exported("Vostrimax", "#^^Vostrimax"),
       Exported(Tst("Vostrimax"), "#^^Vostrimax")},
      {"instrument 4", Enum(INSTRUMENT_PYX_220), Exported("PYX 220", "#^^PYX_220"),
       Exported(Tst("PYX 220"), "#^^PYX_220")},
      {"instrument 5", Enum(INSTRUMENT_PYX_230), Exported("PYX 230", "#^^PYX_230"),
       Exported(Tst("PYX 230"), "#^^PYX_230")},
      {"instrument 6 (as 4)", Enum(INSTRUMENT_PYX_220_B), Exported("PYX 220", "#^^PYX_220"),
       Exported(Tst("PYX 220"), "#^^PYX_220")},
      {"instrument 7", Enum(INSTRUMENT_BREVANDOR), Exported("Brevandor", "#^^Brevandor"),
       Exported(Tst("Brevandor"), "#^^Brevandor")},
      {"instrument 8", Enum(INSTRUMENT_PYX_240), Exported("PYX 240", "#^^PYX_240"),
       Exported(Tst("PYX 240"), "#^^PYX_240")},
      {"instrument 9", Enum(INSTRUMENT_TYPE(9)), old, old},
      {"instrument INT_MIN", Enum(INSTRUMENT_TYPE(INT_MIN)), old, old},
      {"origin 1", Enum(ORIGIN_TYPE(1)), old, old},
      {"origin 2", Enum(ORIGIN_ORIGINAL_OLD), Same("VELDRAN - Windows"), Same(Tst("VELDRAN - Windows"))},
      {"origin 3", Enum(ORIGIN_ASCII_IMPORT_OLD), Same("VELDRAN - ASCII import"),
       Same(Tst("VELDRAN - ASCII import"))},
      {"origin 4", Enum(ORIGIN_ORIGINAL), Same("VELDRAN - Windows"), Same("[TST] VELDRAN - Windows (8050)")},
      {"origin 5", Enum(ORIGIN_ASCII_IMPORT), Same("VELDRAN - ASCII import"),
       Same("[TST] VELDRAN - ASCII import (8051)")},
      {"origin 6", Enum(ORIGIN_FOREIGN_ASCII_IMPORT), Same("Brevandor - ASCII import"),
       Same(Tst("Brevandor - ASCII import"))},
      {"origin 7", Enum(ORIGIN_TYPE(7)), old, old},
      {"mode 1", Enum(MMENT_MODE(1)), old, old},
      {"mode 2", Enum(MMENT_STEP_ISO), Exported("Step Iso", "#^^Step_Iso"), Exported(Tst("Step Iso"), "#^^Step_Iso")},
      {"mode 3", Enum(MMENT_DYNAMIC), Exported("Dynamic", "#^^Dynamic"), Exported(Tst("Dynamic"), "#^^Dynamic")},
      {"mode 4", Enum(MMENT_DYNAMIC_ISO), Exported("Dynamic Iso", "#^^Dynamic_Iso"),
       Exported(Tst("Dynamic Iso"), "#^^Dynamic_Iso")},
      {"mode 5", Enum(MMENT_MODE(5)), old, old},
      {"mode INT_MAX", Enum(MMENT_MODE(INT_MAX)), old, old},
      {"switch 0", Enum(SWITCH_TYPE(0)), old, old},
      {"switch 1", Enum(SWITCH_PURGE_GAS), Exported("Purge gas", "#^^Purge_Gas"),
       Exported(Tst("Purge gas"), "#^^Purge_Gas")},
      {"switch 2", Enum(SWITCH_TYPE(2)), old, old},
  };
}

// Runs the cases in the four forms against whichever table is active. The flag just selects the
// expected texts; it does not switch the table, so the caller must have the language library
// loaded before passing true.
void RunCases(const std::vector<Case>& cases, bool language) {
  const struct {
    const char* name;
    bool exportForm, unit;
    // Ties a pair of option flags to the matching field of Forms. The pairs must agree with the
    // order documented there: export off and unit on reads display, export on and unit off reads
    // exportedBare.
    std::string Forms::*expected;
  } forms[] = {
      {"display", false, true, &Forms::display},
      {"display without units", false, false, &Forms::displayBare},
      {"export", true, true, &Forms::exported},
      {"export without units", true, false, &Forms::exportedBare},
  };
  for (const Case& c : cases) {
    for (const auto& form : forms) {
      // A new text for each call, so a result cannot leak into the next form and hide a formatter
      // that wrote nothing.
      Text text = kOld.c_str();
      Text& result = c.run(text, Options(form.exportForm, form.unit));
      const Forms& expected = language ? c.language : c.builtIn;
      EXPECT_EQ(std::string(text), expected.*form.expected)
          << c.name << ", " << form.name << (language ? ", language library" : ", built-in table");
      // The formatters return the very object they were given, which lets a caller use the call
      // directly inside an expression, as the date test below does.
      EXPECT_EQ(&result, &text) << c.name;
      // In MFC the current module state decides where resources are looked up. A formatter that
      // switched it and did not switch back would send the caller's later lookups to the wrong
      // module.
      EXPECT_EQ(AfxGetModuleState(), AfxGetAppModuleState()) << c.name << ": the caller's state is back";
    }
  }
}

TEST(PydDisplayTexts, EveryFormatterInBothFormsFromBothTables) {
  // The Celsius format is kept for the process: its first load is from the
  // built-in table.
  ASSERT_STREQ(DbGen::_GetTempCelsiusFormat(Options(false, true)), "%.1f \xB0" "C");
  const std::vector<Case> cases = Cases();

  // The built-in run has to come before the library object exists, because the expected texts here
  // carry no mark.
  RunCases(cases, false);
  // Stays loaded until the end of the test, so it covers the whole second run.
  PyxTest::LanguageLibrary language;
  // Stops here if the library is not available; going on would produce one misleading failure for
  // nearly every text that should carry the mark.
  ASSERT_TRUE(language.Loaded());
  RunCases(cases, true);
}

// The date formatters hand the options on (the table uses the default).
TEST(PydDisplayTexts, DatesFollowTheDateOptions) {
  Options info;
  // The format leaves out the seconds and puts a dot between hour and minute, so the result,
  // "2023-04-05 06.07", cannot be mistaken for the default form. A formatter that ignored the
  // options would return "05.04.2023 06:07:08".
  info.SetSpecFmt(true, "%Y-%m-%d %H.%M");
  Text text;
  // The same text object serves all the calls, which works because a formatter replaces the
  // content. The four records hold the same date, so one expected string fits them all.
  EXPECT_EQ(std::string(MatData().GetFmtVal_DateTime(text, info)), "2023-04-05 06.07");
  EXPECT_EQ(std::string(MetaMm().GetFmtVal_DateTime(text, info)), "2023-04-05 06.07");
  EXPECT_EQ(std::string(Mment().GetFmtVal_DateTime(text, info)), "2023-04-05 06.07");
  EXPECT_EQ(std::string(Shot().GetFmtVal_DateTime(text, info)), "2023-04-05 06.07");
  // The special format is turned off first, so that the next option acts on the default form,
  // which is a date, a blank and a time.
  info.SetSpecFmt(false);
  // The second part is the time, so "05.04.2023 06:07:08" shrinks to "06:07:08".
  info.Set2ndPartOnly(true);
  EXPECT_EQ(std::string(Shot().GetFmtVal_DateTime(text, info)), "06:07:08");
}

}  // namespace
