// Hxd::CTableInterface: the table interface of the hot-wire model.
//
// It adds the model's sixteen searches to the generic table interface
// (dbgen/model_table.h: every instance declares all of them; a table that
// does not offer one reports through Util::Assert and answers false; the
// search rules are those of dbgen/model_search.h). Keys come in the table's
// default order: nIndex for temperature steps and sub-steps, dtDateTime for
// shots.
#pragma once

#include "dbgen/array_ex2.h"
#include "dbgen/export.h"
#include "dbgen/model_table.h"
#include "dbgen/table.h"
#include "hxd/enums.h"
#include "hxd/keys.h"
#include "platform/support/aux_uuid.h"

namespace Hxd {

DBGEN_DECLARE_MODEL_TABLE_INTERFACE(
  // Materials whose thermal-expansion or specific-resistance link names the
  // table (Material).
  DBGEN_SEARCH(SearchByThExpMatData, KMaterial, const CAuxUUID&)
  DBGEN_SEARCH(SearchBySpecResistMatData, KMaterial, const CAuxUUID&)
  // Measurements whose hot wire is made of a material; of a measurement
  // group; of an identity, compared up to the first 35 characters (Mment).
  DBGEN_SEARCH(SearchByHotWireMaterial, KMment, const CAuxUUID&)
  DBGEN_SEARCH(SearchByMetaMm, KMment, const CAuxUUID&)
  DBGEN_SEARCH(SearchByIdentity, KMment, const char*)
)

}  // namespace Hxd
