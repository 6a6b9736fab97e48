/*
 * Finds the materials that use a given material-data table. The type selects one link in a scratch
 * record, and the shared collector receives pointers to that link's status and identifier along
 * with the record itself.
 */
#include "hxd/database_accessor.h"

#include "dbgen/model_accessor.h"
#include "dbgen/model_lookups.h"
#include "hxd/row_defs.h"
#include "hxd/tables.h"

namespace Hxd {

DBGEN_DEFINE_MODEL_ACCESSOR(Hxd, KroHoxDbVersion)


int CDatabaseAccessor::GetMaterialIdsForMatData(const CIID_MatData& matData, MATDATA_TYPE type,
                                                CArrMaterialIds& ids) const {
  DMaterial record;
  // Must start as null: GetMatDataIDStatPtr leaves them untouched for a type without a link, and
  // the test below depends on that.
  DWORD* pStatus = nullptr;
  CAuxUUID* pId = nullptr;
  GetMatDataIDStatPtr(record, type, pStatus, pId);
  // A type without a link has nothing to compare.
  if (pStatus == nullptr || pId == nullptr) return static_cast<int>(ids.GetSize());
  return DbGen::_CollectMaterialIds<RowDef_Hxd::Material, KMaterial, DMaterial, CIID_Material>(
      m_pSession, matData, record, pStatus, pId, ids);
}

// The pointers refer into `record`, so they are valid only while it lives.
void CDatabaseAccessor::GetMatDataIDStatPtr(DMaterial& record, MATDATA_TYPE type, DWORD*& pStatus,
                                            CAuxUUID*& pId) const {
  switch (type) {
    case MATDATA_THEXP:
      pStatus = &record.dwIdThExpMatDataStatus;
      pId = &record.IdThExpMatData;
      break;
    case MATDATA_SPECRESIST:
      pStatus = &record.dwIdSpecResistMatDataStatus;
      pId = &record.IdSpecResistMatData;
      break;
    default:
      break;
  }
}

}  // namespace Hxd
