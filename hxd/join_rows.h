// The join rows of the hot-wire model (dbgen/join_row.h), over the table
// rows of row_defs.h, with their columns' ordinals:
//
//   iShot      Shot 1-25, SubStep 26-31, TempStep 32-42, Mment 43-80,
//              Sample 81-90, BShot 91-93
//   iMment     Mment 1-38, Sample 39-48, BMment 49-51
//   iMaterial  Material 1-9, BMaterial 10-12
//   iMatData   MatData 1-9, BMatData 10-12
//   iLayer     Layer 1-3, Sample 4-13
//
// Every row but iLayer ends with the parameter area of its condition. The
// constructors zero every part and the parameter area.
#pragma once

#include "dbgen/model_joins.h"
#include "hxd/row_defs.h"

namespace RowDef_Hxd {

DBGEN_SHARED_JOIN_ROWS()

}  // namespace RowDef_Hxd
