// The records of the hot-wire tables (dbgen/model_records.h gives the
// scheme both models share).
//
// _D<Table> holds the table's columns minus the key columns (in K<Table>),
// the link columns (in D<Table>), strDateTime (written from dtDateTime and
// never read back) and the BLOB length nDataSize. Every field carries the
// name of its column. D<Table> adds the links: per link column, in column
// order, its identifier, and for a nullable link a status word before it
// (0 a value, 3 NULL), named dw<column>Status. Unlike the laser-flash
// records, these carry no display formatters.
//
// A default record has empty texts, dates of 0.0 (valid), empty arrays, and
// every number, bool, enumeration and status word 0; its link identifiers
// are new identifiers. Copies are deep, base parts included.
#pragma once

#include "dbgen/data.h"
#include "dbgen/export.h"
#include "dbgen/model_records.h"
#include "hxd/enums.h"
#include "platform/mfc/coledatetime.h"
#include "platform/support/aux_uuid.h"
#include "platform/support/member_access.h"
#include "platform/support/string_ex.h"
#include "platform/win/types.h"

namespace Hxd {

// ---------------------------------------------------------------------------
// Field records

// The hot-wire Layer table has no value column.
class PYXDB_EXPORT _DLayer : public DbGen::_Data, public CMemberAccessExtension<_DLayer> {
  DBGEN_RECORD_MEMBERS(_DLayer)
};

class PYXDB_EXPORT _DMatData : public DbGen::_Data, public CMemberAccessExtension<_DMatData> {
  DBGEN_RECORD_MEMBERS(_DMatData)
  DBGEN_FIELDS_MatData
};

class PYXDB_EXPORT _DMaterial : public DbGen::_Data, public CMemberAccessExtension<_DMaterial> {
  DBGEN_RECORD_MEMBERS(_DMaterial)
  Aux::CStringEx strName;
  double fDensity = 0;
  double fRefTemperature = 0;
  double fReserved1 = 0;
  double fReserved2 = 0;
  double fReserved3 = 0;
};

class PYXDB_EXPORT _DMetaMm : public DbGen::_Data, public CMemberAccessExtension<_DMetaMm> {
  DBGEN_RECORD_MEMBERS(_DMetaMm)
  DBGEN_FIELDS_MetaMm
};

class PYXDB_EXPORT _DMment : public DbGen::_Data, public CMemberAccessExtension<_DMment> {
  DBGEN_RECORD_MEMBERS(_DMment)
  // Data recorded by the instrument software (origin 2 only).
  bool IsOriginOriginal() const;
  // Everything else: imported data.
  bool IsOriginAsciiImport() const;

