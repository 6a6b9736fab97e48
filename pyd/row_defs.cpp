/*
 * Moves column values between the laser-flash row buffers and the records, with one pair of
 * functions per table. ExchangeData handles the links to other tables and then calls
 * ExchangeFields for the plain columns, so ExchangeFields also serves a record part that has no
 * links. The bFromRow flag goes unchanged to each helper, so one list of columns covers both
 * directions and the two cannot drift apart. Neither function touches the row's own key columns,
 * so the key has to be converted separately. A column added to a table needs a line here as well
 * as its member and binding in the header.
 */
#include "pyd/row_defs.h"

#include "dbgen/row_conv.h"

namespace RowDef_Pyd {

using namespace DbGen::RowConv;

// ---------------------------------------------------------------------------
// Layer

DBGEN_DEFINE_LAYER_ROW(Layer, Pyd::KLayer)

void Layer::ExchangeFields(Layer& row, Pyd::_DLayer& data, bool bFromRow) {
  Field(row.fThickness, data.fThickness, bFromRow);
  Field(row.fDim1, data.fDim1, bFromRow);
  Field(row.fDim2, data.fDim2, bFromRow);
  Field(row.fDim3, data.fDim3, bFromRow);
}

void Layer::ExchangeData(Layer& row, Pyd::DLayer& data, bool bFromRow) {
  // Row and record both keep a status beside the link's text, because the column may be NULL: a
  // layer need not name a material. The key columns IdSample and nIndex are not copied here.
  ExchangeLink(row.dwIdMaterialStatus, row.IdMaterial, data.dwIdMaterialStatus, data.IdMaterial, bFromRow);
  ExchangeFields(row, data, bFromRow);
}

// ---------------------------------------------------------------------------
// Material

DBGEN_DEFINE_ID_ROW(Material, Pyd::KMaterial)

void Material::ExchangeFields(Material& row, Pyd::_DMaterial& data, bool bFromRow) {
  Field(row.strName, data.strName, bFromRow);
  Field(row.fRefTempDensity, data.fRefTempDensity, bFromRow);
  // Copied as it stands; nothing here compares it with how many of the three thermal-expansion
  // links are set.
  Field(row.nThExpNumber, data.nThExpNumber, bFromRow);
}

void Material::ExchangeData(Material& row, Pyd::DMaterial& data, bool bFromRow) {
  // Each of the five links travels with its own status, so a material can have some of them and
  // lack the others.
  ExchangeLink(row.dwIdCpMatDataStatus, row.IdCpMatData, data.dwIdCpMatDataStatus, data.IdCpMatData, bFromRow);
  ExchangeLink(row.dwIdDensMatDataStatus, row.IdDensMatData, data.dwIdDensMatDataStatus, data.IdDensMatData,
               bFromRow);
  // The three thermal-expansion links differ only by their digit and share their types, so a
  // status paired with the wrong link would still compile. Keep the digit the same in all four
  // members of a call.
  ExchangeLink(row.dwIdThExpMatData0Status, row.IdThExpMatData0, data.dwIdThExpMatData0Status,
               data.IdThExpMatData0, bFromRow);
  ExchangeLink(row.dwIdThExpMatData1Status, row.IdThExpMatData1, data.dwIdThExpMatData1Status,
               data.IdThExpMatData1, bFromRow);
  ExchangeLink(row.dwIdThExpMatData2Status, row.IdThExpMatData2, data.dwIdThExpMatData2Status,
               data.IdThExpMatData2, bFromRow);
  ExchangeFields(row, data, bFromRow);
}

// ---------------------------------------------------------------------------
// Mment

DBGEN_DEFINE_ID_ROW(Mment, Pyd::KMment)

void Mment::ExchangeFields(Mment& row, Pyd::_DMment& data, bool bFromRow) {
  Field(row.nOriginType, data.nOriginType, bFromRow);
  // The columns from strIdentity to strDateTime have no Field line of their own; they pass through
  // this shared helper.
  MmentTexts(row, data, bFromRow);
  Field(row.nMmentMode, data.nMmentMode, bFromRow);
  Field(row.nSensorType, data.nSensorType, bFromRow);
  Field(row.nFurnaceType, data.nFurnaceType, bFromRow);
  Field(row.nSampleHolderType, data.nSampleHolderType, bFromRow);
  Field(row.nLaserType, data.nLaserType, bFromRow);
  Field(row.nCenterConeType, data.nCenterConeType, bFromRow);
  Field(row.nFurnaceTCType, data.nFurnaceTCType, bFromRow);
  Field(row.nSampleTCType, data.nSampleTCType, bFromRow);
  Field(row.bRecalculationNeeded, data.bRecalculationNeeded, bFromRow);
  Field(row.strOrigIdentity, data.strOrigIdentity, bFromRow);
  Field(row.bDeleted, data.bDeleted, bFromRow);
  Field(row.strTempCalibFilePath, data.strTempCalibFilePath, bFromRow);
}

void Mment::ExchangeData(Mment& row, Pyd::DMment& data, bool bFromRow) {
  // Only links held by the measurement itself appear here. Its temperature steps point back to it
  // through TempStep.IdMment, so converting a measurement does not involve them.
  ExchangeLink(row.dwIdSampleStatus, row.IdSample, data.dwIdSampleStatus, data.IdSample, bFromRow);
  ExchangeLink(row.dwIdMetaMmStatus, row.IdMetaMm, data.dwIdMetaMmStatus, data.IdMetaMm, bFromRow);
  ExchangeFields(row, data, bFromRow);
}

// ---------------------------------------------------------------------------
// Sample

DBGEN_DEFINE_ID_ROW(Sample, Pyd::KSample)

void Sample::ExchangeFields(Sample& row, Pyd::_DSample& data, bool bFromRow) {
  Field(row.strName, data.strName, bFromRow);
  Field(row.strMaterial, data.strMaterial, bFromRow);
  Field(row.strCoating, data.strCoating, bFromRow);
  Field(row.nShapeType, data.nShapeType, bFromRow);
  Field(row.fLength, data.fLength, bFromRow);
  Field(row.fDiameter, data.fDiameter, bFromRow);
  Field(row.fDim1, data.fDim1, bFromRow);
  Field(row.fDim2, data.fDim2, bFromRow);
  Field(row.fDim3, data.fDim3, bFromRow);
  Field(row.fDim4, data.fDim4, bFromRow);
  Field(row.fDim5, data.fDim5, bFromRow);
  Field(row.fDim6, data.fDim6, bFromRow);
}

// A sample row has no link column, so the plain fields are the whole record. Layers refer to their
// sample through their own key.
void Sample::ExchangeData(Sample& row, Pyd::DSample& data, bool bFromRow) { ExchangeFields(row, data, bFromRow); }

// ---------------------------------------------------------------------------
// Shot

DBGEN_DEFINE_ID_ROW(Shot, Pyd::KShot)

void Shot::ExchangeFields(Shot& row, Pyd::_DShot& data, bool bFromRow) {
  Field(row.fTemperature, data.fTemperature, bFromRow);
  Field(row.fResult, data.fResult, bFromRow);
  Field(row.fError, data.fError, bFromRow);
  // The model's number and its text are copied independently; nothing here makes them agree.
  Field(row.nModel, data.nModel, bFromRow);
  Field(row.strModel, data.strModel, bFromRow);
  // The record has a single date for two columns, a number and a text, so both columns go into one
  // call. A separate Field line for either would bypass that pairing.
  DateFields(row.dtDateTime, row.strDateTime, data.dtDateTime, bFromRow);
  Field(row.bIsothermal, data.bIsothermal, bFromRow);
  Field(row.strRemark, data.strRemark, bFromRow);
  Field(row.strImportedFile, data.strImportedFile, bFromRow);
  Field(row.bDeleted, data.bDeleted, bFromRow);
  Field(row.bCloaked, data.bCloaked, bFromRow);
  Field(row.nReductionFactor, data.nReductionFactor, bFromRow);
  Field(row.fAcqDuration, data.fAcqDuration, bFromRow);
  Field(row.nNbResponsePoints, data.nNbResponsePoints, bFromRow);
}

void Shot::ExchangeData(Shot& row, Pyd::DShot& data, bool bFromRow) {
  ExchangeLink(row.dwIdSubStepStatus, row.IdSubStep, data.dwIdSubStepStatus, data.IdSubStep, bFromRow);
  ExchangeFields(row, data, bFromRow);
}

// ---------------------------------------------------------------------------
// SubStep

DBGEN_DEFINE_ID_ROW(SubStep, Pyd::KSubStep)

void SubStep::ExchangeFields(SubStep& row, Pyd::_DSubStep& data, bool bFromRow) {
  // An ordinary field here, unlike Layer.nIndex, which is part of the key and is therefore left
  // out of the layer's exchange.
  Field(row.nIndex, data.nIndex, bFromRow);
  Field(row.strAtmosphere, data.strAtmosphere, bFromRow);
  Field(row.fGasFlowRate, data.fGasFlowRate, bFromRow);
  Field(row.fPressure, data.fPressure, bFromRow);
  Field(row.fLaserVoltage, data.fLaserVoltage, bFromRow);
  Field(row.fPulseDuration, data.fPulseDuration, bFromRow);
  Field(row.fIrisShutter, data.fIrisShutter, bFromRow);
  Field(row.fAmplification, data.fAmplification, bFromRow);
  Field(row.bPreAmplification, data.bPreAmplification, bFromRow);
  Field(row.fAnalogFilter, data.fAnalogFilter, bFromRow);
  Field(row.fAcqTime, data.fAcqTime, bFromRow);
  Field(row.nNbShots, data.nNbShots, bFromRow);
}

void SubStep::ExchangeData(SubStep& row, Pyd::DSubStep& data, bool bFromRow) {
  // ExchangeId takes no status, as neither side passes one for this parent id. Giving the column a
  // status would mean changing the binding, the row member and this call together.
  ExchangeId(row.IdTempStep, data.IdTempStep, bFromRow);
  ExchangeFields(row, data, bFromRow);
}

// ---------------------------------------------------------------------------
// TempStep

DBGEN_DEFINE_ID_ROW(TempStep, Pyd::KTempStep)

void TempStep::ExchangeFields(TempStep& row, Pyd::_DTempStep& data, bool bFromRow) {
  Field(row.nIndex, data.nIndex, bFromRow);
  Field(row.fFinalTemperature, data.fFinalTemperature, bFromRow);
  Field(row.fHeatingRate, data.fHeatingRate, bFromRow);
  Field(row.fStartPulsesTemp, data.fStartPulsesTemp, bFromRow);
  Field(row.fPulsesTimeDistance, data.fPulsesTimeDistance, bFromRow);
  Field(row.fPulsesTempDistance, data.fPulsesTempDistance, bFromRow);
}

void TempStep::ExchangeData(TempStep& row, Pyd::DTempStep& data, bool bFromRow) {
  // The parent id is exchanged without a status, in the same way as SubStep.IdTempStep.
  ExchangeId(row.IdMment, data.IdMment, bFromRow);
  ExchangeFields(row, data, bFromRow);
}

}  // namespace RowDef_Pyd
