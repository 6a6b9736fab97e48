// The typed identifiers of the hot-wire model (dbgen/model_ids.h). Their
// runtime classes carry the namespace ("Hxd::CIID_Mment" ...
// "Hxd::CIID_MetaMm"), so that a hot-wire identifier in an archive is never
// read as a laser-flash one, nor the reverse.
#pragma once

#include "dbgen/model_ids.h"

namespace Hxd {

DBGEN_DECLARE_TYPED_IDS()

}  // namespace Hxd

DBGEN_DECLARE_TYPED_ID_FUNCTIONS(Hxd)
