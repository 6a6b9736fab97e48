// Hxd::CRowsetKeeper: the keeper of one hot-wire join row set
// (dbgen/model_joins.h).
//
// Its type (ROWSET_TYPE) names the join whose row set it holds: 1 Mment,
// 2 Shot, 3 Material, 4 MatData, 5 Layer. The accessor's
// OpenComplexRowset_<X> and GetNextComplexRow_<X> take a keeper of the
// matching type.
#pragma once

#include "dbgen/export.h"
#include "dbgen/model_joins.h"
#include "hxd/enums.h"

namespace Hxd {

DBGEN_DECLARE_ROWSET_KEEPER()

}  // namespace Hxd
