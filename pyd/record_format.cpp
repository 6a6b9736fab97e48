// Display texts of the laser-flash field records (records.h).
//
// Units and whole number formats come from the string table through
// DbGen::LoadLibraryText, which makes the library's module state current:
// a host calling from its own state gets the library's texts. A unit text
// reaches a number format only with its '%' doubled, since a language
// library may give any text there and printf would take it for a
// conversion.
#include <climits>

#include "dbgen/library_text.h"
#include "dbgen/module_state.h"
#include "dbgen/value_text.h"
#include "platform/format/value_unknown.h"
#include "pyd/enum_texts.h"
#include "pyd/records.h"
#include "resources/string_ids.h"

namespace Pyd {

namespace {

using Text = Aux::CStringEx;
using Options = Util::CFormatInfo;

// What an empty free text shows.
constexpr const char* kEmptyText = "---";

// An empty field gives an empty text here; the fields that should show a placeholder go through
// Dash instead.
Text& Plain(Text& text, const Text& field) {
  text = field;
  return text;
}

// Only a text of length zero gets the dashes; one made of blanks is shown as it stands. The
// callers drop their options, so an export gets "---" as well, not a "#^^" token.
Text& Dash(Text& text, const Text& field) {
  // The explicit Text(...) is needed: a Text converts both from and to const char*, so a bare
  // kEmptyText beside `field` would leave the conditional without a common type.
  text = field.IsEmpty() ? Text(kEmptyText) : field;
  return text;
}

// The int must reach "%d" as an int; a field of another type needs its own conversion, as the
// arguments are matched by printf rules.
Text& Int(Text& text, int value, const Options& info) { return info.FormatValue(text, "%d", value); }

// A zero-based index shown from 1. INT_MAX (a foreign file may hold it)
// has no int successor: it goes through a double, which holds it exactly.
Text& Index(Text& text, int index, const Options& info) {
  // Index 0 shows "1". The test must come before the addition, since INT_MAX + 1 overflows a
  // signed int, which is undefined.
  if (index < INT_MAX) return info.FormatValue(text, "%d", index + 1);
  // "%.0f" prints no decimals, so 2147483647 shows "2147483648", in the same form as the other
  // indexes.
  return info.FormatValue(text, "%.0f", double(index) + 1.0);
}

// The text is shown directly and never used as a format, so a '%' in it stays single, unlike in
// FormatWithUnit.
Text& Unit(Text& text, UINT unit) { return DbGen::LoadLibraryText(text, unit); }

// `numberFormat`, a blank and the unit text, every '%' of the unit doubled.
Text FormatWithUnit(const char* numberFormat, UINT unit) {
  // The unit is loaded into its own string because it has to be escaped before it may join the
  // format.
  Text unitText;
  DbGen::LoadLibraryText(unitText, unit);
  Text format = numberFormat;
  format += ' ';
  // With "%.1f" and the unit "%" the result is "%.1f %%", which prints 12.34 as "12.3 %". An empty
  // unit text adds nothing, but the blank before it remains. `p` points into unitText, so that
  // string must not change during the loop.
  for (const char* p = unitText; *p != '\0'; ++p) {
    if (*p == '%') format += '%';
    format += *p;
  }
  return format;
}

// The value with the number format and, when the options want units, the
// unit of string `unit`.
Text& Num2(Text& text, const char* numberFormat, UINT unit, double value, const Options& info) {
  // FormatValue gets both forms, the one with the unit and the bare number, and the options decide
  // between them. Both must hold exactly one conversion, for a double. The temporary built by
  // FormatWithUnit lives until the call returns.
  return info.FormatValue(text, FormatWithUnit(numberFormat, unit), numberFormat, value);
}

// The same with a whole format of the string table (number and unit in
// one text; used as it stands, as the format check allows) and its export
// form.
Text& Num2Whole(Text& text, const char* exportFormat, UINT wholeFormat, const char* numberFormat, double value,
                const Options& info) {
  // The export form is fixed in the code, so it does not change with the user's language. Outside
  // export the string table's format replaces it; that text must contain its own conversion for a
  // double, and its '%' must not be doubled, or no number would be printed.
  Text format = exportFormat;
  if (!info.IsExport()) DbGen::LoadLibraryText(format, wholeFormat);
  return info.FormatValue(text, format, numberFormat, value);
}

// The number of decimals and the unit come from the shared Celsius format, so a change there
// reaches the temperatures of shots, temperature steps and material data together.
Text& Temp(Text& text, double value, const Options& info) {
  return info.FormatValue(text, DbGen::_GetTempCelsiusFormat(info), value);
}

// Export writes a fixed token that a reader can match in any language; otherwise the translated
// string is loaded. The tokens and the string ids are separate pairs, each with the true case
// first; swapping one pair alone would make display and export contradict each other.
Text& Bool(Text& text, bool flag, const char* trueToken, const char* falseToken, UINT trueId, UINT falseId,
           const Options& info) {
  if (info.IsExport()) {
    text = flag ? trueToken : falseToken;
    return text;
  }
  return DbGen::LoadLibraryText(text, flag ? trueId : falseId);
}

// Shared by the deleted and cloaked flags of a shot and the preamplification flag of a substep; a
// changed token changes the export of all three.
Text& YesNo(Text& text, bool flag, const Options& info) {
  return Bool(text, flag, "#^^Yes", "#^^No", IDS_YES, IDS_NO, info);
}

// The bound of a material-data table: the invalid-value text when unknown,
// the infinity text when both bounds are equal (the table holds for every
// temperature), else the temperature.
Text& TempBound(Text& text, double value, bool equalBounds, const char* infinityToken, UINT infinityId,
                const Options& info) {
  // The unknown test comes first: two bounds holding the same unknown marker compare equal and
  // would otherwise show as infinite.
  if (Util::IsValUnknown(value)) return info.FormatInvalidValue(text);
  // The caller compares the bounds exactly, without a tolerance, so 20.0 and 20.001 are an
  // ordinary range and show as two temperatures.
  if (equalBounds) {
    if (!info.IsExport()) return DbGen::LoadLibraryText(text, infinityId);
    text = infinityToken;
    return text;
  }
  return Temp(text, value, info);
}

}  // namespace

// _DLayer -------------------------------------------------------------------

Text& _DLayer::GetFmtVal_Thickness(Text& text, const Options& info) const {
  // Four decimals: 1.23456 shows as 1.2346, followed by the unit when units are wanted. The unit
  // id must stay the one GetFmtUnit_Thickness uses, as that text heads values shown without a
  // unit.
  return Num2(text, "%.4f", IDS_UNIT_MM, fThickness, info);
}
Text& _DLayer::GetFmtUnit_Thickness(Text& text) const { return Unit(text, IDS_UNIT_MM); }

// _DMatData -----------------------------------------------------------------

Text& _DMatData::GetFmtVal_Source(Text& text, const Options&) const { return Dash(text, strSource); }
// File name and path stay empty when unset, while the source shows dashes.
Text& _DMatData::GetFmtVal_FileName(Text& text, const Options&) const { return Plain(text, strFileName); }
Text& _DMatData::GetFmtVal_FilePath(Text& text, const Options&) const { return Plain(text, strFilePath); }
Text& _DMatData::GetFmtVal_DateTime(Text& text, const Options& info) const {
  return DbGen::_FmtVal_DateTime(dtDateTime, text, info);
}
// Both bounds are needed to format one: a table from 20 to 20 exports "#^^(-infin.)" here and
// "#^^(+infin.)" for the upper bound, while 20 to 300 gives two temperatures.
Text& _DMatData::GetFmtVal_MinTemp(Text& text, const Options& info) const {
  return TempBound(text, fMinTemp, fMinTemp == fMaxTemp, "#^^(-infin.)", IDS_MINUS_INFINITY, info);
}
Text& _DMatData::GetFmtVal_MaxTemp(Text& text, const Options& info) const {
  return TempBound(text, fMaxTemp, fMinTemp == fMaxTemp, "#^^(+infin.)", IDS_PLUS_INFINITY, info);
}
// The unit does not depend on the value, so it is returned even when the bound itself shows as
// infinite or invalid.
Text& _DMatData::GetFmtUnit_MinTemp(Text& text) const { return Unit(text, IDS_UNIT_CELSIUS); }
Text& _DMatData::GetFmtUnit_MaxTemp(Text& text) const { return Unit(text, IDS_UNIT_CELSIUS); }

// _DMaterial ----------------------------------------------------------------

Text& _DMaterial::GetFmtVal_Name(Text& text, const Options&) const { return Plain(text, strName); }
// Three decimals: 8.96 shows as 8.960.
Text& _DMaterial::GetFmtVal_RefTempDensity(Text& text, const Options& info) const {
  return Num2(text, "%.3f", IDS_UNIT_G_PER_CM3, fRefTempDensity, info);
}
Text& _DMaterial::GetFmtVal_ThExpNumber(Text& text, const Options& info) const {
  return Int(text, nThExpNumber, info);
}
// Static, as declared in the header, while the other GetFmtUnit functions are const members. It
// can be called without a record, and its address is a plain function pointer, not a pointer to
// member.
Text& _DMaterial::GetFmtUnit_RefTempDensity(Text& text) { return Unit(text, IDS_UNIT_G_PER_CM3); }

// _DMetaMm ------------------------------------------------------------------

Text& _DMetaMm::GetFmtVal_Name(Text& text, const Options&) const { return Plain(text, strName); }
Text& _DMetaMm::GetFmtVal_Remark(Text& text, const Options&) const { return Plain(text, strRemark); }
Text& _DMetaMm::GetFmtVal_DateTime(Text& text, const Options& info) const {
  // Makes the library's module state current until the function returns, so that resources looked
  // up while formatting the date are the library's, not the host's. It must stand before the call.
  AFX_MANAGE_STATE(DbGen::LibraryModuleState());
  return DbGen::_FmtVal_DateTime(dtDateTime, text, info);
}
// Shown as stored, without the shift by one that Index applies.
Text& _DMetaMm::GetFmtVal_LastMmentUsed(Text& text, const Options& info) const {
  return Int(text, nLastMmentUsed, info);
}

// _DMment -------------------------------------------------------------------

Text& _DMment::GetFmtVal_Identity(Text& text, const Options&) const { return Plain(text, strIdentity); }
Text& _DMment::GetFmtVal_OrigIdentity(Text& text, const Options&) const { return Plain(text, strOrigIdentity); }
// Since a value without a text leaves `text` alone, a caller that reuses one string for several
// fields should empty it first, or the previous field's text shows here.
Text& _DMment::GetFmtVal_OriginType(Text& text, const Options& info) const {
  return GetEnumString(text, nOriginType, info);
}
Text& _DMment::GetFmtVal_Operator(Text& text, const Options&) const { return Dash(text, strOperator); }
Text& _DMment::GetFmtVal_Customer(Text& text, const Options&) const { return Dash(text, strCustomer); }
Text& _DMment::GetFmtVal_Laboratory(Text& text, const Options&) const { return Dash(text, strLaboratory); }
Text& _DMment::GetFmtVal_Remark(Text& text, const Options&) const { return Dash(text, strRemark); }
Text& _DMment::GetFmtVal_TempCalibFilePath(Text& text, const Options&) const {
  return Dash(text, strTempCalibFilePath);
}
Text& _DMment::GetFmtVal_DateTime(Text& text, const Options& info) const {
  return DbGen::_FmtVal_DateTime(dtDateTime, text, info);
}
// The same rule as for the origin applies: an unnamed mode keeps what `text` held before.
Text& _DMment::GetFmtVal_MmentMode(Text& text, const Options& info) const {
  return GetEnumString(text, nMmentMode, info);
}
// The translated text on export too: this flag has no token.
Text& _DMment::GetFmtVal_Deleted(Text& text, const Options&) const {
  // The string ids differ from those of YesNo, so the wording can be translated separately. Code
  // that reads an export must not expect "#^^Yes" or "#^^No" for this flag.
  return DbGen::LoadLibraryText(text, bDeleted ? IDS_MMENT_YES : IDS_MMENT_NO);
}

// _DSample ------------------------------------------------------------------

Text& _DSample::GetFmtVal_Name(Text& text, const Options&) const { return Plain(text, strName); }
Text& _DSample::GetFmtVal_Material(Text& text, const Options&) const { return Dash(text, strMaterial); }
Text& _DSample::GetFmtVal_Coating(Text& text, const Options&) const { return Dash(text, strCoating); }
// The shapes have no texts.
Text& _DSample::GetFmtVal_ShapeType(Text& text, const Options&) const {
  // The fixed text overwrites whatever `text` held; nShapeType is not read.
  text = "???";
  return text;
}
// Length is shown with four decimals, the diameter and in-plane dimensions with three.
Text& _DSample::GetFmtVal_Length(Text& text, const Options& info) const {
  return Num2(text, "%.4f", IDS_UNIT_MM, fLength, info);
}
Text& _DSample::GetFmtVal_Diameter(Text& text, const Options& info) const {
  return Num2(text, "%.3f", IDS_UNIT_MM, fDiameter, info);
}
// Reads fDiameter because InPlane_Set stores its first dimension there. It is the same value
// GetFmtVal_Diameter shows, so the two formats should stay alike.
Text& _DSample::GetFmtVal_InPlaneD0(Text& text, const Options& info) const {
  return Num2(text, "%.3f", IDS_UNIT_MM, fDiameter, info);
}
// The second and third in-plane dimensions are fDim1 and fDim2, so the numbers in the names match
// from here on.
Text& _DSample::GetFmtVal_InPlaneD1(Text& text, const Options& info) const {
  return Num2(text, "%.3f", IDS_UNIT_MM, fDim1, info);
}
Text& _DSample::GetFmtVal_InPlaneD2(Text& text, const Options& info) const {
  return Num2(text, "%.3f", IDS_UNIT_MM, fDim2, info);
}
Text& _DSample::GetFmtUnit_Length(Text& text) const { return Unit(text, IDS_UNIT_MM); }
Text& _DSample::GetFmtUnit_Diameter(Text& text) const { return Unit(text, IDS_UNIT_MM); }

// _DShot --------------------------------------------------------------------

Text& _DShot::GetFmtVal_Temperature(Text& text, const Options& info) const {
  return Temp(text, fTemperature, info);
}
// The result is a diffusivity in mm^2/s, as its format says; the unit
// follows it (string 8081 says cm^2/s).
Text& _DShot::GetFmtVal_Result(Text& text, const Options& info) const {
  // For 12.34 the export form with its unit is "12.3 mm^2/s", and the bare number is "12.3".
  return Num2Whole(text, "%.1f mm^2/s", IDS_FMT_RESULT, "%.1f", fResult, info);
}
// Scientific notation keeps three significant digits whatever the size of the error: 0.01234 has
// the mantissa 1.23. No unit is involved, so a single format is enough.
Text& _DShot::GetFmtVal_Error(Text& text, const Options& info) const {
  return info.FormatValue(text, "%.2e", fError);
}
// Shows the stored name; nModel is neither read nor compared with it.
Text& _DShot::GetFmtVal_Model(Text& text, const Options&) const { return Plain(text, strModel); }
Text& _DShot::GetFmtVal_DateTime(Text& text, const Options& info) const {
  return DbGen::_FmtVal_DateTime(dtDateTime, text, info);
}
// A cleared flag means dynamic, so a default record reads as a dynamic shot.
Text& _DShot::GetFmtVal_Isothermal(Text& text, const Options& info) const {
  return Bool(text, bIsothermal, "#^^Isothermal", "#^^Dynamic", IDS_ISOTHERMAL, IDS_DYNAMIC, info);
}
Text& _DShot::GetFmtVal_Remark(Text& text, const Options&) const { return Dash(text, strRemark); }
Text& _DShot::GetFmtVal_ImportedFile(Text& text, const Options&) const { return Plain(text, strImportedFile); }
Text& _DShot::GetFmtVal_Deleted(Text& text, const Options& info) const { return YesNo(text, bDeleted, info); }
Text& _DShot::GetFmtVal_Cloaked(Text& text, const Options& info) const { return YesNo(text, bCloaked, info); }
// This duration is in milliseconds, while a substep's fAcqTime is in microseconds: 1.5 here
// corresponds to 1500 there.
Text& _DShot::GetFmtVal_AcqDuration(Text& text, const Options& info) const {
  return Num2(text, "%.1f", IDS_UNIT_MS, fAcqDuration, info);
}
Text& _DShot::GetFmtVal_NbResponsePoints(Text& text, const Options& info) const {
  return Int(text, nNbResponsePoints, info);
}
Text& _DShot::GetFmtUnit_Temperature(Text& text) const { return Unit(text, IDS_UNIT_CELSIUS); }
// GetFmtVal_Result takes its unit from its own whole formats, not from this string, so a change of
// unit has to be made in both places.
Text& _DShot::GetFmtUnit_Result(Text& text) const { return Unit(text, IDS_UNIT_MM2_PER_S); }
Text& _DShot::GetFmtUnit_AcqDuration(Text& text) const { return Unit(text, IDS_UNIT_MS); }

// _DSubStep -----------------------------------------------------------------

Text& _DSubStep::GetFmtVal_Index(Text& text, const Options& info) const { return Index(text, nIndex, info); }
Text& _DSubStep::GetFmtVal_Atmosphere(Text& text, const Options&) const { return Dash(text, strAtmosphere); }
Text& _DSubStep::GetFmtVal_GasFlowRate(Text& text, const Options& info) const {
  return Num2(text, "%.2f", IDS_UNIT_ML_PER_MIN, fGasFlowRate, info);
}
Text& _DSubStep::GetFmtVal_Pressure(Text& text, const Options& info) const {
  return Num2(text, "%.2f", IDS_UNIT_MBAR, fPressure, info);
}
Text& _DSubStep::GetFmtVal_LaserVoltage(Text& text, const Options& info) const {
  return Num2(text, "%.1f", IDS_UNIT_V, fLaserVoltage, info);
}
Text& _DSubStep::GetFmtVal_PulseDuration(Text& text, const Options& info) const {
  return Num2(text, "%.2f", IDS_UNIT_MS, fPulseDuration, info);
}
// Both formats are the same because the value has no unit: it looks alike whether or not the
// options ask for units.
Text& _DSubStep::GetFmtVal_IrisShutter(Text& text, const Options& info) const {
  return info.FormatValue(text, "%.1f", "%.1f", fIrisShutter);
}
Text& _DSubStep::GetFmtVal_Amplification(Text& text, const Options& info) const {
  return info.FormatValue(text, "%.1f", "%.1f", fAmplification);
}
Text& _DSubStep::GetFmtVal_PreAmplification(Text& text, const Options& info) const {
  return YesNo(text, bPreAmplification, info);
}
// Four decimals, against two for the pulse duration in the same unit, so a filter of 0.0125 ms is
// not rounded to 0.01.
Text& _DSubStep::GetFmtVal_AnalogFilter(Text& text, const Options& info) const {
  return Num2(text, "%.4f", IDS_UNIT_MS, fAnalogFilter, info);
}
// The export form spells the unit "us" in plain ASCII; the displayed one comes with the string
// table's whole format.
Text& _DSubStep::GetFmtVal_AcqTime(Text& text, const Options& info) const {
  return Num2Whole(text, "%.1f us", IDS_FMT_ACQ_TIME, "%.1f", fAcqTime, info);
}
Text& _DSubStep::GetFmtVal_NbShots(Text& text, const Options& info) const { return Int(text, nNbShots, info); }
Text& _DSubStep::GetFmtUnit_GasFlowRate(Text& text) const { return Unit(text, IDS_UNIT_ML_PER_MIN); }
Text& _DSubStep::GetFmtUnit_Pressure(Text& text) const { return Unit(text, IDS_UNIT_MBAR); }
Text& _DSubStep::GetFmtUnit_LaserVoltage(Text& text) const { return Unit(text, IDS_UNIT_V); }
Text& _DSubStep::GetFmtUnit_PulseDuration(Text& text) const { return Unit(text, IDS_UNIT_MS); }
Text& _DSubStep::GetFmtUnit_AnalogFilter(Text& text) const { return Unit(text, IDS_UNIT_MS); }
// Goes with the microseconds of GetFmtVal_AcqTime, whose own unit sits inside its whole formats
// and does not follow this id.
Text& _DSubStep::GetFmtUnit_AcqTime(Text& text) const { return Unit(text, IDS_UNIT_MICROSECONDS); }

// _DTempStep ----------------------------------------------------------------

Text& _DTempStep::GetFmtVal_Index(Text& text, const Options& info) const { return Index(text, nIndex, info); }
Text& _DTempStep::GetFmtVal_FinalTemperature(Text& text, const Options& info) const {
  return Temp(text, fFinalTemperature, info);
}
Text& _DTempStep::GetFmtVal_StartPulsesTemp(Text& text, const Options& info) const {
  return Temp(text, fStartPulsesTemp, info);
}
Text& _DTempStep::GetFmtVal_PulsesTempDistance(Text& text, const Options& info) const {
  return Temp(text, fPulsesTempDistance, info);
}
// One decimal: a rate of 10 shows as 10.0.
Text& _DTempStep::GetFmtVal_HeatingRate(Text& text, const Options& info) const {
  return Num2(text, "%.1f", IDS_UNIT_K_PER_MIN, fHeatingRate, info);
}
// The time between pulses is in minutes, as its value format says; the
// unit follows it (string 8094 says s).
Text& _DTempStep::GetFmtVal_PulsesTimeDistance(Text& text, const Options& info) const {
  return Num2(text, "%.2f", IDS_UNIT_MIN, fPulsesTimeDistance, info);
}
Text& _DTempStep::GetFmtUnit_FinalTemperature(Text& text) const { return Unit(text, IDS_UNIT_CELSIUS); }
Text& _DTempStep::GetFmtUnit_StartPulsesTemp(Text& text) const { return Unit(text, IDS_UNIT_CELSIUS); }
Text& _DTempStep::GetFmtUnit_PulsesTempDistance(Text& text) const { return Unit(text, IDS_UNIT_CELSIUS); }
Text& _DTempStep::GetFmtUnit_HeatingRate(Text& text) const { return Unit(text, IDS_UNIT_K_PER_MIN); }
// Has to name the same unit as GetFmtVal_PulsesTimeDistance, so that a column headed with it reads
// 0.5 as half a minute.
Text& _DTempStep::GetFmtUnit_PulsesTimeDistance(Text& text) const { return Unit(text, IDS_UNIT_MIN); }

}  // namespace Pyd
