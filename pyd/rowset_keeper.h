// Pyd::CRowsetKeeper: the keeper of one laser-flash join row set.
//
// Its type (ROWSET_TYPE) names the join whose row set it holds: 1 Mment,
// 2 Shot, 3 Material, 4 MatData, 5 Layer, 6 ResultSet, 7 ShotPoints,
// 8 TempStep, 9 SubStep. The accessor's OpenComplexRowset_<X> and
// GetNextComplexRow_<X> take a keeper of the matching type. The keeper owns
// its row set (and with it any open result); it is neither copied nor
// assigned.
#pragma once

#include "dbgen/export.h"
#include "dbgen/rowset_keeper.h"
#include "pyd/enums.h"

namespace Pyd {

class PYXDB_EXPORT CRowsetKeeper : public DbGen::CRowsetKeeper {
 public:
  // An empty keeper given SetRowset(type).
  explicit CRowsetKeeper(ROWSET_TYPE type = ROWSET_NONE);
  ~CRowsetKeeper() override;
  CRowsetKeeper(const CRowsetKeeper&) = delete;
  CRowsetKeeper& operator=(const CRowsetKeeper&) = delete;

  // 0 deletes the held row set and leaves the keeper empty; 1 to 9 replace
  // it with a new, closed row set of that join; any other value (negative
  // ones included) changes nothing.
  void SetRowset(ROWSET_TYPE type);
};

}  // namespace Pyd
