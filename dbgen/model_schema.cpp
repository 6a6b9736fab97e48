/*
 * SQL text, as constant data, for creating the tables that both data models have in common, then
 * their primary keys, indexes and foreign keys. Nothing is executed here: the arrays are private
 * to this source file, and the spans and two single texts at the end expose them. The CREATE texts
 * carry no constraints, so the order of the tables among themselves is free. The relations come
 * last by necessity, since a foreign key can only refer to a table that exists and already has its
 * primary key. The names say where a list belongs relative to the version table's statements or to
 * other lists of its kind.
 */
#include "dbgen/model_schema.h"

namespace DbGen {

namespace {

// In this list and in the two single texts further down, the flag is true exactly for the tables
// with an image column; MetaMm and MatData have none and carry false. Keep the two in step when
// adding a column. The point tables hold a whole series in one blob, so a curve of 100 points
// takes 800 bytes in ShotPoints, and a table of 100 points takes 1600 bytes in MatDataPoints.
const _TableText kAfterVersion[] = {
    {"CREATE TABLE ShotPoints (IdShot varchar (40) NOT NULL ,nType smallint NOT NULL ,nDataSize int NULL "
     ",blobData image NULL )",
     true},
    {"CREATE TABLE MatDataPoints (IdMatData varchar (40) NOT NULL ,nDataSize int NULL ,blobData image NULL )",
     true},
    {"CREATE TABLE MetaMm (Id varchar (40) NOT NULL , strName varchar (35) NULL , strRemark varchar (50) NULL , "
     "dtDateTime float NULL , strDateTime varchar (40) NULL , nLastMmentUsed smallint NULL , nReserved1 smallint "
     "NULL , nReserved2 smallint NULL )",
     false},
    {"CREATE TABLE BMment (Id varchar (40) NOT NULL ,nDataSize int NULL ,blobData image NULL )",
     true},
    {"CREATE TABLE BMetaMm (Id varchar (40) NOT NULL ,nDataSize int NULL ,blobData image NULL )",
     true},
    {"CREATE TABLE BSample (Id varchar (40) NOT NULL ,nDataSize int NULL ,blobData image NULL )",
     true},
    {"CREATE TABLE BMaterial (Id varchar (40) NOT NULL ,nDataSize int NULL ,blobData image NULL )",
     true},
    {"CREATE TABLE BMatData (Id varchar (40) NOT NULL ,nDataSize int NULL ,blobData image NULL )",
     true},
    {"CREATE TABLE BTempStep (Id varchar (40) NOT NULL ,nDataSize int NULL ,blobData image NULL )",
     true},
    {"CREATE TABLE BSubStep (Id varchar (40) NOT NULL ,nDataSize int NULL ,blobData image NULL )",
     true},
    {"CREATE TABLE BShot (Id varchar (40) NOT NULL ,nDataSize int NULL ,blobData image NULL )",
     true},
};

// A primary key column must be declared NOT NULL, or the ALTER fails. Layer and ShotPoints have
// keys of two columns: a sample can have many layers but only one with index 2, and a shot has at
// most one curve of each type. ResultSet and MatDataPoints are keyed by their parent's identifier
// alone, so a parent has at most one row there.
const char* const kPkBefore[] = {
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
};

// After the version table's own.
const char* const kPkAfter[] = {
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

// Not unique, like the other indexes here: two materials may share a name.
const char* const kIxFirst[] = {
    "CREATE INDEX IX_Material_strName ON Material(strName) ",
};

const char* const kIxMiddle[] = {
    "CREATE INDEX IX_MatData_nType ON MatData(nType) ",
    "CREATE INDEX IX_Layer_IdMaterial ON Layer(IdMaterial) ",
    "CREATE INDEX IX_Sample_strName ON Sample(strName) ",
    "CREATE INDEX IX_Mment_IdSample ON Mment(IdSample) ",
    "CREATE INDEX IX_Mment_IdMetaMm ON Mment(IdMetaMm) ",
    "CREATE INDEX IX_Mment_IdMetaMm_nIndex ON Mment(IdMetaMm, nIndex) ",
    "CREATE INDEX IX_Mment_strIdentity ON Mment(strIdentity) ",
};

// These serve the searches from a parent to its children and the cascading deletes, which look up
// the same link columns. The pairs with nIndex do not forbid duplicates, so two temperature steps
// of one measurement can both have index 3; _GetIdTempStep therefore has to settle on the first.
const char* const kIxLast[] = {
    "CREATE INDEX IX_TempStep_IdMment ON TempStep(IdMment) ",
    "CREATE INDEX IX_TempStep_IdMment_nIndex ON TempStep(IdMment, nIndex) ",
    "CREATE INDEX IX_SubStep_IdTempStep ON SubStep(IdTempStep) ",
    "CREATE INDEX IX_SubStep_IdTempStep_nIndex ON SubStep(IdTempStep, nIndex) ",
    "CREATE INDEX IX_Shot_IdSubStep ON Shot(IdSubStep) ",
    "CREATE INDEX IX_ShotPoints_IdShot ON ShotPoints(IdShot) ",
};

// The first text adds two constraints in one ALTER, so entries and constraints do not match in
// number. Deleting a material deletes every layer that refers to it, not just the link; a layer
// whose IdMaterial is NULL is left alone.
const char* const kRelFirst[] = {
    "ALTER TABLE Layer ADD CONSTRAINT FK_Layer_Material FOREIGN KEY (IdMaterial) REFERENCES Material (Id) ON "
    "DELETE CASCADE  ON UPDATE CASCADE ,CONSTRAINT FK_Layer_Sample FOREIGN KEY (IdSample) REFERENCES Sample (Id) "
    "ON DELETE CASCADE  ON UPDATE CASCADE ",
    "ALTER TABLE Mment ADD CONSTRAINT FK_Mment_Sample FOREIGN KEY (IdSample) REFERENCES Sample (Id) ON DELETE "
    "CASCADE  ON UPDATE CASCADE ",
};

// The cascades chain: deleting a MetaMm row removes its measurements, then their temperature
// steps, sub-steps and shots, and with each shot its result block, curves and BShot row. In the B
// tables Id is both primary key and foreign key, so an owner has at most one side row, and the
// owner must be stored first. Adjacent literals join into one statement; a comma lost between two
// entries would still compile and merge them.
const char* const kRelLast[] = {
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

}  // namespace

// Only Id is required; any other column may be NULL, so a reader has to cope with missing values.
const _TableText kCreateMatData = {"CREATE TABLE MatData (Id varchar (40) NOT NULL ,nType smallint NULL , strSource varchar (50) NULL "
     ",strFileName varchar (255) NULL ,strFilePath varchar (255) NULL ,dtDateTime float NULL , strDateTime "
     "varchar (40) NULL , fMinTemp float NULL ,fMaxTemp float NULL )",
     false};
// A row may lack its block but never its version text, so an insert must always supply strVersion.
const _TableText kCreateResultSet = {"CREATE TABLE ResultSet (IdShot varchar (40) NOT NULL ,nDataSize int NULL ,blobData image NULL ,strVersion "
     "varchar (20) NOT NULL)",
     true};
// Each span takes its length from its array, so a new entry needs no count changed. The arrays
// have static storage, which keeps the spans valid for the whole run.
const std::span<const _TableText> kCreateTablesAfterVersion(kAfterVersion);
const std::span<const char* const> kPrimaryKeysBeforeVersion(kPkBefore);
const std::span<const char* const> kPrimaryKeysAfterVersion(kPkAfter);
const std::span<const char* const> kIndexesFirst(kIxFirst);
const std::span<const char* const> kIndexesMiddle(kIxMiddle);
const std::span<const char* const> kIndexesLast(kIxLast);
const std::span<const char* const> kRelationsFirst(kRelFirst);
const std::span<const char* const> kRelationsLast(kRelLast);

}  // namespace DbGen
