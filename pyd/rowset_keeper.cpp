/*
 * Defines the keeper's functions from nine join rows, listed by position in the order of
 * ROWSET_TYPE 1 to 9.
 */
#include "pyd/rowset_keeper.h"

#include "pyd/join_rows.h"

namespace Pyd {

DBGEN_DEFINE_ROWSET_KEEPER(RowDef_Pyd::iMment, RowDef_Pyd::iShot, RowDef_Pyd::iMaterial, RowDef_Pyd::iMatData,
                           RowDef_Pyd::iLayer, RowDef_Pyd::iResultSet, RowDef_Pyd::iShotPoints,
                           RowDef_Pyd::iTempStep, RowDef_Pyd::iSubStep)

}  // namespace Pyd
