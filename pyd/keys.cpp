#include "pyd/keys.h"

namespace Pyd {

#define PYD_DEFINE_ID_KEY(name, field)                          \
  name::name() : field("") {}                                   \
  name::name(const CAuxUUID& id) : field(id) {}                 \
  name::name(const name& other) : field(other.field) {}         \
  name& name::operator=(const name& other) {                    \
    field = other.field;                                        \
    return *this;                                               \
  }                                                             \
  name::~name() = default;

PYD_DEFINE_ID_KEY(KMment, Id)
PYD_DEFINE_ID_KEY(KTempStep, Id)
PYD_DEFINE_ID_KEY(KSubStep, Id)
PYD_DEFINE_ID_KEY(KShot, Id)
PYD_DEFINE_ID_KEY(KSample, Id)
PYD_DEFINE_ID_KEY(KMaterial, Id)
PYD_DEFINE_ID_KEY(KMatData, Id)
PYD_DEFINE_ID_KEY(KMetaMm, Id)
PYD_DEFINE_ID_KEY(KKroPyxDbVersion, Id)
PYD_DEFINE_ID_KEY(KResultSet, IdShot)
PYD_DEFINE_ID_KEY(KMatDataPoints, IdMatData)

#undef PYD_DEFINE_ID_KEY

KLayer::KLayer() : IdSample(""), nIndex(-1) {}
KLayer::KLayer(const CAuxUUID& idSample, int index) : IdSample(idSample), nIndex(index) {}
KLayer::KLayer(const KLayer& other) = default;
KLayer& KLayer::operator=(const KLayer& other) = default;
KLayer::~KLayer() = default;

KShotPoints::KShotPoints() : IdShot(""), nType(POINTS_NONE) {}
KShotPoints::KShotPoints(const CAuxUUID& idShot, POINTS_TYPE type) : IdShot(idShot), nType(type) {}
KShotPoints::KShotPoints(const KShotPoints& other) = default;
KShotPoints& KShotPoints::operator=(const KShotPoints& other) = default;
KShotPoints::~KShotPoints() = default;

}  // namespace Pyd
