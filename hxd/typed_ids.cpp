#include "hxd/typed_ids.h"

#include "dbgen/model_ids_impl.h"

namespace Hxd {

DBGEN_IMPLEMENT_TYPED_IDS("Hxd::")

}  // namespace Hxd

DBGEN_IMPLEMENT_TYPED_ID_FUNCTIONS(Hxd)
