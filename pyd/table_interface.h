// Pyd::CTableInterface: the table interface of the laser-flash model.
//
// It adds the model's nineteen searches to the generic table interface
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
#include "platform/support/aux_uuid.h"
#include "pyd/enums.h"
#include "pyd/keys.h"

namespace Pyd {

DBGEN_DECLARE_MODEL_TABLE_INTERFACE(
  // Materials whose specific-heat, IdDensMatData, or first, second or third
  // thermal-expansion link names the table (Material).
  DBGEN_SEARCH(SearchByCpMatData, KMaterial, const CAuxUUID&)
  DBGEN_SEARCH(SearchByDiffusMatData, KMaterial, const CAuxUUID&)
  DBGEN_SEARCH(SearchByThExpMatData0, KMaterial, const CAuxUUID&)
  DBGEN_SEARCH(SearchByThExpMatData1, KMaterial, const CAuxUUID&)
  DBGEN_SEARCH(SearchByThExpMatData2, KMaterial, const CAuxUUID&)
  // Measurements of a measurement group; of an identity, or of an original
  // identity, compared up to the first 35 characters (Mment).
  DBGEN_SEARCH(SearchByMetaMm, KMment, const CAuxUUID&)
  DBGEN_SEARCH(SearchByIdentity, KMment, const char*)
  DBGEN_SEARCH(SearchByOrigIdentity, KMment, const char*)
)

}  // namespace Pyd
