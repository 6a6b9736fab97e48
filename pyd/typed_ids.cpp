#include "pyd/typed_ids.h"

#include "dbgen/model_ids_impl.h"

namespace Pyd {

DBGEN_IMPLEMENT_TYPED_IDS("")

}  // namespace Pyd

DBGEN_IMPLEMENT_TYPED_ID_FUNCTIONS(Pyd)
