#include "hxd/keys.h"

namespace Hxd {

DBGEN_DEFINE_MODEL_KEYS(KKroHoxDbVersion)

}  // namespace Hxd
