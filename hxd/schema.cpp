// The hot-wire schema and version table: the hooks through which the
// accessor base creates a hot-wire database and names an open one.
//
// The statement texts below, with the ones both models share
// (dbgen/model_schema.h), are the database format: every table, column,
// type, key, index and relation of a file this library creates, and the
// column order that the row bindings rely on (hxd/row_defs.h binds each
// table's columns by position). They are sent exactly as they stand.

#include <span>

#include "dbgen/exception.h"
#include "dbgen/holders.h"
#include "dbgen/model_accessor.h"
#include "dbgen/model_schema.h"
#include "dbgen/module_state.h"
#include "hxd/database_accessor.h"
#include "hxd/tables.h"
#include "platform/mfc/coledatetime.h"
#include "platform/win/hresult.h"
#include "resources/string_ids.h"

namespace Hxd {

namespace {

// The model's own CREATE TABLE texts: Mment, Material, Sample, Layer (before
// MatData), TempStep, SubStep, Shot (before ResultSet), KroHoxDbVersion.
const DbGen::_TableText kCreateOwnTables[] = {
    {"CREATE TABLE Mment (Id varchar (40) NOT NULL , strIdentity varchar (35) NULL , strOperator varchar (30) NULL "
     ", strCustomer varchar (35) NULL , strLaboratory varchar (40) NULL , strRemark varchar (50) NULL , dtDateTime "
     "float NULL , strDateTime varchar (40) NULL , IdSample varchar (40) NULL , fEmergencyTemp float NULL , "
     "bKeepTempAfterFinish bit NOT NULL , fFurnaceXp float NULL , fSampleXp float NULL , fFurnaceTn float NULL , "
     "fSampleTn float NULL , fHotWireDistance float NULL , fHotWireDiameter float NULL , fHotWireCrossSection float "
     "NULL , fHotWireLength float NULL , IdHotWireMaterial varchar (40) NULL , nController smallint NULL , nFurnace "
     "smallint NULL , nFurnaceTC smallint NULL , nSampleHolder smallint NULL , nSampleTC smallint NULL , "
     "nTempLimitDevice smallint NULL , bRecalculationNeeded bit NOT NULL , bDeleted bit NOT NULL , "
     "bMmentInProgress bit NOT NULL , nOriginType smallint NULL , nInstrumentType smallint NULL , "
     "nInstrumentSubtype smallint NULL , nMmentMode smallint NULL , IdMetaMm varchar (40) NULL , nIndex smallint "
     "NULL , fReserved1 float NULL , fReserved2 float NULL , fReserved3 float NULL )",
     false},
    {"CREATE TABLE Material (Id varchar (40) NOT NULL ,strName varchar (50) NULL , fDensity float NULL , "
     "fRefTemperature float NULL , IdThExpMatData varchar (40) NULL , IdSpecResistMatData varchar (40) NULL , "
     "fReserved1 float NULL , fReserved2 float NULL , fReserved3 float NULL )",
     false},
    {"CREATE TABLE Sample (Id varchar (40) NOT NULL ,strName varchar (50) NULL ,strPreparation varchar (50) NULL "
     ",strArrangement varchar (50) NULL ,fLength float NULL ,fWidth float NULL ,fHeight float NULL ,fReserved1 "
     "float NULL , fReserved2 float NULL , fReserved3 float NULL )",
     false},
    {"CREATE TABLE Layer (IdSample varchar (40) NOT NULL ,nIndex smallint NOT NULL ,IdMaterial varchar (40) NULL )",
     false},
    {"CREATE TABLE TempStep (Id varchar (40) NOT NULL ,IdMment varchar (40) NULL ,nIndex smallint NULL ,fFinalTemp "
     "float NULL ,fHeatingRate float NULL ,fHotWirePower float NULL ,fTempDiffThreshold float NULL ,fDtaThreshold "
     "float NULL ,fReserved1 float NULL , fReserved2 float NULL , fReserved3 float NULL )",
     false},
    {"CREATE TABLE SubStep (Id varchar (40) NOT NULL ,IdTempStep varchar (40) NULL ,nIndex smallint NULL "
     ",fReserved1 float NULL , fReserved2 float NULL , fReserved3 float NULL )",
     false},
    {"CREATE TABLE Shot (Id varchar (40) NOT NULL ,IdSubStep varchar (40) NULL ,fAvgTemp float NULL "
     ",fTempDiffProgrammed float NULL ,fTempStabilityProgrammed float NULL ,fDtaProgrammed float NULL "
     ",fDtaStabilityProgrammed float NULL ,fTempDiffMeasured float NULL ,fTempStabilityMeasured float NULL "
     ",fDtaMeasured float NULL ,fDtaStabilityMeasured float NULL ,bHotWireClipped bit NULL "
     ",fAvgHotWirePowerBaseline float NULL ,fAvgDtaBaseline float NULL ,fAvgHotWirePower float NULL ,dtDateTime "
     "float NULL ,strDateTime varchar (40) NULL , strRemark varchar (50) NULL ,bDeleted bit NOT NULL ,bHidden bit "
     "NOT NULL ,fAcqDuration float NULL ,nAcqPoints smallint NULL ,fReserved1 float NULL ,fReserved2 float NULL "
     ",fReserved3 float NULL )",
     false},
    {"CREATE TABLE KroHoxDbVersion (Id varchar (40) NOT NULL ,nVersion smallint NOT NULL ,dtDateTime float NULL "
     ",strDateTime varchar (40) NULL )",
     false},
};

const char* const kVersionPrimaryKey[] = {
    "ALTER TABLE KroHoxDbVersion  ADD CONSTRAINT PK_KroHoxDbVersion PRIMARY KEY (Id,nVersion) ",
};

// The indexes on the two material links.
const char* const kMaterialLinkIndexes[] = {
    "CREATE INDEX IX_Material_IdThExpMatData ON Material(IdThExpMatData) ",
    "CREATE INDEX IX_Material_IdSpecResistMatData ON Material(IdSpecResistMatData) ",
};

// A measurement's hot wire refers to its material: deleting the material
// deletes the measurements made with it.
const char* const kHotWireMaterialRelation[] = {
    "ALTER TABLE Mment ADD CONSTRAINT FK_Mment_Material FOREIGN KEY (IdHotWireMaterial) REFERENCES Material (Id) ON "
    "DELETE CASCADE  ON UPDATE CASCADE ",
};

// The constant material-data records, in the order they are created, with
// their file names and the second coordinate of their one point.
const DbGen::_ConstantRecord<MATDATA_TYPE> kNullRecords[] = {
    {MATDATA_THEXP, "dL_const", 0.0},
    {MATDATA_SPECRESIST, "SpecResist_const", 0.0},
};

}  // namespace

DBGEN_DEFINE_MODEL_HOOKS(KroHoxDbVersion)

void CDatabaseAccessor::CreateIndexes(ATL::CSession* session) {
  DbGen::_ExecuteAll({DbGen::kIndexesFirst, kMaterialLinkIndexes, DbGen::kIndexesMiddle, DbGen::kIndexesLast},
                     _Executor(session));
}

void CDatabaseAccessor::CreateRelations(ATL::CSession* session) {
  DbGen::_ExecuteAll({DbGen::kRelationsFirst, kHotWireMaterialRelation, DbGen::kRelationsLast}, _Executor(session));
}

}  // namespace Hxd
