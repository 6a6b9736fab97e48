// The keys of the laser-flash tables: the key columns of one row.
//
// Every key field carries the name of its column. A default key holds the
// unknown identifier (the one of the empty text); KLayer's index is then -1
// and KShotPoints' type 0. Keys are plain values without virtual functions;
// copies are deep.
#pragma once

#include "dbgen/export.h"
#include "platform/support/aux_uuid.h"
#include "pyd/enums.h"

namespace Pyd {

// A key of one identifier column named Id: measurements, temperature steps,
// sub-steps, shots, samples, materials, material-data tables, measurement
// groups and version rows.
#define PYD_DECLARE_ID_KEY(name, field)     \
  struct PYXDB_EXPORT name {                \
    name();                                 \
    name(const CAuxUUID& id);               \
    name(const name& other);                \
    name& operator=(const name& other);     \
    ~name();                                \
    CAuxUUID field;                         \
  };

PYD_DECLARE_ID_KEY(KMment, Id)
PYD_DECLARE_ID_KEY(KTempStep, Id)
PYD_DECLARE_ID_KEY(KSubStep, Id)
PYD_DECLARE_ID_KEY(KShot, Id)
PYD_DECLARE_ID_KEY(KSample, Id)
PYD_DECLARE_ID_KEY(KMaterial, Id)
PYD_DECLARE_ID_KEY(KMatData, Id)
PYD_DECLARE_ID_KEY(KMetaMm, Id)
PYD_DECLARE_ID_KEY(KKroPyxDbVersion, Id)
// The result block of a shot.
PYD_DECLARE_ID_KEY(KResultSet, IdShot)
// The points of a material-data table.
PYD_DECLARE_ID_KEY(KMatDataPoints, IdMatData)

#undef PYD_DECLARE_ID_KEY

// A layer: its sample and its index under the sample.
struct PYXDB_EXPORT KLayer {
  KLayer();
  KLayer(const CAuxUUID& idSample, int index);
  KLayer(const KLayer& other);
  KLayer& operator=(const KLayer& other);
  ~KLayer();

  CAuxUUID IdSample;
  int nIndex;
};

// One point series of a shot: the shot and the kind of series.
struct PYXDB_EXPORT KShotPoints {
  KShotPoints();
  KShotPoints(const CAuxUUID& idShot, POINTS_TYPE type);
  KShotPoints(const KShotPoints& other);
  KShotPoints& operator=(const KShotPoints& other);
  ~KShotPoints();

  CAuxUUID IdShot;
  POINTS_TYPE nType;
};

}  // namespace Pyd
