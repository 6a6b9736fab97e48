// The laser-flash schema and version table: the hooks through which the
// accessor base creates a laser-flash database and names an open one.
//
// The statement texts below are the database format: every table, column,
// type, key, index and relation of a file this library creates, and the
// column order that the row bindings rely on (pyd/row_defs.h binds each
// table's columns by position). They are sent exactly as they stand.

#include <string>

#include "dbgen/exception.h"
#include "dbgen/holders.h"
#include "dbgen/module_state.h"
#include "platform/mfc/coledatetime.h"
#include "platform/win/hresult.h"
#include "pyd/database_accessor.h"
#include "pyd/tables.h"
#include "resources/string_ids.h"

namespace Pyd {

namespace {

// A CREATE TABLE text; `blob` marks a table with a BLOB column.
struct TableText {
  const char* sql;
  bool blob;
};

const TableText kCreateTables[] = {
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
    {"CREATE TABLE MatData (Id varchar (40) NOT NULL ,nType smallint NULL , strSource varchar (50) NULL "
     ",strFileName varchar (255) NULL ,strFilePath varchar (255) NULL ,dtDateTime float NULL , strDateTime "
     "varchar (40) NULL , fMinTemp float NULL ,fMaxTemp float NULL )",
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
    {"CREATE TABLE ResultSet (IdShot varchar (40) NOT NULL ,nDataSize int NULL ,blobData image NULL ,strVersion "
     "varchar (20) NOT NULL)",
     true},
    {"CREATE TABLE KroPyxDbVersion (Id varchar (40) NOT NULL ,nVersion smallint NOT NULL ,dtDateTime float NULL "
     ",strDateTime varchar (40) NULL )",
     false},
    {"CREATE TABLE ShotPoints (IdShot varchar (40) NOT NULL ,nType smallint NOT NULL ,nDataSize int NULL "
     ",blobData image NULL )",
     true},
    {"CREATE TABLE MatDataPoints (IdMatData varchar (40) NOT NULL ,nDataSize int NULL ,blobData image NULL )", true},
    {"CREATE TABLE MetaMm (Id varchar (40) NOT NULL , strName varchar (35) NULL , strRemark varchar (50) NULL , "
     "dtDateTime float NULL , strDateTime varchar (40) NULL , nLastMmentUsed smallint NULL , nReserved1 smallint "
     "NULL , nReserved2 smallint NULL )",
     false},
    {"CREATE TABLE BMment (Id varchar (40) NOT NULL ,nDataSize int NULL ,blobData image NULL )", true},
    {"CREATE TABLE BMetaMm (Id varchar (40) NOT NULL ,nDataSize int NULL ,blobData image NULL )", true},
    {"CREATE TABLE BSample (Id varchar (40) NOT NULL ,nDataSize int NULL ,blobData image NULL )", true},
    {"CREATE TABLE BMaterial (Id varchar (40) NOT NULL ,nDataSize int NULL ,blobData image NULL )", true},
    {"CREATE TABLE BMatData (Id varchar (40) NOT NULL ,nDataSize int NULL ,blobData image NULL )", true},
    {"CREATE TABLE BTempStep (Id varchar (40) NOT NULL ,nDataSize int NULL ,blobData image NULL )", true},
    {"CREATE TABLE BSubStep (Id varchar (40) NOT NULL ,nDataSize int NULL ,blobData image NULL )", true},
    {"CREATE TABLE BShot (Id varchar (40) NOT NULL ,nDataSize int NULL ,blobData image NULL )", true},
};

// A BLOB column is first declared "image"; an engine that refuses that type
// gets the same text with "long raw".
const char kImageColumn[] = "blobData image NULL";
const char kLongRawColumn[] = "blobData long raw NULL";

const char* const kPrimaryKeys[] = {
    "ALTER TABLE Mment  ADD CONSTRAINT PK_Mment PRIMARY KEY (Id) ",
    "ALTER TABLE Material ADD CONSTRAINT PK_Material PRIMARY KEY (Id)",
    "ALTER TABLE Sample  ADD CONSTRAINT PK_Sample PRIMARY KEY (Id) ",
    "ALTER TABLE MatData  ADD CONSTRAINT PK_MatData PRIMARY KEY (Id) ",
    "ALTER TABLE Layer  ADD CONSTRAINT PK_Layer PRIMARY KEY (IdSample,nIndex) ",
    "ALTER TABLE MatDataPoints  ADD CONSTRAINT PK_MatDataPoints PRIMARY KEY (IdMatData) ",
    "ALTER TABLE TempStep  ADD CONSTRAINT PK_TempStep PRIMARY KEY (Id) ",
    "ALTER TABLE SubStep  ADD CONSTRAINT PK_SubStep PRIMARY KEY (Id) ",
    "ALTER TABLE Shot  ADD CONSTRAINT PK_Shot PRIMARY KEY (Id) ",
    "ALTER TABLE ResultSet  ADD CONSTRAINT PK_ResultSet PRIMARY KEY (IdShot) ",
    "ALTER TABLE ShotPoints  ADD CONSTRAINT PK_ShotPoints PRIMARY KEY (IdShot,nType) ",
    "ALTER TABLE KroPyxDbVersion  ADD CONSTRAINT PK_KroPyxDbVersion PRIMARY KEY (Id,nVersion) ",
    "ALTER TABLE MetaMm  ADD CONSTRAINT PK_MetaMm PRIMARY KEY (Id) ",
    "ALTER TABLE BMment  ADD CONSTRAINT PK_BMment PRIMARY KEY (Id) ",
    "ALTER TABLE BMetaMm  ADD CONSTRAINT PK_BMetaMm PRIMARY KEY (Id) ",
    "ALTER TABLE BSample  ADD CONSTRAINT PK_BSample PRIMARY KEY (Id) ",
    "ALTER TABLE BMaterial  ADD CONSTRAINT PK_BMaterial PRIMARY KEY (Id) ",
    "ALTER TABLE BMatData  ADD CONSTRAINT PK_BMatData PRIMARY KEY (Id) ",
    "ALTER TABLE BTempStep  ADD CONSTRAINT PK_BTempStep PRIMARY KEY (Id) ",
    "ALTER TABLE BSubStep  ADD CONSTRAINT PK_BSubStep PRIMARY KEY (Id) ",
    "ALTER TABLE BShot  ADD CONSTRAINT PK_BShot PRIMARY KEY (Id) ",
};

const char* const kIndexes[] = {
    "CREATE INDEX IX_Material_strName ON Material(strName) ",
    "CREATE INDEX IX_Material_IdCpMatData ON Material(IdCpMatData) ",
    "CREATE INDEX IX_Material_IdDensMatData ON Material(IdDensMatData) ",
    "CREATE INDEX IX_Material_IdThExpMatData0 ON Material(IdThExpMatData0) ",
    "CREATE INDEX IX_Material_IdThExpMatData1 ON Material(IdThExpMatData1) ",
    "CREATE INDEX IX_Material_IdThExpMatData2 ON Material(IdThExpMatData2) ",
    "CREATE INDEX IX_MatData_nType ON MatData(nType) ",
    "CREATE INDEX IX_Layer_IdMaterial ON Layer(IdMaterial) ",
    "CREATE INDEX IX_Sample_strName ON Sample(strName) ",
    "CREATE INDEX IX_Mment_IdSample ON Mment(IdSample) ",
    "CREATE INDEX IX_Mment_IdMetaMm ON Mment(IdMetaMm) ",
    "CREATE INDEX IX_Mment_IdMetaMm_nIndex ON Mment(IdMetaMm, nIndex) ",
    "CREATE INDEX IX_Mment_strIdentity ON Mment(strIdentity) ",
    "CREATE INDEX IX_Mment_strOrigIdentity ON Mment(strOrigIdentity) ",
    "CREATE INDEX IX_TempStep_IdMment ON TempStep(IdMment) ",
    "CREATE INDEX IX_TempStep_IdMment_nIndex ON TempStep(IdMment, nIndex) ",
    "CREATE INDEX IX_SubStep_IdTempStep ON SubStep(IdTempStep) ",
    "CREATE INDEX IX_SubStep_IdTempStep_nIndex ON SubStep(IdTempStep, nIndex) ",
    "CREATE INDEX IX_Shot_IdSubStep ON Shot(IdSubStep) ",
    "CREATE INDEX IX_ShotPoints_IdShot ON ShotPoints(IdShot) ",
};

const char* const kRelations[] = {
    "ALTER TABLE Layer ADD CONSTRAINT FK_Layer_Material FOREIGN KEY (IdMaterial) REFERENCES Material (Id) ON "
    "DELETE CASCADE  ON UPDATE CASCADE ,CONSTRAINT FK_Layer_Sample FOREIGN KEY (IdSample) REFERENCES Sample (Id) "
    "ON DELETE CASCADE  ON UPDATE CASCADE ",
    "ALTER TABLE Mment ADD CONSTRAINT FK_Mment_Sample FOREIGN KEY (IdSample) REFERENCES Sample (Id) ON DELETE "
    "CASCADE  ON UPDATE CASCADE ",
    "ALTER TABLE MatDataPoints ADD CONSTRAINT FK_MatDataPoints_MatData FOREIGN KEY (IdMatData) REFERENCES "
    "MatData (Id) ON DELETE CASCADE  ON UPDATE CASCADE ",
    "ALTER TABLE TempStep ADD CONSTRAINT FK_TempStep_Mment FOREIGN KEY (IdMment) REFERENCES Mment (Id) ON DELETE "
    "CASCADE  ON UPDATE CASCADE ",
    "ALTER TABLE SubStep ADD CONSTRAINT FK_SubStep_TempStep FOREIGN KEY (IdTempStep) REFERENCES TempStep (Id) ON "
    "DELETE CASCADE  ON UPDATE CASCADE ",
    "ALTER TABLE Shot ADD CONSTRAINT FK_Shot_SubStep FOREIGN KEY (IdSubStep) REFERENCES SubStep (Id) ON DELETE "
    "CASCADE  ON UPDATE CASCADE ",
    "ALTER TABLE ResultSet ADD CONSTRAINT FK_ResultSet_Shot FOREIGN KEY (IdShot) REFERENCES Shot (Id) ON DELETE "
    "CASCADE  ON UPDATE CASCADE ",
    "ALTER TABLE ShotPoints ADD CONSTRAINT FK_ShotPoints_Shot FOREIGN KEY (IdShot) REFERENCES Shot (Id) ON "
    "DELETE CASCADE  ON UPDATE CASCADE ",
    "ALTER TABLE Mment ADD CONSTRAINT FK_Mment_MetaMm FOREIGN KEY (IdMetaMm) REFERENCES MetaMm (Id) ON DELETE "
    "CASCADE  ON UPDATE CASCADE ",
    "ALTER TABLE BMment ADD CONSTRAINT FK_BMment_Mment FOREIGN KEY (Id) REFERENCES Mment (Id) ON DELETE CASCADE "
    " ON UPDATE CASCADE ",
    "ALTER TABLE BMetaMm ADD CONSTRAINT FK_BMetaMm_MetaMm FOREIGN KEY (Id) REFERENCES MetaMm (Id) ON DELETE "
    "CASCADE  ON UPDATE CASCADE ",
    "ALTER TABLE BSample ADD CONSTRAINT FK_BSample_Sample FOREIGN KEY (Id) REFERENCES Sample (Id) ON DELETE "
    "CASCADE  ON UPDATE CASCADE ",
    "ALTER TABLE BMaterial ADD CONSTRAINT FK_BMaterial_Material FOREIGN KEY (Id) REFERENCES Material (Id) ON "
    "DELETE CASCADE  ON UPDATE CASCADE ",
    "ALTER TABLE BMatData ADD CONSTRAINT FK_BMatData_MatData FOREIGN KEY (Id) REFERENCES MatData (Id) ON DELETE "
    "CASCADE  ON UPDATE CASCADE ",
    "ALTER TABLE BTempStep ADD CONSTRAINT FK_BTempStep_TempStep FOREIGN KEY (Id) REFERENCES TempStep (Id) ON "
    "DELETE CASCADE  ON UPDATE CASCADE ",
    "ALTER TABLE BSubStep ADD CONSTRAINT FK_BSubStep_SubStep FOREIGN KEY (Id) REFERENCES SubStep (Id) ON DELETE "
    "CASCADE  ON UPDATE CASCADE ",
    "ALTER TABLE BShot ADD CONSTRAINT FK_BShot_Shot FOREIGN KEY (Id) REFERENCES Shot (Id) ON DELETE CASCADE  ON "
    "UPDATE CASCADE ",
};

// The version this library writes into a new database.
constexpr short kSchemaVersion = 3;

// The constant material-data records, in the order they are created, with
// the second coordinate of their one point.
struct NullRecord {
  MATDATA_TYPE type;
  double y;
};
const NullRecord kNullRecords[] = {
    {MATDATA_CP, 1.0},
    {MATDATA_THEXP, 0.0},
    {MATDATA_DIFF, 10.0},
};

CTable_KroPyxDbVersion& VersionTable(CAuxObject* versionTable) {
  if (versionTable == nullptr) DbGen::ThrowException(E_POINTER);
  return *static_cast<CTable_KroPyxDbVersion*>(versionTable);
}

}  // namespace

const char* MatDataType2NullName(MATDATA_TYPE type) {
  AFX_MANAGE_STATE(DbGen::LibraryModuleState());
  switch (type) {
    case MATDATA_CP:
      return "Cp_const";
    case MATDATA_DIFF:
      return "diff_const";
    case MATDATA_THEXP:
      return "dL_const";
    default:
      return nullptr;
  }
}

void CDatabaseAccessor::GetDefaultMsgCaption(Aux::CStringEx& caption) {
  // The base calls it in the library's state already; a derived host's
  // call gets the library's text too.
  AFX_MANAGE_STATE(DbGen::LibraryModuleState());
  caption.LoadString(IDS_DATABASE_CAPTION);
}

CAuxObject* CDatabaseAccessor::CreateVersionTableObject(ATL::CSession*& session) {
  return new CTable_KroPyxDbVersion(&session);
}

bool CDatabaseAccessor::CheckVersionTableExistence(CAuxObject* versionTable) {
  return VersionTable(versionTable).Exists();
}

void CDatabaseAccessor::GetDataFromVersionTable(CAuxObject* versionTable, int& version, COleDateTime& date,
                                                CAuxUUID& key, CPHD<DbGen::_Data>& data) {
  CTable_KroPyxDbVersion& table = VersionTable(versionTable);
  CKeyArray<KKroPyxDbVersion> keys;
  table.GetKeys(&keys);  // no order: the database's own
  int chosen = -1;
  DKroPyxDbVersion chosenRecord;
  for (int i = 0; i < keys.GetSize(); ++i) {
    DKroPyxDbVersion record;
    if (!table.Get(keys[i], &record)) continue;
    // Only a strictly greater version replaces the chosen row, so among
    // equal versions the first wins.
    if (version < record.nVersion) {
      version = record.nVersion;
      chosen = i;
      chosenRecord = record;
    }
  }
  if (chosen < 0) return;  // the base treats this as a database without a version row
  date = chosenRecord.dtDateTime;
  key = keys[chosen].Id;
  delete data.Exchange(new DKroPyxDbVersion(chosenRecord));
}

void CDatabaseAccessor::ModifyLastVersionKey(CAuxObject* versionTable, const CAuxUUID& oldKey,
                                             const CAuxUUID& newKey, CPHD<DbGen::_Data>& data,
                                             DbGen::CTransaction* transaction) {
  CTable_KroPyxDbVersion& table = VersionTable(versionTable);
  const auto* record = dynamic_cast<const DKroPyxDbVersion*>(data.Get());
  // Without the row's record the re-keyed row would lose its values.
  if (record == nullptr) DbGen::ThrowException(E_INVALIDARG);
  table.Delete(KKroPyxDbVersion(oldKey), transaction);
  table.Insert(KKroPyxDbVersion(newKey), *record, transaction);
}

void CDatabaseAccessor::InsertVersionRecord(ATL::CSession* session, const DbGen::CTransaction* transaction) {
  ATL::CSession* pSession = session;
  CTable_KroPyxDbVersion table(&pSession);
  KKroPyxDbVersion key;
  key.Id.CreateNew();
  DKroPyxDbVersion record;
  record.nVersion = kSchemaVersion;
  record.dtDateTime = COleDateTime::GetCurrentTime();
  table.Insert(key, record, transaction);
}

void CDatabaseAccessor::CreateTables(ATL::CSession* session) {
  for (const TableText& table : kCreateTables) {
    if (!table.blob) {
      ExecuteSQL(session, table.sql, false);
      continue;
    }
    if (ExecuteSQL(session, table.sql, true)) continue;
    std::string second(table.sql);
    second.replace(second.find(kImageColumn), sizeof(kImageColumn) - 1, kLongRawColumn);
    ExecuteSQL(session, second.c_str(), false);
  }
}

void CDatabaseAccessor::CreatePrimaryKeys(ATL::CSession* session) {
  for (const char* sql : kPrimaryKeys) ExecuteSQL(session, sql, false);
}

void CDatabaseAccessor::CreateIndexes(ATL::CSession* session) {
  for (const char* sql : kIndexes) ExecuteSQL(session, sql, false);
}

void CDatabaseAccessor::CreateRelations(ATL::CSession* session) {
  for (const char* sql : kRelations) ExecuteSQL(session, sql, false);
}

void CDatabaseAccessor::CreateSpecialNullRecords(ATL::CSession* session, const DbGen::CTransaction& transaction) {
  ATL::CSession* pSession = session;
  CPHD<CTable_MatData> matData(new CTable_MatData(&pSession));
  CPHD<CTable_MatDataPoints> matDataPoints(new CTable_MatDataPoints(&pSession));

  DMatData record;
  record.dtDateTime = COleDateTime::GetCurrentTime();  // one moment for all three
  record.fMinTemp = 0.0;
  record.fMaxTemp = 0.0;
  DMatDataPoints points;
  points.SetSize(1, -1);

  for (const NullRecord& null : kNullRecords) {
    record.nType = null.type;
    record.strFileName = MatDataType2NullName(null.type);
    points[0] = DbGen::CDblPoint(0.0, null.y);
    KMatData key;
    key.Id.CreateNew();
    matData->Insert(key, record, &transaction);
    matDataPoints->Insert(KMatDataPoints(key.Id), points, &transaction);
  }
}

}  // namespace Pyd
