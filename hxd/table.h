// Hxd::CTable: a hot-wire table object, the model's table interface with
// the generic implementation under it (dbgen/model_table.h). Every hot-wire
// table class (hxd/tables.h) derives from one instance.
#pragma once

#include "dbgen/export.h"
#include "dbgen/model_table.h"
#include "dbgen/table.h"
#include "hxd/table_interface.h"

namespace Hxd {

DBGEN_DECLARE_MODEL_TABLE()

}  // namespace Hxd