  Aux::CStringEx strIdentity;
  Aux::CStringEx strOperator;
  Aux::CStringEx strCustomer;
  Aux::CStringEx strLaboratory;
  Aux::CStringEx strRemark;
  COleDateTime dtDateTime;
  double fEmergencyTemp = 0;
  bool bKeepTempAfterFinish = false;
  double fFurnaceXp = 0;
  double fSampleXp = 0;
  double fFurnaceTn = 0;
  double fSampleTn = 0;
  double fHotWireDistance = 0;
  double fHotWireDiameter = 0;
  double fHotWireCrossSection = 0;
  double fHotWireLength = 0;
  short nController = 0;
  short nFurnace = 0;
  short nFurnaceTC = 0;
  short nSampleHolder = 0;
  short nSampleTC = 0;
  short nTempLimitDevice = 0;
  bool bRecalculationNeeded = false;
  bool bDeleted = false;
  bool bMmentInProgress = false;
  ORIGIN_TYPE nOriginType = ORIGIN_TYPE(0);
  INSTRUMENT_TYPE nInstrumentType = INSTRUMENT_TYPE(0);
  int nInstrumentSubtype = 0;
  MMENT_MODE nMmentMode = MMENT_MODE(0);
  double fReserved1 = 0;
  double fReserved2 = 0;
  double fReserved3 = 0;
};

class PYXDB_EXPORT _DKroHoxDbVersion : public DbGen::_Data, public CMemberAccessExtension<_DKroHoxDbVersion> {
  DBGEN_RECORD_MEMBERS(_DKroHoxDbVersion)
  DBGEN_FIELDS_Version
};

class PYXDB_EXPORT _DResultSet : public DbGen::_Data, public CMemberAccessExtension<_DResultSet> {
  DBGEN_RECORD_MEMBERS(_DResultSet)
  DBGEN_FIELDS_ResultSet
};

class PYXDB_EXPORT _DSample : public DbGen::_Data, public CMemberAccessExtension<_DSample> {
  DBGEN_RECORD_MEMBERS(_DSample)
  Aux::CStringEx strName;
  Aux::CStringEx strPreparation;
  Aux::CStringEx strArrangement;
  double fLength = 0;
  double fWidth = 0;
  double fHeight = 0;
  double fReserved1 = 0;
  double fReserved2 = 0;
  double fReserved3 = 0;
};

class PYXDB_EXPORT _DShot : public DbGen::_Data, public CMemberAccessExtension<_DShot> {
  DBGEN_RECORD_MEMBERS(_DShot)
  double fAvgTemp = 0;
  double fTempDiffProgrammed = 0;
  double fTempStabilityProgrammed = 0;
  double fDtaProgrammed = 0;
  double fDtaStabilityProgrammed = 0;
  double fTempDiffMeasured = 0;
  double fTempStabilityMeasured = 0;
  double fDtaMeasured = 0;
  double fDtaStabilityMeasured = 0;
  bool bHotWireClipped = false;
  double fAvgHotWirePowerBaseline = 0;
  double fAvgDtaBaseline = 0;
  double fAvgHotWirePower = 0;
  COleDateTime dtDateTime;
  Aux::CStringEx strRemark;
  bool bDeleted = false;
  bool bHidden = false;
  double fAcqDuration = 0;
  int nAcqPoints = 0;  // a smallint column: stored as its low 16 bits
  double fReserved1 = 0;
  double fReserved2 = 0;
  double fReserved3 = 0;
};

class PYXDB_EXPORT _DSubStep : public DbGen::_Data, public CMemberAccessExtension<_DSubStep> {
  DBGEN_RECORD_MEMBERS(_DSubStep)
  int nIndex = 0;
  double fReserved1 = 0;
  double fReserved2 = 0;
  double fReserved3 = 0;
};

class PYXDB_EXPORT _DTempStep : public DbGen::_Data, public CMemberAccessExtension<_DTempStep> {
  DBGEN_RECORD_MEMBERS(_DTempStep)
  int nIndex = 0;
  double fFinalTemp = 0;
  double fHeatingRate = 0;
  double fHotWirePower = 0;
  double fTempDiffThreshold = 0;
  double fDtaThreshold = 0;
  double fReserved1 = 0;
  double fReserved2 = 0;
  double fReserved3 = 0;
};

// ---------------------------------------------------------------------------
// Records with their links

DBGEN_DECLARE_COMMON_RECORDS(KroHoxDbVersion)

// A material refers to its thermal-expansion and specific-resistance
// tables; no foreign key guards these links.
class PYXDB_EXPORT DMaterial : public _DMaterial {
  DBGEN_RECORD_MEMBERS(DMaterial)
  DWORD dwIdThExpMatDataStatus = 0;
  CAuxUUID IdThExpMatData;
  DWORD dwIdSpecResistMatDataStatus = 0;
  CAuxUUID IdSpecResistMatData;
};

class PYXDB_EXPORT DMment : public _DMment {
  DBGEN_RECORD_MEMBERS(DMment)
  DWORD dwIdSampleStatus = 0;
  CAuxUUID IdSample;
  DWORD dwIdHotWireMaterialStatus = 0;
  CAuxUUID IdHotWireMaterial;
  DWORD dwIdMetaMmStatus = 0;
  CAuxUUID IdMetaMm;
};

// ---------------------------------------------------------------------------
// Point series

DBGEN_DECLARE_POINT_RECORDS()

}  // namespace Hxd
