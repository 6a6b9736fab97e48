// The laser-flash schema and version table: the hooks through which the
// accessor base creates a laser-flash database and names an open one.
//
// The statement texts below, with the ones both models share
// (dbgen/model_schema.h), are the database format: every table, column,
// type, key, index and relation of a file this library creates, and the
// column order that the row bindings rely on (pyd/row_defs.h binds each
// table's columns by position). They are sent exactly as they stand.

#include <span>

#include "dbgen/exception.h"
#include "dbgen/holders.h"
#include "dbgen/model_accessor.h"
#include "dbgen/model_schema.h"
#include "dbgen/module_state.h"
#include "platform/mfc/coledatetime.h"
#include "platform/win/hresult.h"
#include "pyd/database_accessor.h"
#include "pyd/tables.h"
#include "resources/string_ids.h"

namespace Pyd {

namespace {

// The model's own CREATE TABLE texts: Mment, Material, Sample, Layer (before
// MatData), TempStep, SubStep, Shot (before ResultSet), KroPyxDbVersion.
const DbGen::_TableText kCreateOwnTables[] = {
    {"CREATE TABLE Mment (Id varchar (40) NOT NULL , nOriginType smallint NULL , IdSample varchar (40) NULL , "
     "strIdentity varchar (35) NULL , strOperator varchar (30) NULL , strCustomer varchar (35) NULL , "
     "strLaboratory varchar (40) NULL , strRemark varchar (50) NULL , dtDateTime float NULL , "
     "strDateTime varchar (40) NULL , nMmentMode smallint NULL , nSensorType smallint NULL , "
     "nFurnaceType smallint NULL , nSampleHolderType smallint NULL , nLaserType smallint NULL , "
     "nCenterConeType smallint NULL , nFurnaceTCType smallint NULL , nSampleTCType smallint NULL , "
     "bRecalculationNeeded bit NOT NULL , strOrigIdentity varchar (35) NULL , bDeleted bit NOT NULL , "
     "strTempCalibFilePath varchar (255) NULL , IdMetaMm varchar (40) NULL , nIndex smallint NULL )",
     false},
    {"CREATE TABLE Material (Id varchar (40) NOT NULL ,strName varchar (50) NULL , fRefTempDensity float NULL , "
     "nThExpNumber smallint NULL , IdCpMatData varchar (40) NULL , IdDensMatData varchar (40) NULL , "
     "IdThExpMatData0 varchar (40) NULL , IdThExpMatData1 varchar (40) NULL , IdThExpMatData2 varchar (40) NULL )",
     false},
    {"CREATE TABLE Sample (Id varchar (40) NOT NULL ,strName varchar (50) NULL ,strMaterial varchar (50) NULL "
     ",strCoating varchar (50) NULL ,nShapeType smallint NULL ,fLength float NULL ,fDiameter float NULL ,fDim1 "
     "float NULL ,fDim2 float NULL ,fDim3 float NULL ,fDim4 float NULL ,fDim5 float NULL ,fDim6 float NULL )",
     false},
    {"CREATE TABLE Layer (IdSample varchar (40) NOT NULL ,nIndex smallint NOT NULL ,IdMaterial varchar (40) NULL "
     ",fThickness float NULL ,fDim1 float NULL ,fDim2 float NULL ,fDim3 float NULL )",
     false},
    {"CREATE TABLE TempStep (Id varchar (40) NOT NULL ,IdMment varchar (40) NULL ,nIndex smallint NULL "
     ",fFinalTemperature float NULL ,fHeatingRate float NULL ,fStartPulsesTemp float NULL ,fPulsesTimeDistance "
     "float NULL ,fPulsesTempDistance float NULL )",
     false},
    {"CREATE TABLE SubStep (Id varchar (40) NOT NULL ,IdTempStep varchar (40) NULL ,nIndex smallint NULL "
     ",strAtmosphere varchar (30) NULL ,fGasFlowRate float NULL ,fPressure float NULL ,fLaserVoltage float NULL "
     ",fPulseDuration float NULL ,fIrisShutter float NULL ,fAmplification float NULL ,bPreAmplification bit NOT "
     "NULL ,fAnalogFilter float NULL ,fAcqTime float NULL ,nNbShots smallint NULL )",
     false},
    {"CREATE TABLE Shot (Id varchar (40) NOT NULL ,IdSubStep varchar (40) NULL ,fTemperature float NULL ,fResult "
     "float NULL ,fError float NULL ,nModel smallint NULL ,strModel varchar (55) NULL ,dtDateTime float NULL "
     ",strDateTime varchar (40) NULL , bIsothermal bit NULL ,strRemark varchar (50) NULL ,strImportedFile "
     "varchar (255) NULL ,bDeleted bit NOT NULL ,bCloaked bit NOT NULL ,nReductionFactor smallint NULL "
     ",fAcqDuration float NULL ,nNbResponsePoints smallint NULL )",
     false},
    {"CREATE TABLE KroPyxDbVersion (Id varchar (40) NOT NULL ,nVersion smallint NOT NULL ,dtDateTime float NULL "
     ",strDateTime varchar (40) NULL )",
     false},
};

const char* const kVersionPrimaryKey[] = {
    "ALTER TABLE KroPyxDbVersion  ADD CONSTRAINT PK_KroPyxDbVersion PRIMARY KEY (Id,nVersion) ",
};

// The indexes on the material links, and on the original identity.
const char* const kMaterialLinkIndexes[] = {
    "CREATE INDEX IX_Material_IdCpMatData ON Material(IdCpMatData) ",
    "CREATE INDEX IX_Material_IdDensMatData ON Material(IdDensMatData) ",
    "CREATE INDEX IX_Material_IdThExpMatData0 ON Material(IdThExpMatData0) ",
    "CREATE INDEX IX_Material_IdThExpMatData1 ON Material(IdThExpMatData1) ",
    "CREATE INDEX IX_Material_IdThExpMatData2 ON Material(IdThExpMatData2) ",
};
const char* const kOrigIdentityIndex[] = {
    "CREATE INDEX IX_Mment_strOrigIdentity ON Mment(strOrigIdentity) ",
};

// The constant material-data records, in the order they are created, with
// their file names and the second coordinate of their one point.
const DbGen::_ConstantRecord<MATDATA_TYPE> kNullRecords[] = {
    {MATDATA_CP, "Cp_const", 1.0},
    {MATDATA_THEXP, "dL_const", 0.0},
    {MATDATA_DIFF, "diff_const", 10.0},
};

}  // namespace

DBGEN_DEFINE_MODEL_HOOKS(KroPyxDbVersion)

void CDatabaseAccessor::CreateIndexes(ATL::CSession* session) {
  DbGen::_ExecuteAll({DbGen::kIndexesFirst, kMaterialLinkIndexes, DbGen::kIndexesMiddle, kOrigIdentityIndex,
                      DbGen::kIndexesLast},
                     _Executor(session));
}

void CDatabaseAccessor::CreateRelations(ATL::CSession* session) {
  DbGen::_ExecuteAll({DbGen::kRelationsFirst, DbGen::kRelationsLast}, _Executor(session));
}

}  // namespace Pyd
