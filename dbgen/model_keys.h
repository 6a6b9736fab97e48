// The keys of a model's tables: the key columns of one row. Both models
// have the same thirteen keys; a model declares them in its namespace with
// DBGEN_DECLARE_MODEL_KEYS (after its POINTS_TYPE) and defines them in one
// source file with DBGEN_DEFINE_MODEL_KEYS, naming its version-table key.
//
// Every key field carries the name of its column. A default key holds the
// unknown identifier (the one of the empty text); KLayer's index is then -1
// and KShotPoints' type 0. Keys are plain values without virtual functions;
// copies are deep.
#pragma once

#include "dbgen/export.h"
#include "platform/support/aux_uuid.h"

// A key of one identifier column.
#define DBGEN_DECLARE_ID_KEY(name, field) \
  struct PYXDB_EXPORT name {              \
    name();                               \
    name(const CAuxUUID& id);             \
    name(const name& other);              \
    name& operator=(const name& other);   \
    ~name();                              \
    CAuxUUID field;                       \
  };

#define DBGEN_DECLARE_MODEL_KEYS(VersionKey)                         \
  DBGEN_DECLARE_ID_KEY(KMment, Id)                                   \
  DBGEN_DECLARE_ID_KEY(KTempStep, Id)                                \
  DBGEN_DECLARE_ID_KEY(KSubStep, Id)                                 \
  DBGEN_DECLARE_ID_KEY(KShot, Id)                                    \
  DBGEN_DECLARE_ID_KEY(KSample, Id)                                  \
  DBGEN_DECLARE_ID_KEY(KMaterial, Id)                                \
  DBGEN_DECLARE_ID_KEY(KMatData, Id)                                 \
  DBGEN_DECLARE_ID_KEY(KMetaMm, Id)                                  \
  DBGEN_DECLARE_ID_KEY(VersionKey, Id)                               \
  /* The result block of a shot. */                                  \
  DBGEN_DECLARE_ID_KEY(KResultSet, IdShot)                           \
  /* The points of a material-data table. */                         \
  DBGEN_DECLARE_ID_KEY(KMatDataPoints, IdMatData)                    \
  /* A layer: its sample and its index under the sample. */          \
  struct PYXDB_EXPORT KLayer {                                       \
    KLayer();                                                        \
    KLayer(const CAuxUUID& idSample, int index);                     \
    KLayer(const KLayer& other);                                     \
    KLayer& operator=(const KLayer& other);                          \
    ~KLayer();                                                       \
    CAuxUUID IdSample;                                               \
    int nIndex;                                                      \
  };                                                                 \
  /* One point series of a shot: the shot and the kind of series. */ \
  struct PYXDB_EXPORT KShotPoints {                                  \
    KShotPoints();                                                   \
    KShotPoints(const CAuxUUID& idShot, POINTS_TYPE type);           \
    KShotPoints(const KShotPoints& other);                           \
    KShotPoints& operator=(const KShotPoints& other);                \
    ~KShotPoints();                                                  \
    CAuxUUID IdShot;                                                 \
    POINTS_TYPE nType;                                               \
  };

#define DBGEN_DEFINE_ID_KEY(name, field)                  \
  name::name() : field("") {}                             \
  name::name(const CAuxUUID& id) : field(id) {}           \
  name::name(const name& other) : field(other.field) {}   \
  name& name::operator=(const name& other) {              \
    field = other.field;                                  \
    return *this;                                         \
  }                                                       \
  name::~name() = default;

#define DBGEN_DEFINE_MODEL_KEYS(VersionKey)                                                   \
  DBGEN_DEFINE_ID_KEY(KMment, Id)                                                             \
  DBGEN_DEFINE_ID_KEY(KTempStep, Id)                                                          \
  DBGEN_DEFINE_ID_KEY(KSubStep, Id)                                                           \
  DBGEN_DEFINE_ID_KEY(KShot, Id)                                                              \
  DBGEN_DEFINE_ID_KEY(KSample, Id)                                                            \
  DBGEN_DEFINE_ID_KEY(KMaterial, Id)                                                          \
  DBGEN_DEFINE_ID_KEY(KMatData, Id)                                                           \
  DBGEN_DEFINE_ID_KEY(KMetaMm, Id)                                                            \
  DBGEN_DEFINE_ID_KEY(VersionKey, Id)                                                         \
  DBGEN_DEFINE_ID_KEY(KResultSet, IdShot)                                                     \
  DBGEN_DEFINE_ID_KEY(KMatDataPoints, IdMatData)                                              \
  KLayer::KLayer() : IdSample(""), nIndex(-1) {}                                              \
  KLayer::KLayer(const CAuxUUID& idSample, int index) : IdSample(idSample), nIndex(index) {}  \
  KLayer::KLayer(const KLayer& other) = default;                                              \
  KLayer& KLayer::operator=(const KLayer& other) = default;                                   \
  KLayer::~KLayer() = default;                                                                \
  KShotPoints::KShotPoints() : IdShot(""), nType(POINTS_TYPE(0)) {}                           \
  KShotPoints::KShotPoints(const CAuxUUID& idShot, POINTS_TYPE type) : IdShot(idShot), nType(type) {} \
  KShotPoints::KShotPoints(const KShotPoints& other) = default;                               \
  KShotPoints& KShotPoints::operator=(const KShotPoints& other) = default;                    \
  KShotPoints::~KShotPoints() = default;
