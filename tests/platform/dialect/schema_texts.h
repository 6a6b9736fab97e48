// The statement texts of the two database models, character for character
// as the library sends them: the tables, primary keys, indexes and relations
// of a new database in the order in which it is built, and the join texts
// with the conditions that narrow them. Shared by the tests of the layers that
// carry these statements to the engine.
#pragma once

#include <vector>

namespace SchemaTexts {

struct Model {
  const char* name;
  const char* versionTable;
  std::vector<const char*> tables;       // CREATE TABLE
  std::vector<const char*> primaryKeys;  // ALTER TABLE ... ADD CONSTRAINT PK_...
  std::vector<const char*> indexes;      // CREATE INDEX
  std::vector<const char*> relations;    // ALTER TABLE ... ADD CONSTRAINT FK_...

  // Every statement of a new database, in order.
  std::vector<const char*> All() const {
    std::vector<const char*> all(tables);
    all.insert(all.end(), primaryKeys.begin(), primaryKeys.end());
    all.insert(all.end(), indexes.begin(), indexes.end());
    all.insert(all.end(), relations.begin(), relations.end());
    return all;
  }
};

// A BLOB-bearing CREATE TABLE text is sent again with this in place of
// "blobData image NULL" when the engine refuses the first form.
inline constexpr const char* kImageColumn = "blobData image NULL";
inline constexpr const char* kLongRawColumn = "blobData long raw NULL";

struct Join {
  const char* name;
  const char* text;
  std::vector<const char*> conditions;  // each appended alone to the text; one "?"
};
inline const Model& LaserFlash() {
  static const Model model{
    "laser-flash", "KroPyxDbVersion",
    {
      "CREATE TABLE Mment (Id varchar (40) NOT NULL , nOriginType smallint NULL , IdSample varchar (40) NULL , strIdentity varchar (35) NULL , strOperator varchar (30) NULL , strCustomer varchar (35) NULL , strLaboratory varchar (40) NULL , strRemark varchar (50) NULL , dtDateTime float NULL , strDateTime varchar (40) NULL , nMmentMode smallint NULL , nSensorType smallint NULL , nFurnaceType smallint NULL , nSampleHolderType smallint NULL , nLaserType smallint NULL , nCenterConeType smallint NULL , nFurnaceTCType smallint NULL , nSampleTCType smallint NULL , bRecalculationNeeded bit NOT NULL , strOrigIdentity varchar (35) NULL , bDeleted bit NOT NULL , strTempCalibFilePath varchar (255) NULL , IdMetaMm varchar (40) NULL , nIndex smallint NULL )",
      "CREATE TABLE Material (Id varchar (40) NOT NULL ,strName varchar (50) NULL , fRefTempDensity float NULL , nThExpNumber smallint NULL , IdCpMatData varchar (40) NULL , IdDensMatData varchar (40) NULL , IdThExpMatData0 varchar (40) NULL , IdThExpMatData1 varchar (40) NULL , IdThExpMatData2 varchar (40) NULL )",
      "CREATE TABLE Sample (Id varchar (40) NOT NULL ,strName varchar (50) NULL ,strMaterial varchar (50) NULL ,strCoating varchar (50) NULL ,nShapeType smallint NULL ,fLength float NULL ,fDiameter float NULL ,fDim1 float NULL ,fDim2 float NULL ,fDim3 float NULL ,fDim4 float NULL ,fDim5 float NULL ,fDim6 float NULL )",
      "CREATE TABLE Layer (IdSample varchar (40) NOT NULL ,nIndex smallint NOT NULL ,IdMaterial varchar (40) NULL ,fThickness float NULL ,fDim1 float NULL ,fDim2 float NULL ,fDim3 float NULL )",
      "CREATE TABLE MatData (Id varchar (40) NOT NULL ,nType smallint NULL , strSource varchar (50) NULL ,strFileName varchar (255) NULL ,strFilePath varchar (255) NULL ,dtDateTime float NULL , strDateTime varchar (40) NULL , fMinTemp float NULL ,fMaxTemp float NULL )",
      "CREATE TABLE TempStep (Id varchar (40) NOT NULL ,IdMment varchar (40) NULL ,nIndex smallint NULL ,fFinalTemperature float NULL ,fHeatingRate float NULL ,fStartPulsesTemp float NULL ,fPulsesTimeDistance float NULL ,fPulsesTempDistance float NULL )",
      "CREATE TABLE SubStep (Id varchar (40) NOT NULL ,IdTempStep varchar (40) NULL ,nIndex smallint NULL ,strAtmosphere varchar (30) NULL ,fGasFlowRate float NULL ,fPressure float NULL ,fLaserVoltage float NULL ,fPulseDuration float NULL ,fIrisShutter float NULL ,fAmplification float NULL ,bPreAmplification bit NOT NULL ,fAnalogFilter float NULL ,fAcqTime float NULL ,nNbShots smallint NULL )",
      "CREATE TABLE Shot (Id varchar (40) NOT NULL ,IdSubStep varchar (40) NULL ,fTemperature float NULL ,fResult float NULL ,fError float NULL ,nModel smallint NULL ,strModel varchar (55) NULL ,dtDateTime float NULL ,strDateTime varchar (40) NULL , bIsothermal bit NULL ,strRemark varchar (50) NULL ,strImportedFile varchar (255) NULL ,bDeleted bit NOT NULL ,bCloaked bit NOT NULL ,nReductionFactor smallint NULL ,fAcqDuration float NULL ,nNbResponsePoints smallint NULL )",
      "CREATE TABLE ResultSet (IdShot varchar (40) NOT NULL ,nDataSize int NULL ,blobData image NULL ,strVersion varchar (20) NOT NULL)",
      "CREATE TABLE KroPyxDbVersion (Id varchar (40) NOT NULL ,nVersion smallint NOT NULL ,dtDateTime float NULL ,strDateTime varchar (40) NULL )",
      "CREATE TABLE ShotPoints (IdShot varchar (40) NOT NULL ,nType smallint NOT NULL ,nDataSize int NULL ,blobData image NULL )",
      "CREATE TABLE MatDataPoints (IdMatData varchar (40) NOT NULL ,nDataSize int NULL ,blobData image NULL )",
      "CREATE TABLE MetaMm (Id varchar (40) NOT NULL , strName varchar (35) NULL , strRemark varchar (50) NULL , dtDateTime float NULL , strDateTime varchar (40) NULL , nLastMmentUsed smallint NULL , nReserved1 smallint NULL , nReserved2 smallint NULL )",
      "CREATE TABLE BMment (Id varchar (40) NOT NULL ,nDataSize int NULL ,blobData image NULL )",
      "CREATE TABLE BMetaMm (Id varchar (40) NOT NULL ,nDataSize int NULL ,blobData image NULL )",
      "CREATE TABLE BSample (Id varchar (40) NOT NULL ,nDataSize int NULL ,blobData image NULL )",
      "CREATE TABLE BMaterial (Id varchar (40) NOT NULL ,nDataSize int NULL ,blobData image NULL )",
      "CREATE TABLE BMatData (Id varchar (40) NOT NULL ,nDataSize int NULL ,blobData image NULL )",
      "CREATE TABLE BTempStep (Id varchar (40) NOT NULL ,nDataSize int NULL ,blobData image NULL )",
      "CREATE TABLE BSubStep (Id varchar (40) NOT NULL ,nDataSize int NULL ,blobData image NULL )",
      "CREATE TABLE BShot (Id varchar (40) NOT NULL ,nDataSize int NULL ,blobData image NULL )",
    },
    {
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
    },
    {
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
    },
    {
      "ALTER TABLE Layer ADD CONSTRAINT FK_Layer_Material FOREIGN KEY (IdMaterial) REFERENCES Material (Id) ON DELETE CASCADE  ON UPDATE CASCADE ,CONSTRAINT FK_Layer_Sample FOREIGN KEY (IdSample) REFERENCES Sample (Id) ON DELETE CASCADE  ON UPDATE CASCADE ",
      "ALTER TABLE Mment ADD CONSTRAINT FK_Mment_Sample FOREIGN KEY (IdSample) REFERENCES Sample (Id) ON DELETE CASCADE  ON UPDATE CASCADE ",
      "ALTER TABLE MatDataPoints ADD CONSTRAINT FK_MatDataPoints_MatData FOREIGN KEY (IdMatData) REFERENCES MatData (Id) ON DELETE CASCADE  ON UPDATE CASCADE ",
      "ALTER TABLE TempStep ADD CONSTRAINT FK_TempStep_Mment FOREIGN KEY (IdMment) REFERENCES Mment (Id) ON DELETE CASCADE  ON UPDATE CASCADE ",
      "ALTER TABLE SubStep ADD CONSTRAINT FK_SubStep_TempStep FOREIGN KEY (IdTempStep) REFERENCES TempStep (Id) ON DELETE CASCADE  ON UPDATE CASCADE ",
      "ALTER TABLE Shot ADD CONSTRAINT FK_Shot_SubStep FOREIGN KEY (IdSubStep) REFERENCES SubStep (Id) ON DELETE CASCADE  ON UPDATE CASCADE ",
      "ALTER TABLE ResultSet ADD CONSTRAINT FK_ResultSet_Shot FOREIGN KEY (IdShot) REFERENCES Shot (Id) ON DELETE CASCADE  ON UPDATE CASCADE ",
      "ALTER TABLE ShotPoints ADD CONSTRAINT FK_ShotPoints_Shot FOREIGN KEY (IdShot) REFERENCES Shot (Id) ON DELETE CASCADE  ON UPDATE CASCADE ",
      "ALTER TABLE Mment ADD CONSTRAINT FK_Mment_MetaMm FOREIGN KEY (IdMetaMm) REFERENCES MetaMm (Id) ON DELETE CASCADE  ON UPDATE CASCADE ",
      "ALTER TABLE BMment ADD CONSTRAINT FK_BMment_Mment FOREIGN KEY (Id) REFERENCES Mment (Id) ON DELETE CASCADE  ON UPDATE CASCADE ",
      "ALTER TABLE BMetaMm ADD CONSTRAINT FK_BMetaMm_MetaMm FOREIGN KEY (Id) REFERENCES MetaMm (Id) ON DELETE CASCADE  ON UPDATE CASCADE ",
      "ALTER TABLE BSample ADD CONSTRAINT FK_BSample_Sample FOREIGN KEY (Id) REFERENCES Sample (Id) ON DELETE CASCADE  ON UPDATE CASCADE ",
      "ALTER TABLE BMaterial ADD CONSTRAINT FK_BMaterial_Material FOREIGN KEY (Id) REFERENCES Material (Id) ON DELETE CASCADE  ON UPDATE CASCADE ",
      "ALTER TABLE BMatData ADD CONSTRAINT FK_BMatData_MatData FOREIGN KEY (Id) REFERENCES MatData (Id) ON DELETE CASCADE  ON UPDATE CASCADE ",
      "ALTER TABLE BTempStep ADD CONSTRAINT FK_BTempStep_TempStep FOREIGN KEY (Id) REFERENCES TempStep (Id) ON DELETE CASCADE  ON UPDATE CASCADE ",
      "ALTER TABLE BSubStep ADD CONSTRAINT FK_BSubStep_SubStep FOREIGN KEY (Id) REFERENCES SubStep (Id) ON DELETE CASCADE  ON UPDATE CASCADE ",
      "ALTER TABLE BShot ADD CONSTRAINT FK_BShot_Shot FOREIGN KEY (Id) REFERENCES Shot (Id) ON DELETE CASCADE  ON UPDATE CASCADE ",
    },
  };
  return model;
}

inline const Model& HotWire() {
  static const Model model{
    "hot-wire", "KroHoxDbVersion",
    {
      "CREATE TABLE Mment (Id varchar (40) NOT NULL , strIdentity varchar (35) NULL , strOperator varchar (30) NULL , strCustomer varchar (35) NULL , strLaboratory varchar (40) NULL , strRemark varchar (50) NULL , dtDateTime float NULL , strDateTime varchar (40) NULL , IdSample varchar (40) NULL , fEmergencyTemp float NULL , bKeepTempAfterFinish bit NOT NULL , fFurnaceXp float NULL , fSampleXp float NULL , fFurnaceTn float NULL , fSampleTn float NULL , fHotWireDistance float NULL , fHotWireDiameter float NULL , fHotWireCrossSection float NULL , fHotWireLength float NULL , IdHotWireMaterial varchar (40) NULL , nController smallint NULL , nFurnace smallint NULL , nFurnaceTC smallint NULL , nSampleHolder smallint NULL , nSampleTC smallint NULL , nTempLimitDevice smallint NULL , bRecalculationNeeded bit NOT NULL , bDeleted bit NOT NULL , bMmentInProgress bit NOT NULL , nOriginType smallint NULL , nInstrumentType smallint NULL , nInstrumentSubtype smallint NULL , nMmentMode smallint NULL , IdMetaMm varchar (40) NULL , nIndex smallint NULL , fReserved1 float NULL , fReserved2 float NULL , fReserved3 float NULL )",
      "CREATE TABLE Material (Id varchar (40) NOT NULL ,strName varchar (50) NULL , fDensity float NULL , fRefTemperature float NULL , IdThExpMatData varchar (40) NULL , IdSpecResistMatData varchar (40) NULL , fReserved1 float NULL , fReserved2 float NULL , fReserved3 float NULL )",
      "CREATE TABLE Sample (Id varchar (40) NOT NULL ,strName varchar (50) NULL ,strPreparation varchar (50) NULL ,strArrangement varchar (50) NULL ,fLength float NULL ,fWidth float NULL ,fHeight float NULL ,fReserved1 float NULL , fReserved2 float NULL , fReserved3 float NULL )",
      "CREATE TABLE Layer (IdSample varchar (40) NOT NULL ,nIndex smallint NOT NULL ,IdMaterial varchar (40) NULL )",
      "CREATE TABLE MatData (Id varchar (40) NOT NULL ,nType smallint NULL , strSource varchar (50) NULL ,strFileName varchar (255) NULL ,strFilePath varchar (255) NULL ,dtDateTime float NULL , strDateTime varchar (40) NULL , fMinTemp float NULL ,fMaxTemp float NULL )",
      "CREATE TABLE TempStep (Id varchar (40) NOT NULL ,IdMment varchar (40) NULL ,nIndex smallint NULL ,fFinalTemp float NULL ,fHeatingRate float NULL ,fHotWirePower float NULL ,fTempDiffThreshold float NULL ,fDtaThreshold float NULL ,fReserved1 float NULL , fReserved2 float NULL , fReserved3 float NULL )",
      "CREATE TABLE SubStep (Id varchar (40) NOT NULL ,IdTempStep varchar (40) NULL ,nIndex smallint NULL ,fReserved1 float NULL , fReserved2 float NULL , fReserved3 float NULL )",
      "CREATE TABLE Shot (Id varchar (40) NOT NULL ,IdSubStep varchar (40) NULL ,fAvgTemp float NULL ,fTempDiffProgrammed float NULL ,fTempStabilityProgrammed float NULL ,fDtaProgrammed float NULL ,fDtaStabilityProgrammed float NULL ,fTempDiffMeasured float NULL ,fTempStabilityMeasured float NULL ,fDtaMeasured float NULL ,fDtaStabilityMeasured float NULL ,bHotWireClipped bit NULL ,fAvgHotWirePowerBaseline float NULL ,fAvgDtaBaseline float NULL ,fAvgHotWirePower float NULL ,dtDateTime float NULL ,strDateTime varchar (40) NULL , strRemark varchar (50) NULL ,bDeleted bit NOT NULL ,bHidden bit NOT NULL ,fAcqDuration float NULL ,nAcqPoints smallint NULL ,fReserved1 float NULL ,fReserved2 float NULL ,fReserved3 float NULL )",
      "CREATE TABLE ResultSet (IdShot varchar (40) NOT NULL ,nDataSize int NULL ,blobData image NULL ,strVersion varchar (20) NOT NULL)",
      "CREATE TABLE KroHoxDbVersion (Id varchar (40) NOT NULL ,nVersion smallint NOT NULL ,dtDateTime float NULL ,strDateTime varchar (40) NULL )",
      "CREATE TABLE ShotPoints (IdShot varchar (40) NOT NULL ,nType smallint NOT NULL ,nDataSize int NULL ,blobData image NULL )",
      "CREATE TABLE MatDataPoints (IdMatData varchar (40) NOT NULL ,nDataSize int NULL ,blobData image NULL )",
      "CREATE TABLE MetaMm (Id varchar (40) NOT NULL , strName varchar (35) NULL , strRemark varchar (50) NULL , dtDateTime float NULL , strDateTime varchar (40) NULL , nLastMmentUsed smallint NULL , nReserved1 smallint NULL , nReserved2 smallint NULL )",
      "CREATE TABLE BMment (Id varchar (40) NOT NULL ,nDataSize int NULL ,blobData image NULL )",
      "CREATE TABLE BMetaMm (Id varchar (40) NOT NULL ,nDataSize int NULL ,blobData image NULL )",
      "CREATE TABLE BSample (Id varchar (40) NOT NULL ,nDataSize int NULL ,blobData image NULL )",
      "CREATE TABLE BMaterial (Id varchar (40) NOT NULL ,nDataSize int NULL ,blobData image NULL )",
      "CREATE TABLE BMatData (Id varchar (40) NOT NULL ,nDataSize int NULL ,blobData image NULL )",
      "CREATE TABLE BTempStep (Id varchar (40) NOT NULL ,nDataSize int NULL ,blobData image NULL )",
      "CREATE TABLE BSubStep (Id varchar (40) NOT NULL ,nDataSize int NULL ,blobData image NULL )",
      "CREATE TABLE BShot (Id varchar (40) NOT NULL ,nDataSize int NULL ,blobData image NULL )",
    },
    {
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
      "ALTER TABLE KroHoxDbVersion  ADD CONSTRAINT PK_KroHoxDbVersion PRIMARY KEY (Id,nVersion) ",
      "ALTER TABLE MetaMm  ADD CONSTRAINT PK_MetaMm PRIMARY KEY (Id) ",
      "ALTER TABLE BMment  ADD CONSTRAINT PK_BMment PRIMARY KEY (Id) ",
      "ALTER TABLE BMetaMm  ADD CONSTRAINT PK_BMetaMm PRIMARY KEY (Id) ",
      "ALTER TABLE BSample  ADD CONSTRAINT PK_BSample PRIMARY KEY (Id) ",
      "ALTER TABLE BMaterial  ADD CONSTRAINT PK_BMaterial PRIMARY KEY (Id) ",
      "ALTER TABLE BMatData  ADD CONSTRAINT PK_BMatData PRIMARY KEY (Id) ",
      "ALTER TABLE BTempStep  ADD CONSTRAINT PK_BTempStep PRIMARY KEY (Id) ",
      "ALTER TABLE BSubStep  ADD CONSTRAINT PK_BSubStep PRIMARY KEY (Id) ",
      "ALTER TABLE BShot  ADD CONSTRAINT PK_BShot PRIMARY KEY (Id) ",
    },
    {
      "CREATE INDEX IX_Material_strName ON Material(strName) ",
      "CREATE INDEX IX_Material_IdThExpMatData ON Material(IdThExpMatData) ",
      "CREATE INDEX IX_Material_IdSpecResistMatData ON Material(IdSpecResistMatData) ",
      "CREATE INDEX IX_MatData_nType ON MatData(nType) ",
      "CREATE INDEX IX_Layer_IdMaterial ON Layer(IdMaterial) ",
      "CREATE INDEX IX_Sample_strName ON Sample(strName) ",
      "CREATE INDEX IX_Mment_IdSample ON Mment(IdSample) ",
      "CREATE INDEX IX_Mment_IdMetaMm ON Mment(IdMetaMm) ",
      "CREATE INDEX IX_Mment_IdMetaMm_nIndex ON Mment(IdMetaMm, nIndex) ",
      "CREATE INDEX IX_Mment_strIdentity ON Mment(strIdentity) ",
      "CREATE INDEX IX_TempStep_IdMment ON TempStep(IdMment) ",
      "CREATE INDEX IX_TempStep_IdMment_nIndex ON TempStep(IdMment, nIndex) ",
      "CREATE INDEX IX_SubStep_IdTempStep ON SubStep(IdTempStep) ",
      "CREATE INDEX IX_SubStep_IdTempStep_nIndex ON SubStep(IdTempStep, nIndex) ",
      "CREATE INDEX IX_Shot_IdSubStep ON Shot(IdSubStep) ",
      "CREATE INDEX IX_ShotPoints_IdShot ON ShotPoints(IdShot) ",
    },
    {
      "ALTER TABLE Layer ADD CONSTRAINT FK_Layer_Material FOREIGN KEY (IdMaterial) REFERENCES Material (Id) ON DELETE CASCADE  ON UPDATE CASCADE ,CONSTRAINT FK_Layer_Sample FOREIGN KEY (IdSample) REFERENCES Sample (Id) ON DELETE CASCADE  ON UPDATE CASCADE ",
      "ALTER TABLE Mment ADD CONSTRAINT FK_Mment_Sample FOREIGN KEY (IdSample) REFERENCES Sample (Id) ON DELETE CASCADE  ON UPDATE CASCADE ",
      "ALTER TABLE Mment ADD CONSTRAINT FK_Mment_Material FOREIGN KEY (IdHotWireMaterial) REFERENCES Material (Id) ON DELETE CASCADE  ON UPDATE CASCADE ",
      "ALTER TABLE MatDataPoints ADD CONSTRAINT FK_MatDataPoints_MatData FOREIGN KEY (IdMatData) REFERENCES MatData (Id) ON DELETE CASCADE  ON UPDATE CASCADE ",
      "ALTER TABLE TempStep ADD CONSTRAINT FK_TempStep_Mment FOREIGN KEY (IdMment) REFERENCES Mment (Id) ON DELETE CASCADE  ON UPDATE CASCADE ",
      "ALTER TABLE SubStep ADD CONSTRAINT FK_SubStep_TempStep FOREIGN KEY (IdTempStep) REFERENCES TempStep (Id) ON DELETE CASCADE  ON UPDATE CASCADE ",
      "ALTER TABLE Shot ADD CONSTRAINT FK_Shot_SubStep FOREIGN KEY (IdSubStep) REFERENCES SubStep (Id) ON DELETE CASCADE  ON UPDATE CASCADE ",
      "ALTER TABLE ResultSet ADD CONSTRAINT FK_ResultSet_Shot FOREIGN KEY (IdShot) REFERENCES Shot (Id) ON DELETE CASCADE  ON UPDATE CASCADE ",
      "ALTER TABLE ShotPoints ADD CONSTRAINT FK_ShotPoints_Shot FOREIGN KEY (IdShot) REFERENCES Shot (Id) ON DELETE CASCADE  ON UPDATE CASCADE ",
      "ALTER TABLE Mment ADD CONSTRAINT FK_Mment_MetaMm FOREIGN KEY (IdMetaMm) REFERENCES MetaMm (Id) ON DELETE CASCADE  ON UPDATE CASCADE ",
      "ALTER TABLE BMment ADD CONSTRAINT FK_BMment_Mment FOREIGN KEY (Id) REFERENCES Mment (Id) ON DELETE CASCADE  ON UPDATE CASCADE ",
      "ALTER TABLE BMetaMm ADD CONSTRAINT FK_BMetaMm_MetaMm FOREIGN KEY (Id) REFERENCES MetaMm (Id) ON DELETE CASCADE  ON UPDATE CASCADE ",
      "ALTER TABLE BSample ADD CONSTRAINT FK_BSample_Sample FOREIGN KEY (Id) REFERENCES Sample (Id) ON DELETE CASCADE  ON UPDATE CASCADE ",
      "ALTER TABLE BMaterial ADD CONSTRAINT FK_BMaterial_Material FOREIGN KEY (Id) REFERENCES Material (Id) ON DELETE CASCADE  ON UPDATE CASCADE ",
      "ALTER TABLE BMatData ADD CONSTRAINT FK_BMatData_MatData FOREIGN KEY (Id) REFERENCES MatData (Id) ON DELETE CASCADE  ON UPDATE CASCADE ",
      "ALTER TABLE BTempStep ADD CONSTRAINT FK_BTempStep_TempStep FOREIGN KEY (Id) REFERENCES TempStep (Id) ON DELETE CASCADE  ON UPDATE CASCADE ",
      "ALTER TABLE BSubStep ADD CONSTRAINT FK_BSubStep_SubStep FOREIGN KEY (Id) REFERENCES SubStep (Id) ON DELETE CASCADE  ON UPDATE CASCADE ",
      "ALTER TABLE BShot ADD CONSTRAINT FK_BShot_Shot FOREIGN KEY (Id) REFERENCES Shot (Id) ON DELETE CASCADE  ON UPDATE CASCADE ",
    },
  };
  return model;
}

inline const std::vector<Join>& LaserFlashJoins() {
  static const std::vector<Join> joins{
    {"Shot",
     "SELECT Shot.*, SubStep.*, TempStep.*, Mment.*, Sample.*, BShot.* FROM Sample RIGHT JOIN (Mment RIGHT JOIN (TempStep RIGHT JOIN (SubStep RIGHT JOIN (Shot LEFT JOIN BShot ON Shot.Id = BShot.Id) ON SubStep.Id = Shot.IdSubStep) ON TempStep.Id = SubStep.IdTempStep) ON Mment.Id = TempStep.IdMment) ON Sample.Id = Mment.IdSample",
     {" WHERE Sample.Id=?", " WHERE Mment.Id=?", " WHERE TempStep.Id=?", " WHERE Shot.Id=?"}},
    {"ResultSet",
     "SELECT Shot.*, SubStep.*, TempStep.*, Mment.*, ResultSet.* FROM Mment RIGHT JOIN (TempStep RIGHT JOIN (SubStep RIGHT JOIN (Shot LEFT JOIN ResultSet ON Shot.Id = ResultSet.IdShot) ON SubStep.Id = Shot.IdSubStep) ON TempStep.Id = SubStep.IdTempStep) ON Mment.Id = TempStep.IdMment",
     {" WHERE Mment.Id=?", " WHERE TempStep.Id=?", " WHERE Shot.Id=?"}},
    {"ShotPoints",
     "SELECT Shot.*, SubStep.*, TempStep.*, Mment.*, ShotPoints.* FROM Mment RIGHT JOIN (TempStep RIGHT JOIN (SubStep RIGHT JOIN (Shot RIGHT JOIN ShotPoints ON Shot.Id = ShotPoints.IdShot) ON SubStep.Id = Shot.IdSubStep) ON TempStep.Id = SubStep.IdTempStep) ON Mment.Id = TempStep.IdMment",
     {" WHERE Mment.Id=?", " WHERE TempStep.Id=?", " WHERE Shot.Id=?"}},
    {"TempStep",
     "SELECT Mment.*, TempStep.*, BTempStep.* FROM Mment RIGHT JOIN (TempStep LEFT JOIN BTempStep ON TempStep.Id = BTempStep.Id) ON Mment.Id = TempStep.IdMment",
     {" WHERE Mment.Id=?", " WHERE TempStep.Id=?"}},
    {"SubStep",
     "SELECT Mment.*, TempStep.*, SubStep.*, BSubStep.* FROM Mment RIGHT JOIN (TempStep RIGHT JOIN (SubStep LEFT JOIN BSubStep ON SubStep.Id = BSubStep.Id) ON TempStep.Id = SubStep.IdTempStep) ON Mment.Id = TempStep.IdMment",
     {" WHERE Mment.Id=?", " WHERE TempStep.Id=?", " WHERE SubStep.Id=?"}},
    {"Mment",
     "SELECT Mment.*, Sample.*, BMment.* FROM Sample RIGHT JOIN (Mment LEFT JOIN BMment ON Mment.Id = BMment.Id) ON Sample.Id = Mment.IdSample",
     {" WHERE Sample.Id=?", " WHERE Mment.Id=?"}},
    {"Material",
     "SELECT Material.*, BMaterial.* FROM Material LEFT JOIN BMaterial ON Material.Id = BMaterial.Id",
     {" WHERE Material.Id=?"}},
    {"MatData",
     "SELECT MatData.*, BMatData.* FROM MatData LEFT JOIN BMatData ON MatData.Id = BMatData.Id",
     {" WHERE MatData.Id=?"}},
    {"Layer",
     "SELECT Layer.*, Sample.* FROM Sample RIGHT JOIN (Layer) ON Sample.Id = Layer.IdSample",
     {}},
  };
  return joins;
}

inline const std::vector<Join>& HotWireJoins() {
  static const std::vector<Join> joins{
    {"Shot",
     "SELECT Shot.*, SubStep.*, TempStep.*, Mment.*, Sample.*, BShot.*FROM Sample RIGHT JOIN (Mment RIGHT JOIN (TempStep RIGHT JOIN (SubStep RIGHT JOIN (Shot LEFT JOIN BShot ON Shot.Id = BShot.Id) ON SubStep.Id = Shot.IdSubStep) ON TempStep.Id = SubStep.IdTempStep) ON Mment.Id = TempStep.IdMment) ON Sample.Id = Mment.IdSample",
     {" WHERE Sample.Id=?", " WHERE Mment.Id=?", " WHERE TempStep.Id=?", " WHERE Shot.Id=?"}},
    {"Mment",
     "SELECT Mment.*, Sample.*, BMment.* FROM Sample RIGHT JOIN (Mment LEFT JOIN BMment ON Mment.Id = BMment.Id) ON Sample.Id = Mment.IdSample",
     {" WHERE Sample.Id=?", " WHERE Mment.Id=?"}},
    {"Material",
     "SELECT Material.*, BMaterial.* FROM Material LEFT JOIN BMaterial ON Material.Id = BMaterial.Id",
     {" WHERE Material.Id=?"}},
    {"MatData",
     "SELECT MatData.*, BMatData.* FROM MatData LEFT JOIN BMatData ON MatData.Id = BMatData.Id",
     {" WHERE MatData.Id=?"}},
    {"Layer",
     "SELECT Layer.*, Sample.* FROM Sample RIGHT JOIN (Layer) ON Sample.Id = Layer.IdSample",
     {}},
  };
  return joins;
}

}  // namespace SchemaTexts
