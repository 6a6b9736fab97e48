#include "hxd/rowset_keeper.h"

#include "hxd/join_rows.h"

namespace Hxd {

DBGEN_DEFINE_ROWSET_KEEPER(RowDef_Hxd::iMment, RowDef_Hxd::iShot, RowDef_Hxd::iMaterial, RowDef_Hxd::iMatData,
                           RowDef_Hxd::iLayer)

}  // namespace Hxd
