#include "pyd/row_defs.h"

#include <cstring>

namespace RowDef_Pyd {
namespace {

constexpr const char* kDateTextFormat = "%d.%m.%Y %H:%M:%S";

// Text into a column of N bytes: at most N - 1 characters, the rest of the
// column NUL.
template <std::size_t N>
void PutText(char (&column)[N], const char* text) {
  const std::size_t length = strnlen(text, N - 1);
  std::memcpy(column, text, length);
  std::memset(column + length, 0, N - length);
}

// The column's characters up to its NUL; a column that a reader filled to
// the brim without one ends at its width.
template <std::size_t N>
void GetText(const char (&column)[N], Aux::CStringEx& text) {
  text = CString(column, static_cast<int>(strnlen(column, N)));
}

// The key condition's copy of an identifier: its text, NUL-filled, at most
// 40 characters.
void PutKeyId(char (&column)[41], const CAuxUUID& id) { PutText(column, id.GetString()); }

// An identifier writes its text and NUL into a 41-byte column.
void PutId(char (&column)[41], const CAuxUUID& id) { id.Get(column); }

CAuxUUID GetId(const char (&column)[41]) {
  if (column[40] == '\0') return CAuxUUID(column);
  char text[41];
  std::memcpy(text, column, 40);
  text[40] = '\0';
  return CAuxUUID(text);
}

// int and enumeration fields travel through smallint columns: their low
// 16 bits go in, and the column comes back sign-extended.
template <class T>
void PutShort(SHORT& column, T value) {
  column = static_cast<SHORT>(static_cast<USHORT>(static_cast<std::uint32_t>(value)));
}

template <class T>
void GetShort(SHORT column, T& value) {
  value = static_cast<T>(static_cast<int>(column));
}

// A bool is stored as 1 or 0, and any non-zero column reads as true.
void PutBool(VARIANT_BOOL& column, bool value) { column = value ? 1 : 0; }
bool GetBool(VARIANT_BOOL column) { return column != 0; }

// The date's value goes in whatever its status; it comes back valid.
void PutDate(double& column, const COleDateTime& date) { column = date.m_dt; }
void GetDate(double column, COleDateTime& date) {
  date.m_dt = column;
  date.m_status = COleDateTime::valid;
}

// The date as text, written beside the date and never read back.
void PutDateText(char (&column)[41], const COleDateTime& date) {
  PutText(column, date.Format(kDateTextFormat));
}

// A nullable link: its status word and its identifier's text. A NULL
// column delivers no text (the provider leaves the buffer as it was, which
// in a row set read row by row is the previous row's identifier), so a NULL
// link reads as the unknown identifier.
void PutLink(DBSTATUS& status, char (&column)[41], DWORD dwStatus, const CAuxUUID& id) {
  status = dwStatus;
  PutId(column, id);
}
void GetLink(DBSTATUS status, const char (&column)[41], DWORD& dwStatus, CAuxUUID& id) {
  dwStatus = status;
  if (status == DBSTATUS_S_ISNULL)
    id.SetUnknown();
  else
    id = GetId(column);
}

template <class R>
void ZeroRow(R* row) {
  std::memset(static_cast<void*>(row), 0, sizeof(R));
}

}  // namespace

// ---------------------------------------------------------------------------
// Layer

Layer::Layer() { ZeroRow(this); }

bool Layer::GetKeyCondition(DbGen::CRowSet<Layer>& rs, const Pyd::KLayer& key, Aux::CStringEx& condition) {
  condition = "IdSample=? AND nIndex=?";
  PutKeyId(rs.IdSample, key.IdSample);
  PutShort(rs.nIndex, key.nIndex);
  return true;
}

void Layer::ExchangeKey(Layer& row, Pyd::KLayer& key, bool bFromRow) {
  if (bFromRow) {
    key.IdSample = GetId(row.IdSample);
    GetShort(row.nIndex, key.nIndex);
  } else {
    PutId(row.IdSample, key.IdSample);
    PutShort(row.nIndex, key.nIndex);
  }
}

void Layer::ExchangeFields(Layer& row, Pyd::_DLayer& data, bool bFromRow) {
  if (bFromRow) {
    data.fThickness = row.fThickness;
    data.fDim1 = row.fDim1;
    data.fDim2 = row.fDim2;
    data.fDim3 = row.fDim3;
  } else {
    row.fThickness = data.fThickness;
    row.fDim1 = data.fDim1;
    row.fDim2 = data.fDim2;
    row.fDim3 = data.fDim3;
  }
}

void Layer::ExchangeData(Layer& row, Pyd::DLayer& data, bool bFromRow) {
  if (bFromRow)
    GetLink(row.dwIdMaterialStatus, row.IdMaterial, data.dwIdMaterialStatus, data.IdMaterial);
  else
    PutLink(row.dwIdMaterialStatus, row.IdMaterial, data.dwIdMaterialStatus, data.IdMaterial);
  ExchangeFields(row, data, bFromRow);
}

// ---------------------------------------------------------------------------
// MatData

MatData::MatData() { ZeroRow(this); }

bool MatData::GetKeyCondition(DbGen::CRowSet<MatData>& rs, const Pyd::KMatData& key, Aux::CStringEx& condition) {
  condition = "Id=?";
  PutKeyId(rs.Id, key.Id);
  return true;
}

void MatData::ExchangeKey(MatData& row, Pyd::KMatData& key, bool bFromRow) {
  if (bFromRow)
    key.Id = GetId(row.Id);
  else
    PutId(row.Id, key.Id);
}

void MatData::ExchangeFields(MatData& row, Pyd::_DMatData& data, bool bFromRow) {
  if (bFromRow) {
    GetShort(row.nType, data.nType);
    GetText(row.strSource, data.strSource);
    GetText(row.strFileName, data.strFileName);
    GetText(row.strFilePath, data.strFilePath);
    GetDate(row.dtDateTime, data.dtDateTime);
    data.fMinTemp = row.fMinTemp;
    data.fMaxTemp = row.fMaxTemp;
  } else {
    PutShort(row.nType, data.nType);
    PutText(row.strSource, data.strSource);
    PutText(row.strFileName, data.strFileName);
    PutText(row.strFilePath, data.strFilePath);
    PutDate(row.dtDateTime, data.dtDateTime);
    PutDateText(row.strDateTime, data.dtDateTime);
    row.fMinTemp = data.fMinTemp;
    row.fMaxTemp = data.fMaxTemp;
  }
}

void MatData::ExchangeData(MatData& row, Pyd::DMatData& data, bool bFromRow) { ExchangeFields(row, data, bFromRow); }

// ---------------------------------------------------------------------------
// MatDataPoints

MatDataPoints::MatDataPoints() { ZeroRow(this); }

bool MatDataPoints::GetKeyCondition(DbGen::CRowSet<MatDataPoints>& rs, const Pyd::KMatDataPoints& key,
                                    Aux::CStringEx& condition) {
  condition = "IdMatData=?";
  PutKeyId(rs.IdMatData, key.IdMatData);
  return true;
}

void MatDataPoints::ExchangeKey(MatDataPoints& row, Pyd::KMatDataPoints& key, bool bFromRow) {
  if (bFromRow)
    key.IdMatData = GetId(row.IdMatData);
  else
    PutId(row.IdMatData, key.IdMatData);
}

void MatDataPoints::ExchangeData(MatDataPoints& row, Pyd::DMatDataPoints& data, bool bFromRow) {
  DbGen::_ExchangeBlob(row, data, bFromRow, 16);
}

void MatDataPoints::ReleaseBlob(DbGen::CRowSet<MatDataPoints>& rs, bool bAfterRead) {
  DbGen::_ReleaseBlob(rs, bAfterRead);
}

// ---------------------------------------------------------------------------
// Material

Material::Material() { ZeroRow(this); }

bool Material::GetKeyCondition(DbGen::CRowSet<Material>& rs, const Pyd::KMaterial& key, Aux::CStringEx& condition) {
  condition = "Id=?";
  PutKeyId(rs.Id, key.Id);
  return true;
}

void Material::ExchangeKey(Material& row, Pyd::KMaterial& key, bool bFromRow) {
  if (bFromRow)
    key.Id = GetId(row.Id);
  else
    PutId(row.Id, key.Id);
}

void Material::ExchangeFields(Material& row, Pyd::_DMaterial& data, bool bFromRow) {
  if (bFromRow) {
    GetText(row.strName, data.strName);
    data.fRefTempDensity = row.fRefTempDensity;
    GetShort(row.nThExpNumber, data.nThExpNumber);
  } else {
    PutText(row.strName, data.strName);
    row.fRefTempDensity = data.fRefTempDensity;
    PutShort(row.nThExpNumber, data.nThExpNumber);
  }
}

void Material::ExchangeData(Material& row, Pyd::DMaterial& data, bool bFromRow) {
  if (bFromRow) {
    GetLink(row.dwIdCpMatDataStatus, row.IdCpMatData, data.dwIdCpMatDataStatus, data.IdCpMatData);
    GetLink(row.dwIdDensMatDataStatus, row.IdDensMatData, data.dwIdDensMatDataStatus, data.IdDensMatData);
    GetLink(row.dwIdThExpMatData0Status, row.IdThExpMatData0, data.dwIdThExpMatData0Status, data.IdThExpMatData0);
    GetLink(row.dwIdThExpMatData1Status, row.IdThExpMatData1, data.dwIdThExpMatData1Status, data.IdThExpMatData1);
    GetLink(row.dwIdThExpMatData2Status, row.IdThExpMatData2, data.dwIdThExpMatData2Status, data.IdThExpMatData2);
  } else {
    PutLink(row.dwIdCpMatDataStatus, row.IdCpMatData, data.dwIdCpMatDataStatus, data.IdCpMatData);
    PutLink(row.dwIdDensMatDataStatus, row.IdDensMatData, data.dwIdDensMatDataStatus, data.IdDensMatData);
    PutLink(row.dwIdThExpMatData0Status, row.IdThExpMatData0, data.dwIdThExpMatData0Status, data.IdThExpMatData0);
    PutLink(row.dwIdThExpMatData1Status, row.IdThExpMatData1, data.dwIdThExpMatData1Status, data.IdThExpMatData1);
    PutLink(row.dwIdThExpMatData2Status, row.IdThExpMatData2, data.dwIdThExpMatData2Status, data.IdThExpMatData2);
  }
  ExchangeFields(row, data, bFromRow);
}

// ---------------------------------------------------------------------------
// MetaMm

MetaMm::MetaMm() { ZeroRow(this); }

bool MetaMm::GetKeyCondition(DbGen::CRowSet<MetaMm>& rs, const Pyd::KMetaMm& key, Aux::CStringEx& condition) {
  condition = "Id=?";
  PutKeyId(rs.Id, key.Id);
  return true;
}

void MetaMm::ExchangeKey(MetaMm& row, Pyd::KMetaMm& key, bool bFromRow) {
  if (bFromRow)
    key.Id = GetId(row.Id);
  else
    PutId(row.Id, key.Id);
}

void MetaMm::ExchangeFields(MetaMm& row, Pyd::_DMetaMm& data, bool bFromRow) {
  if (bFromRow) {
    GetText(row.strName, data.strName);
    GetText(row.strRemark, data.strRemark);
    GetDate(row.dtDateTime, data.dtDateTime);
    GetShort(row.nLastMmentUsed, data.nLastMmentUsed);
  } else {
    PutText(row.strName, data.strName);
    PutText(row.strRemark, data.strRemark);
    PutDate(row.dtDateTime, data.dtDateTime);
    PutDateText(row.strDateTime, data.dtDateTime);
    PutShort(row.nLastMmentUsed, data.nLastMmentUsed);
  }
}

void MetaMm::ExchangeData(MetaMm& row, Pyd::DMetaMm& data, bool bFromRow) { ExchangeFields(row, data, bFromRow); }

// ---------------------------------------------------------------------------
// Mment

Mment::Mment() { ZeroRow(this); }

bool Mment::GetKeyCondition(DbGen::CRowSet<Mment>& rs, const Pyd::KMment& key, Aux::CStringEx& condition) {
  condition = "Id=?";
  PutKeyId(rs.Id, key.Id);
  return true;
}

void Mment::ExchangeKey(Mment& row, Pyd::KMment& key, bool bFromRow) {
  if (bFromRow)
    key.Id = GetId(row.Id);
  else
    PutId(row.Id, key.Id);
}

void Mment::ExchangeFields(Mment& row, Pyd::_DMment& data, bool bFromRow) {
  if (bFromRow) {
    GetShort(row.nOriginType, data.nOriginType);
    GetText(row.strIdentity, data.strIdentity);
    GetText(row.strOperator, data.strOperator);
    GetText(row.strCustomer, data.strCustomer);
    GetText(row.strLaboratory, data.strLaboratory);
    GetText(row.strRemark, data.strRemark);
    GetDate(row.dtDateTime, data.dtDateTime);
    GetShort(row.nMmentMode, data.nMmentMode);
    data.nSensorType = row.nSensorType;
    data.nFurnaceType = row.nFurnaceType;
    data.nSampleHolderType = row.nSampleHolderType;
    data.nLaserType = row.nLaserType;
    data.nCenterConeType = row.nCenterConeType;
    data.nFurnaceTCType = row.nFurnaceTCType;
    data.nSampleTCType = row.nSampleTCType;
    data.bRecalculationNeeded = GetBool(row.bRecalculationNeeded);
    GetText(row.strOrigIdentity, data.strOrigIdentity);
    data.bDeleted = GetBool(row.bDeleted);
    GetText(row.strTempCalibFilePath, data.strTempCalibFilePath);
  } else {
    PutShort(row.nOriginType, data.nOriginType);
    PutText(row.strIdentity, data.strIdentity);
    PutText(row.strOperator, data.strOperator);
    PutText(row.strCustomer, data.strCustomer);
    PutText(row.strLaboratory, data.strLaboratory);
    PutText(row.strRemark, data.strRemark);
    PutDate(row.dtDateTime, data.dtDateTime);
    PutDateText(row.strDateTime, data.dtDateTime);
    PutShort(row.nMmentMode, data.nMmentMode);
    row.nSensorType = data.nSensorType;
    row.nFurnaceType = data.nFurnaceType;
    row.nSampleHolderType = data.nSampleHolderType;
    row.nLaserType = data.nLaserType;
    row.nCenterConeType = data.nCenterConeType;
    row.nFurnaceTCType = data.nFurnaceTCType;
    row.nSampleTCType = data.nSampleTCType;
    PutBool(row.bRecalculationNeeded, data.bRecalculationNeeded);
    PutText(row.strOrigIdentity, data.strOrigIdentity);
    PutBool(row.bDeleted, data.bDeleted);
    PutText(row.strTempCalibFilePath, data.strTempCalibFilePath);
  }
}

void Mment::ExchangeData(Mment& row, Pyd::DMment& data, bool bFromRow) {
  if (bFromRow) {
    GetLink(row.dwIdSampleStatus, row.IdSample, data.dwIdSampleStatus, data.IdSample);
    GetLink(row.dwIdMetaMmStatus, row.IdMetaMm, data.dwIdMetaMmStatus, data.IdMetaMm);
  } else {
    PutLink(row.dwIdSampleStatus, row.IdSample, data.dwIdSampleStatus, data.IdSample);
    PutLink(row.dwIdMetaMmStatus, row.IdMetaMm, data.dwIdMetaMmStatus, data.IdMetaMm);
  }
  ExchangeFields(row, data, bFromRow);
}

// ---------------------------------------------------------------------------
// KroPyxDbVersion

KroPyxDbVersion::KroPyxDbVersion() { ZeroRow(this); }

bool KroPyxDbVersion::GetKeyCondition(DbGen::CRowSet<KroPyxDbVersion>& rs, const Pyd::KKroPyxDbVersion& key,
                                      Aux::CStringEx& condition) {
  condition = "Id=?";
  PutKeyId(rs.Id, key.Id);
  return true;
}

void KroPyxDbVersion::ExchangeKey(KroPyxDbVersion& row, Pyd::KKroPyxDbVersion& key, bool bFromRow) {
  if (bFromRow)
    key.Id = GetId(row.Id);
  else
    PutId(row.Id, key.Id);
}

void KroPyxDbVersion::ExchangeFields(KroPyxDbVersion& row, Pyd::_DKroPyxDbVersion& data, bool bFromRow) {
  if (bFromRow) {
    data.nVersion = row.nVersion;
    GetDate(row.dtDateTime, data.dtDateTime);
  } else {
    row.nVersion = data.nVersion;
    PutDate(row.dtDateTime, data.dtDateTime);
    PutDateText(row.strDateTime, data.dtDateTime);
  }
}

void KroPyxDbVersion::ExchangeData(KroPyxDbVersion& row, Pyd::DKroPyxDbVersion& data, bool bFromRow) {
  ExchangeFields(row, data, bFromRow);
}

// ---------------------------------------------------------------------------
// ResultSet

ResultSet::ResultSet() { ZeroRow(this); }

bool ResultSet::GetKeyCondition(DbGen::CRowSet<ResultSet>& rs, const Pyd::KResultSet& key,
                                Aux::CStringEx& condition) {
  condition = "IdShot=?";
  PutKeyId(rs.IdShot, key.IdShot);
  return true;
}

void ResultSet::ExchangeKey(ResultSet& row, Pyd::KResultSet& key, bool bFromRow) {
  if (bFromRow)
    key.IdShot = GetId(row.IdShot);
  else
    PutId(row.IdShot, key.IdShot);
}

void ResultSet::ExchangeFields(ResultSet& row, Pyd::_DResultSet& data, bool bFromRow) {
  DbGen::_ExchangeBlob(row, data.blobData, bFromRow, 1);
  if (bFromRow)
    GetText(row.strVersion, data.strVersion);
  else
    PutText(row.strVersion, data.strVersion);
}

void ResultSet::ExchangeData(ResultSet& row, Pyd::DResultSet& data, bool bFromRow) {
  ExchangeFields(row, data, bFromRow);
}

void ResultSet::ReleaseBlob(DbGen::CRowSet<ResultSet>& rs, bool bAfterRead) { DbGen::_ReleaseBlob(rs, bAfterRead); }

// ---------------------------------------------------------------------------
// Sample

Sample::Sample() { ZeroRow(this); }

bool Sample::GetKeyCondition(DbGen::CRowSet<Sample>& rs, const Pyd::KSample& key, Aux::CStringEx& condition) {
  condition = "Id=?";
  PutKeyId(rs.Id, key.Id);
  return true;
}

void Sample::ExchangeKey(Sample& row, Pyd::KSample& key, bool bFromRow) {
  if (bFromRow)
    key.Id = GetId(row.Id);
  else
    PutId(row.Id, key.Id);
}

void Sample::ExchangeFields(Sample& row, Pyd::_DSample& data, bool bFromRow) {
  if (bFromRow) {
    GetText(row.strName, data.strName);
    GetText(row.strMaterial, data.strMaterial);
    GetText(row.strCoating, data.strCoating);
    GetShort(row.nShapeType, data.nShapeType);
    data.fLength = row.fLength;
    data.fDiameter = row.fDiameter;
    data.fDim1 = row.fDim1;
    data.fDim2 = row.fDim2;
    data.fDim3 = row.fDim3;
    data.fDim4 = row.fDim4;
    data.fDim5 = row.fDim5;
    data.fDim6 = row.fDim6;
  } else {
    PutText(row.strName, data.strName);
    PutText(row.strMaterial, data.strMaterial);
    PutText(row.strCoating, data.strCoating);
    PutShort(row.nShapeType, data.nShapeType);
    row.fLength = data.fLength;
    row.fDiameter = data.fDiameter;
    row.fDim1 = data.fDim1;
    row.fDim2 = data.fDim2;
    row.fDim3 = data.fDim3;
    row.fDim4 = data.fDim4;
    row.fDim5 = data.fDim5;
    row.fDim6 = data.fDim6;
  }
}

void Sample::ExchangeData(Sample& row, Pyd::DSample& data, bool bFromRow) { ExchangeFields(row, data, bFromRow); }

// ---------------------------------------------------------------------------
// Shot

Shot::Shot() { ZeroRow(this); }

bool Shot::GetKeyCondition(DbGen::CRowSet<Shot>& rs, const Pyd::KShot& key, Aux::CStringEx& condition) {
  condition = "Id=?";
  PutKeyId(rs.Id, key.Id);
  return true;
}

void Shot::ExchangeKey(Shot& row, Pyd::KShot& key, bool bFromRow) {
  if (bFromRow)
    key.Id = GetId(row.Id);
  else
    PutId(row.Id, key.Id);
}

void Shot::ExchangeFields(Shot& row, Pyd::_DShot& data, bool bFromRow) {
  if (bFromRow) {
    data.fTemperature = row.fTemperature;
    data.fResult = row.fResult;
    data.fError = row.fError;
    GetShort(row.nModel, data.nModel);
    GetText(row.strModel, data.strModel);
    GetDate(row.dtDateTime, data.dtDateTime);
    data.bIsothermal = GetBool(row.bIsothermal);
    GetText(row.strRemark, data.strRemark);
    GetText(row.strImportedFile, data.strImportedFile);
    data.bDeleted = GetBool(row.bDeleted);
    data.bCloaked = GetBool(row.bCloaked);
    data.nReductionFactor = row.nReductionFactor;
    data.fAcqDuration = row.fAcqDuration;
    GetShort(row.nNbResponsePoints, data.nNbResponsePoints);
  } else {
    row.fTemperature = data.fTemperature;
    row.fResult = data.fResult;
    row.fError = data.fError;
    PutShort(row.nModel, data.nModel);
    PutText(row.strModel, data.strModel);
    PutDate(row.dtDateTime, data.dtDateTime);
    PutDateText(row.strDateTime, data.dtDateTime);
    PutBool(row.bIsothermal, data.bIsothermal);
    PutText(row.strRemark, data.strRemark);
    PutText(row.strImportedFile, data.strImportedFile);
    PutBool(row.bDeleted, data.bDeleted);
    PutBool(row.bCloaked, data.bCloaked);
    row.nReductionFactor = data.nReductionFactor;
    row.fAcqDuration = data.fAcqDuration;
    PutShort(row.nNbResponsePoints, data.nNbResponsePoints);
  }
}

void Shot::ExchangeData(Shot& row, Pyd::DShot& data, bool bFromRow) {
  if (bFromRow)
    GetLink(row.dwIdSubStepStatus, row.IdSubStep, data.dwIdSubStepStatus, data.IdSubStep);
  else
    PutLink(row.dwIdSubStepStatus, row.IdSubStep, data.dwIdSubStepStatus, data.IdSubStep);
  ExchangeFields(row, data, bFromRow);
}

// ---------------------------------------------------------------------------
// ShotPoints

ShotPoints::ShotPoints() { ZeroRow(this); }

bool ShotPoints::GetKeyCondition(DbGen::CRowSet<ShotPoints>& rs, const Pyd::KShotPoints& key,
                                 Aux::CStringEx& condition) {
  condition = "IdShot=? AND nType=?";
  PutKeyId(rs.IdShot, key.IdShot);
  PutShort(rs.nType, key.nType);
  return true;
}

void ShotPoints::ExchangeKey(ShotPoints& row, Pyd::KShotPoints& key, bool bFromRow) {
  if (bFromRow) {
    key.IdShot = GetId(row.IdShot);
    GetShort(row.nType, key.nType);
  } else {
    PutId(row.IdShot, key.IdShot);
    PutShort(row.nType, key.nType);
  }
}

void ShotPoints::ExchangeData(ShotPoints& row, Pyd::DShotPoints& data, bool bFromRow) {
  DbGen::_ExchangeBlob(row, data, bFromRow, 8);
}

void ShotPoints::ReleaseBlob(DbGen::CRowSet<ShotPoints>& rs, bool bAfterRead) { DbGen::_ReleaseBlob(rs, bAfterRead); }

// ---------------------------------------------------------------------------
// SubStep

SubStep::SubStep() { ZeroRow(this); }

bool SubStep::GetKeyCondition(DbGen::CRowSet<SubStep>& rs, const Pyd::KSubStep& key, Aux::CStringEx& condition) {
  condition = "Id=?";
  PutKeyId(rs.Id, key.Id);
  return true;
}

void SubStep::ExchangeKey(SubStep& row, Pyd::KSubStep& key, bool bFromRow) {
  if (bFromRow)
    key.Id = GetId(row.Id);
  else
    PutId(row.Id, key.Id);
}

void SubStep::ExchangeFields(SubStep& row, Pyd::_DSubStep& data, bool bFromRow) {
  if (bFromRow) {
    GetShort(row.nIndex, data.nIndex);
    GetText(row.strAtmosphere, data.strAtmosphere);
    data.fGasFlowRate = row.fGasFlowRate;
    data.fPressure = row.fPressure;
    data.fLaserVoltage = row.fLaserVoltage;
    data.fPulseDuration = row.fPulseDuration;
    data.fIrisShutter = row.fIrisShutter;
    data.fAmplification = row.fAmplification;
    data.bPreAmplification = GetBool(row.bPreAmplification);
    data.fAnalogFilter = row.fAnalogFilter;
    data.fAcqTime = row.fAcqTime;
    GetShort(row.nNbShots, data.nNbShots);
  } else {
    PutShort(row.nIndex, data.nIndex);
    PutText(row.strAtmosphere, data.strAtmosphere);
    row.fGasFlowRate = data.fGasFlowRate;
    row.fPressure = data.fPressure;
    row.fLaserVoltage = data.fLaserVoltage;
    row.fPulseDuration = data.fPulseDuration;
    row.fIrisShutter = data.fIrisShutter;
    row.fAmplification = data.fAmplification;
    PutBool(row.bPreAmplification, data.bPreAmplification);
    row.fAnalogFilter = data.fAnalogFilter;
    row.fAcqTime = data.fAcqTime;
    PutShort(row.nNbShots, data.nNbShots);
  }
}

void SubStep::ExchangeData(SubStep& row, Pyd::DSubStep& data, bool bFromRow) {
  if (bFromRow)
    data.IdTempStep = GetId(row.IdTempStep);
  else
    PutId(row.IdTempStep, data.IdTempStep);
  ExchangeFields(row, data, bFromRow);
}

// ---------------------------------------------------------------------------
// TempStep

TempStep::TempStep() { ZeroRow(this); }

bool TempStep::GetKeyCondition(DbGen::CRowSet<TempStep>& rs, const Pyd::KTempStep& key, Aux::CStringEx& condition) {
  condition = "Id=?";
  PutKeyId(rs.Id, key.Id);
  return true;
}

void TempStep::ExchangeKey(TempStep& row, Pyd::KTempStep& key, bool bFromRow) {
  if (bFromRow)
    key.Id = GetId(row.Id);
  else
    PutId(row.Id, key.Id);
}

void TempStep::ExchangeFields(TempStep& row, Pyd::_DTempStep& data, bool bFromRow) {
  if (bFromRow) {
    GetShort(row.nIndex, data.nIndex);
    data.fFinalTemperature = row.fFinalTemperature;
    data.fHeatingRate = row.fHeatingRate;
    data.fStartPulsesTemp = row.fStartPulsesTemp;
    data.fPulsesTimeDistance = row.fPulsesTimeDistance;
    data.fPulsesTempDistance = row.fPulsesTempDistance;
  } else {
    PutShort(row.nIndex, data.nIndex);
    row.fFinalTemperature = data.fFinalTemperature;
    row.fHeatingRate = data.fHeatingRate;
    row.fStartPulsesTemp = data.fStartPulsesTemp;
    row.fPulsesTimeDistance = data.fPulsesTimeDistance;
    row.fPulsesTempDistance = data.fPulsesTempDistance;
  }
}

void TempStep::ExchangeData(TempStep& row, Pyd::DTempStep& data, bool bFromRow) {
  if (bFromRow)
    data.IdMment = GetId(row.IdMment);
  else
    PutId(row.IdMment, data.IdMment);
  ExchangeFields(row, data, bFromRow);
}

}  // namespace RowDef_Pyd
