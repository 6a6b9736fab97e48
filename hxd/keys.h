// The keys of the hot-wire tables (dbgen/model_keys.h): KMment, KTempStep,
// KSubStep, KShot, KSample, KMaterial, KMatData, KMetaMm and
// KKroHoxDbVersion hold Id, KResultSet IdShot, KMatDataPoints IdMatData,
// KLayer IdSample and nIndex, KShotPoints IdShot and nType.
#pragma once

#include "dbgen/model_keys.h"
#include "hxd/enums.h"

namespace Hxd {

DBGEN_DECLARE_MODEL_KEYS(KKroHoxDbVersion)

}  // namespace Hxd
