#include "pyd/keys.h"

namespace Pyd {

DBGEN_DEFINE_MODEL_KEYS(KKroPyxDbVersion)

}  // namespace Pyd
