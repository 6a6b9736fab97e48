#include "pyd/database_accessor.h"

#include "dbgen/blob_table.h"
#include "dbgen/exception.h"
#include "dbgen/model_accessor.h"
#include "dbgen/model_lookups.h"
#include "dbgen/rowset.h"
#include "platform/win/hresult.h"
#include "pyd/row_defs.h"
#include "pyd/tables.h"

namespace Pyd {

DBGEN_DEFINE_MODEL_ACCESSOR(Pyd, KroPyxDbVersion)

template <class K, class D>
CTableInterface<K, D>* CDatabaseAccessor::Table(int index) const {
  return DbGen::_TableAt<CTableInterface<K, D>>(m_arrTables, index);
}

int CDatabaseAccessor::GetMaterialIdsForMatData(const CIID_MatData& matData, MATDATA_TYPE type, CArrMaterialIds& ids,
                                                int index) const {
  DMaterial record;
  DWORD* pStatus = nullptr;
  CAuxUUID* pId = nullptr;
  GetMatDataIDStatPtr(record, type, index, pStatus, pId);
  // A type without a link has nothing to compare.
  if (pStatus == nullptr || pId == nullptr) return static_cast<int>(ids.GetSize());
  return DbGen::_CollectMaterialIds<RowDef_Pyd::Material, KMaterial, DMaterial, CIID_Material>(
      m_pSession, matData, record, pStatus, pId, ids);
}

void CDatabaseAccessor::GetMatDataIDStatPtr(DMaterial& record, MATDATA_TYPE type, int index, DWORD*& pStatus,
                                            CAuxUUID*& pId) const {
  switch (type) {
    case MATDATA_CP:
      pStatus = &record.dwIdCpMatDataStatus;
      pId = &record.IdCpMatData;
      break;
    case MATDATA_DIFF:
      pStatus = &record.dwIdDensMatDataStatus;
      pId = &record.IdDensMatData;
      break;
    case MATDATA_THEXP:
      if (index == 1) {
        pStatus = &record.dwIdThExpMatData1Status;
        pId = &record.IdThExpMatData1;
      } else if (index == 2) {
        pStatus = &record.dwIdThExpMatData2Status;
        pId = &record.IdThExpMatData2;
      } else {
        pStatus = &record.dwIdThExpMatData0Status;
        pId = &record.IdThExpMatData0;
      }
      break;
    default:
      break;
  }
}

}  // namespace Pyd
