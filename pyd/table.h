// Pyd::CTable: a laser-flash table object, the model's table interface with
// the generic implementation under it (dbgen/model_table.h). Every
// laser-flash table class (pyd/tables.h) derives from one instance.
#pragma once

#include "dbgen/export.h"
#include "dbgen/model_table.h"
#include "dbgen/table.h"
#include "pyd/table_interface.h"

namespace Pyd {

DBGEN_DECLARE_MODEL_TABLE()

}  // namespace Pyd
