// A model's database accessor with the protected members that both models
// share opened up for the tests (tables, lookups, hooks, arrays). Each
// model's test accessor derives from it and opens what only it has.
#pragma once

#include "platform/atl/atldbcli.h"

namespace PyxTest {

template <class ModelAccessor>
class OpenAccessor : public ModelAccessor {
 public:
  explicit OpenAccessor(bool bCreateTables = true) : ModelAccessor(bCreateTables) {}

  using ModelAccessor::Close;
  using ModelAccessor::GetDatabaseId;
  using ModelAccessor::IsOpen;
  using ModelAccessor::Open;

  using ModelAccessor::Tab_Layer;
  using ModelAccessor::Tab_MatData;
  using ModelAccessor::Tab_MatDataPoints;
  using ModelAccessor::Tab_Material;
  using ModelAccessor::Tab_MetaMm;
  using ModelAccessor::Tab_Mment;
  using ModelAccessor::Tab_ResultSet;
  using ModelAccessor::Tab_Sample;
  using ModelAccessor::Tab_Shot;
  using ModelAccessor::Tab_ShotPoints;
  using ModelAccessor::Tab_SubStep;
  using ModelAccessor::Tab_TempStep;

  using ModelAccessor::GetIdSubStep;
  using ModelAccessor::GetIdTempStep;
  using ModelAccessor::GetMatDataIDStatPtr;
  using ModelAccessor::GetMaterialIdsForMatData;
  using ModelAccessor::GetShotPoints;
  using ModelAccessor::GetShotResultSet;

  using ModelAccessor::CheckVersionTableExistence;
  using ModelAccessor::CreateVersionTableObject;
  using ModelAccessor::GetDefaultMsgCaption;

  using ModelAccessor::InsertBlobObject;

  const typename ModelAccessor::CArrTables& Tables() const { return this->m_arrTables; }
  const typename ModelAccessor::CArrBlobTables& BlobTables() const { return this->m_arrBlobTables; }
  ATL::CSession* Session() const { return this->m_pSession; }
};

}  // namespace PyxTest
