// The keys of the laser-flash tables (dbgen/model_keys.h): KMment,
// KTempStep, KSubStep, KShot, KSample, KMaterial, KMatData, KMetaMm and
// KKroPyxDbVersion hold Id, KResultSet IdShot, KMatDataPoints IdMatData,
// KLayer IdSample and nIndex, KShotPoints IdShot and nType.
#pragma once

#include "dbgen/model_keys.h"
#include "pyd/enums.h"

namespace Pyd {

DBGEN_DECLARE_MODEL_KEYS(KKroPyxDbVersion)

}  // namespace Pyd
