// The typed identifiers of the laser-flash model (dbgen/model_ids.h), under
// their plain class names ("CIID_Mment" ... "CIID_MetaMm") in archives.
#pragma once

#include "dbgen/model_ids.h"

namespace Pyd {

DBGEN_DECLARE_TYPED_IDS()

}  // namespace Pyd

DBGEN_DECLARE_TYPED_ID_FUNCTIONS(Pyd)
