#include "pyd/rowset_keeper.h"

#include "dbgen/join_reader.h"
#include "pyd/join_rows.h"

namespace Pyd {

CRowsetKeeper::CRowsetKeeper(ROWSET_TYPE type) { SetRowset(type); }

CRowsetKeeper::~CRowsetKeeper() = default;

void CRowsetKeeper::SetRowset(ROWSET_TYPE type) {
  // In the order of ROWSET_TYPE, from 1.
  DbGen::_SetJoinRowSet<RowDef_Pyd::iMment, RowDef_Pyd::iShot, RowDef_Pyd::iMaterial, RowDef_Pyd::iMatData,
                        RowDef_Pyd::iLayer, RowDef_Pyd::iResultSet, RowDef_Pyd::iShotPoints,
                        RowDef_Pyd::iTempStep, RowDef_Pyd::iSubStep>(*this, static_cast<unsigned>(type));
}

}  // namespace Pyd
