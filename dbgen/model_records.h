// Building blocks of a model's records (pyd/records.h, hxd/records.h).
//
// A field record _D<Table> derives from DbGen::_Data and holds the table's
// columns minus the key columns, the link columns, strDateTime and the BLOB
// length nDataSize; D<Table> adds the links. Every record has a default
// constructor, deep copy and assignment and a virtual destructor
// (DBGEN_RECORD_MEMBERS, defined with DBGEN_DEFINE_RECORD).
//
// The field lists of the tables both models share (material data,
// measurement groups, version rows, result blocks) and the two point
// records are given here once; MATDATA_TYPE is the model's own.
#pragma once

#include "dbgen/bytes.h"
#include "dbgen/export.h"
#include "dbgen/points.h"
#include "platform/mfc/coledatetime.h"
#include "platform/support/string_ex.h"

#define DBGEN_RECORD_MEMBERS(name)      \
 public:                                \
  name();                               \
  name(const name& other);              \
  name& operator=(const name& other);   \
  ~name() override;

#define DBGEN_DEFINE_RECORD(name)                       \
  name::name() = default;                               \
  name::name(const name& other) = default;              \
  name& name::operator=(const name& other) = default;   \
  name::~name() = default;

#define DBGEN_FIELDS_MatData                \
  MATDATA_TYPE nType = MATDATA_TYPE(0);     \
  Aux::CStringEx strSource;                 \
  Aux::CStringEx strFileName;               \
  Aux::CStringEx strFilePath;               \
  COleDateTime dtDateTime;                  \
  double fMinTemp = 0;                      \
  double fMaxTemp = 0;

#define DBGEN_FIELDS_MetaMm  \
  Aux::CStringEx strName;    \
  Aux::CStringEx strRemark;  \
  COleDateTime dtDateTime;   \
  int nLastMmentUsed = 0;

#define DBGEN_FIELDS_Version \
  short nVersion = 0;        \
  COleDateTime dtDateTime;

#define DBGEN_FIELDS_ResultSet                    \
  DbGen::CArrBytes blobData; /* the result block */ \
  Aux::CStringEx strVersion;

// The point records: the curve of one shot (float pairs, stored 8 bytes a
// point) and the table of one material-data record (double pairs, stored
// 16 bytes a point). Reset empties the array and frees its buffer.
#define DBGEN_DECLARE_POINT_RECORD(name, base) \
  class PYXDB_EXPORT name : public base {      \
   public:                                     \
    name();                                    \
    name(const name& other);                   \
    name& operator=(const name& other);        \
    ~name() override;                          \
    void Reset();                              \
  };

#define DBGEN_DECLARE_POINT_RECORDS()                          \
  DBGEN_DECLARE_POINT_RECORD(DShotPoints, DbGen::CArrFltPoints) \
  DBGEN_DECLARE_POINT_RECORD(DMatDataPoints, DbGen::CArrDblPoints)

#define DBGEN_DEFINE_POINT_RECORDS()                  \
  DBGEN_DEFINE_RECORD(DShotPoints)                    \
  DBGEN_DEFINE_RECORD(DMatDataPoints)                 \
  void DShotPoints::Reset() { SetSize(0, -1); }       \
  void DMatDataPoints::Reset() { SetSize(0, -1); }

// The members of the thirteen field records and records both models have,
// and of the point records; VersionT names the version table.
#define DBGEN_DEFINE_MODEL_RECORDS(VersionT) \
  DBGEN_DEFINE_RECORD(_DLayer)               \
  DBGEN_DEFINE_RECORD(_DMatData)             \
  DBGEN_DEFINE_RECORD(_DMaterial)            \
  DBGEN_DEFINE_RECORD(_DMetaMm)              \
  DBGEN_DEFINE_RECORD(_DMment)               \
  DBGEN_DEFINE_RECORD(_D##VersionT)          \
  DBGEN_DEFINE_RECORD(_DResultSet)           \
  DBGEN_DEFINE_RECORD(_DSample)              \
  DBGEN_DEFINE_RECORD(_DShot)                \
  DBGEN_DEFINE_RECORD(_DSubStep)             \
  DBGEN_DEFINE_RECORD(_DTempStep)            \
  DBGEN_DEFINE_RECORD(DLayer)                \
  DBGEN_DEFINE_RECORD(DMatData)              \
  DBGEN_DEFINE_RECORD(DMaterial)             \
  DBGEN_DEFINE_RECORD(DMetaMm)               \
  DBGEN_DEFINE_RECORD(DMment)                \
  DBGEN_DEFINE_RECORD(D##VersionT)           \
  DBGEN_DEFINE_RECORD(DResultSet)            \
  DBGEN_DEFINE_RECORD(DSample)               \
  DBGEN_DEFINE_RECORD(DShot)                 \
  DBGEN_DEFINE_RECORD(DSubStep)              \
  DBGEN_DEFINE_RECORD(DTempStep)             \
  DBGEN_DEFINE_POINT_RECORDS()

// The records D<Table> that are alike in both models (declared in the
// model's namespace after its field records): the layer with its material
// link, the shot with its sub-step link, the sub-step and temperature step
// with their parent links (never NULL: no status word), and the records
// without links.
#define DBGEN_DECLARE_COMMON_RECORDS(VersionT)                   \
  class PYXDB_EXPORT DLayer : public _DLayer {                   \
    DBGEN_RECORD_MEMBERS(DLayer)                                 \
    DWORD dwIdMaterialStatus = 0;                                \
    CAuxUUID IdMaterial;                                         \
  };                                                             \
  class PYXDB_EXPORT DMatData : public _DMatData {               \
    DBGEN_RECORD_MEMBERS(DMatData)                               \
  };                                                             \
  class PYXDB_EXPORT DMetaMm : public _DMetaMm {                 \
    DBGEN_RECORD_MEMBERS(DMetaMm)                                \
  };                                                             \
  class PYXDB_EXPORT D##VersionT : public _D##VersionT {         \
    DBGEN_RECORD_MEMBERS(D##VersionT)                            \
  };                                                             \
  class PYXDB_EXPORT DResultSet : public _DResultSet {           \
    DBGEN_RECORD_MEMBERS(DResultSet)                             \
  };                                                             \
  class PYXDB_EXPORT DSample : public _DSample {                 \
    DBGEN_RECORD_MEMBERS(DSample)                                \
  };                                                             \
  class PYXDB_EXPORT DShot : public _DShot {                     \
    DBGEN_RECORD_MEMBERS(DShot)                                  \
    DWORD dwIdSubStepStatus = 0;                                 \
    CAuxUUID IdSubStep;                                          \
  };                                                             \
  class PYXDB_EXPORT DSubStep : public _DSubStep {               \
    DBGEN_RECORD_MEMBERS(DSubStep)                               \
    CAuxUUID IdTempStep;                                         \
  };                                                             \
  class PYXDB_EXPORT DTempStep : public _DTempStep {             \
    DBGEN_RECORD_MEMBERS(DTempStep)                              \
    CAuxUUID IdMment;                                            \
  };
