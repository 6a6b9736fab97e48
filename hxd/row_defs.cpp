/*
 * Moves values between the row buffers of the hot-wire tables and their records, in either
 * direction. ExchangeFields covers the value columns of a _D record, ExchangeData the links of the
 * derived D record. Where a table has value columns, ExchangeData then calls ExchangeFields on the
 * same object, so one call converts links and fields together. bFromRow sets the direction for the
 * whole call: true reads the row into the record, false writes the record into the row. Key
 * columns appear in neither conversion; they belong to the K type that each row macro receives.
 */
#include "hxd/row_defs.h"

#include "dbgen/row_conv.h"

namespace RowDef_Hxd {

using namespace DbGen::RowConv;

// ---------------------------------------------------------------------------
// Layer

DBGEN_DEFINE_LAYER_ROW(Layer, Hxd::KLayer)

void Layer::ExchangeFields(Layer&, Hxd::_DLayer&, bool) {}

// The material link is a layer's only column outside the key, so no ExchangeFields call follows.
// IdSample and nIndex stay untouched here; a row about to be written needs them set separately.
void Layer::ExchangeData(Layer& row, Hxd::DLayer& data, bool bFromRow) {
  ExchangeLink(row.dwIdMaterialStatus, row.IdMaterial, data.dwIdMaterialStatus, data.IdMaterial, bFromRow);
}

// ---------------------------------------------------------------------------
// Material

DBGEN_DEFINE_ID_ROW(Material, Hxd::KMaterial)

void Material::ExchangeFields(Material& row, Hxd::_DMaterial& data, bool bFromRow) {
  // Nothing checks these lists for completeness: a new column without its line here still binds,
  // but its value does not pass between row and record. Both parameters are non-const references
  // because either may be the target.
  Field(row.strName, data.strName, bFromRow);
  Field(row.fDensity, data.fDensity, bFromRow);
  Field(row.fRefTemperature, data.fRefTemperature, bFromRow);
  Field(row.fReserved1, data.fReserved1, bFromRow);
  Field(row.fReserved2, data.fReserved2, bFromRow);
  Field(row.fReserved3, data.fReserved3, bFromRow);
}

// Each link travels as a pair of status word and identifier, because it may be NULL. Mixing the
// status of one link with the identifier of the other would still compile, since the types are the
// same.
void Material::ExchangeData(Material& row, Hxd::DMaterial& data, bool bFromRow) {
  ExchangeLink(row.dwIdThExpMatDataStatus, row.IdThExpMatData, data.dwIdThExpMatDataStatus, data.IdThExpMatData,
               bFromRow);
  ExchangeLink(row.dwIdSpecResistMatDataStatus, row.IdSpecResistMatData, data.dwIdSpecResistMatDataStatus,
               data.IdSpecResistMatData, bFromRow);
  ExchangeFields(row, data, bFromRow);
}

// ---------------------------------------------------------------------------
// Mment

DBGEN_DEFINE_ID_ROW(Mment, Hxd::KMment)

void Mment::ExchangeFields(Mment& row, Hxd::_DMment& data, bool bFromRow) {
  // Handles the members declared through DBGEN_MMENT_TEXT_FIELDS, columns 2 to 8; the lines below
  // start at column 10, after the sample link.
  MmentTexts(row, data, bFromRow);
  Field(row.fEmergencyTemp, data.fEmergencyTemp, bFromRow);
  // The row holds a VARIANT_BOOL, 16 bits with -1 for true, and the record a C++ bool, so this
  // converts and does not just copy.
  Field(row.bKeepTempAfterFinish, data.bKeepTempAfterFinish, bFromRow);
  Field(row.fFurnaceXp, data.fFurnaceXp, bFromRow);
  Field(row.fSampleXp, data.fSampleXp, bFromRow);
  Field(row.fFurnaceTn, data.fFurnaceTn, bFromRow);
  Field(row.fSampleTn, data.fSampleTn, bFromRow);
  Field(row.fHotWireDistance, data.fHotWireDistance, bFromRow);
  Field(row.fHotWireDiameter, data.fHotWireDiameter, bFromRow);
  Field(row.fHotWireCrossSection, data.fHotWireCrossSection, bFromRow);
  Field(row.fHotWireLength, data.fHotWireLength, bFromRow);
  Field(row.nController, data.nController, bFromRow);
  Field(row.nFurnace, data.nFurnace, bFromRow);
  Field(row.nFurnaceTC, data.nFurnaceTC, bFromRow);
  Field(row.nSampleHolder, data.nSampleHolder, bFromRow);
  Field(row.nSampleTC, data.nSampleTC, bFromRow);
  Field(row.nTempLimitDevice, data.nTempLimitDevice, bFromRow);
  Field(row.bRecalculationNeeded, data.bRecalculationNeeded, bFromRow);
  Field(row.bDeleted, data.bDeleted, bFromRow);
  Field(row.bMmentInProgress, data.bMmentInProgress, bFromRow);
  // From here to nMmentMode the record side is 32 bits wide and the row side a SHORT, so only
  // -32768 to 32767 fits the column. The six short members above match their columns in width.
  Field(row.nOriginType, data.nOriginType, bFromRow);
  Field(row.nInstrumentType, data.nInstrumentType, bFromRow);
  Field(row.nInstrumentSubtype, data.nInstrumentSubtype, bFromRow);
  Field(row.nMmentMode, data.nMmentMode, bFromRow);
  Field(row.fReserved1, data.fReserved1, bFromRow);
  Field(row.fReserved2, data.fReserved2, bFromRow);
  Field(row.fReserved3, data.fReserved3, bFromRow);
}

void Mment::ExchangeData(Mment& row, Hxd::DMment& data, bool bFromRow) {
  ExchangeLink(row.dwIdSampleStatus, row.IdSample, data.dwIdSampleStatus, data.IdSample, bFromRow);
  ExchangeLink(row.dwIdHotWireMaterialStatus, row.IdHotWireMaterial, data.dwIdHotWireMaterialStatus,
               data.IdHotWireMaterial, bFromRow);
  ExchangeLink(row.dwIdMetaMmStatus, row.IdMetaMm, data.dwIdMetaMmStatus, data.IdMetaMm, bFromRow);
  ExchangeFields(row, data, bFromRow);
}

// ---------------------------------------------------------------------------
// Sample

DBGEN_DEFINE_ID_ROW(Sample, Hxd::KSample)

void Sample::ExchangeFields(Sample& row, Hxd::_DSample& data, bool bFromRow) {
  Field(row.strName, data.strName, bFromRow);
  Field(row.strPreparation, data.strPreparation, bFromRow);
  Field(row.strArrangement, data.strArrangement, bFromRow);
  Field(row.fLength, data.fLength, bFromRow);
  Field(row.fWidth, data.fWidth, bFromRow);
  Field(row.fHeight, data.fHeight, bFromRow);
  Field(row.fReserved1, data.fReserved1, bFromRow);
  Field(row.fReserved2, data.fReserved2, bFromRow);
  Field(row.fReserved3, data.fReserved3, bFromRow);
}

// A sample row has no link column, so the fields are all there is to convert.
void Sample::ExchangeData(Sample& row, Hxd::DSample& data, bool bFromRow) { ExchangeFields(row, data, bFromRow); }

// ---------------------------------------------------------------------------
// Shot

DBGEN_DEFINE_ID_ROW(Shot, Hxd::KShot)

void Shot::ExchangeFields(Shot& row, Hxd::_DShot& data, bool bFromRow) {
  Field(row.fAvgTemp, data.fAvgTemp, bFromRow);
  Field(row.fTempDiffProgrammed, data.fTempDiffProgrammed, bFromRow);
  Field(row.fTempStabilityProgrammed, data.fTempStabilityProgrammed, bFromRow);
  Field(row.fDtaProgrammed, data.fDtaProgrammed, bFromRow);
  Field(row.fDtaStabilityProgrammed, data.fDtaStabilityProgrammed, bFromRow);
  Field(row.fTempDiffMeasured, data.fTempDiffMeasured, bFromRow);
  Field(row.fTempStabilityMeasured, data.fTempStabilityMeasured, bFromRow);
  Field(row.fDtaMeasured, data.fDtaMeasured, bFromRow);
  Field(row.fDtaStabilityMeasured, data.fDtaStabilityMeasured, bFromRow);
  Field(row.bHotWireClipped, data.bHotWireClipped, bFromRow);
  Field(row.fAvgHotWirePowerBaseline, data.fAvgHotWirePowerBaseline, bFromRow);
  Field(row.fAvgDtaBaseline, data.fAvgDtaBaseline, bFromRow);
  Field(row.fAvgHotWirePower, data.fAvgHotWirePower, bFromRow);
  // One record date serves two row members, the double and its text. A COleDateTime counts days
  // from 30 December 1899: 2.25 is 1 January 1900, 06:00.
  DateFields(row.dtDateTime, row.strDateTime, data.dtDateTime, bFromRow);
  Field(row.strRemark, data.strRemark, bFromRow);
  Field(row.bDeleted, data.bDeleted, bFromRow);
  Field(row.bHidden, data.bHidden, bFromRow);
  Field(row.fAcqDuration, data.fAcqDuration, bFromRow);
  // With the low 16 bits kept, 40000 points land in the SHORT as 40000 - 65536 = -25536; 32767 is
  // the highest count the column can hold.
  Field(row.nAcqPoints, data.nAcqPoints, bFromRow);
  Field(row.fReserved1, data.fReserved1, bFromRow);
  Field(row.fReserved2, data.fReserved2, bFromRow);
  Field(row.fReserved3, data.fReserved3, bFromRow);
}

void Shot::ExchangeData(Shot& row, Hxd::DShot& data, bool bFromRow) {
  ExchangeLink(row.dwIdSubStepStatus, row.IdSubStep, data.dwIdSubStepStatus, data.IdSubStep, bFromRow);
  ExchangeFields(row, data, bFromRow);
}

// ---------------------------------------------------------------------------
// SubStep

DBGEN_DEFINE_ID_ROW(SubStep, Hxd::KSubStep)

void SubStep::ExchangeFields(SubStep& row, Hxd::_DSubStep& data, bool bFromRow) {
  Field(row.nIndex, data.nIndex, bFromRow);
  Field(row.fReserved1, data.fReserved1, bFromRow);
  Field(row.fReserved2, data.fReserved2, bFromRow);
  Field(row.fReserved3, data.fReserved3, bFromRow);
}

void SubStep::ExchangeData(SubStep& row, Hxd::DSubStep& data, bool bFromRow) {
  // The row has no status member for this parent, so it goes through ExchangeId and cannot express
  // NULL. TempStep treats IdMment the same way, while a shot's IdSubStep is a nullable link.
  ExchangeId(row.IdTempStep, data.IdTempStep, bFromRow);
  ExchangeFields(row, data, bFromRow);
}

// ---------------------------------------------------------------------------
// TempStep

DBGEN_DEFINE_ID_ROW(TempStep, Hxd::KTempStep)

void TempStep::ExchangeFields(TempStep& row, Hxd::_DTempStep& data, bool bFromRow) {
  Field(row.nIndex, data.nIndex, bFromRow);
  Field(row.fFinalTemp, data.fFinalTemp, bFromRow);
  Field(row.fHeatingRate, data.fHeatingRate, bFromRow);
  Field(row.fHotWirePower, data.fHotWirePower, bFromRow);
  Field(row.fTempDiffThreshold, data.fTempDiffThreshold, bFromRow);
  Field(row.fDtaThreshold, data.fDtaThreshold, bFromRow);
  Field(row.fReserved1, data.fReserved1, bFromRow);
  Field(row.fReserved2, data.fReserved2, bFromRow);
  Field(row.fReserved3, data.fReserved3, bFromRow);
}

void TempStep::ExchangeData(TempStep& row, Hxd::DTempStep& data, bool bFromRow) {
  ExchangeId(row.IdMment, data.IdMment, bFromRow);
  ExchangeFields(row, data, bFromRow);
}

}  // namespace RowDef_Hxd
