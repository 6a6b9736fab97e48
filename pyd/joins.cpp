// The join row sets of the laser-flash accessor: the join texts, their
// conditions (one per identifier argument, in argument order) and what each
// reader takes from its row. Opening, moving, missing partners and the
// release of the row's streams are the join layer's (dbgen/join_reader.h).
#include "dbgen/join_reader.h"
#include "pyd/database_accessor.h"
#include "pyd/join_rows.h"

namespace Pyd {
namespace {

using DbGen::_JoinId;
using DbGen::_JoinLinkId;
using DbGen::_JoinObject;
using DbGen::_JoinObjectInit;
using DbGen::_OpenJoin;
using DbGen::_ReadJoinRow;

constexpr const char* kShotJoin =
    "SELECT Shot.*, SubStep.*, TempStep.*, Mment.*, Sample.*, BShot.* FROM Sample RIGHT JOIN (Mment RIGHT JOIN "
    "(TempStep RIGHT JOIN (SubStep RIGHT JOIN (Shot LEFT JOIN BShot ON Shot.Id = BShot.Id) ON SubStep.Id = "
    "Shot.IdSubStep) ON TempStep.Id = SubStep.IdTempStep) ON Mment.Id = TempStep.IdMment) ON Sample.Id = "
    "Mment.IdSample";
constexpr const char* kResultSetJoin =
    "SELECT Shot.*, SubStep.*, TempStep.*, Mment.*, ResultSet.* FROM Mment RIGHT JOIN (TempStep RIGHT JOIN "
    "(SubStep RIGHT JOIN (Shot LEFT JOIN ResultSet ON Shot.Id = ResultSet.IdShot) ON SubStep.Id = "
    "Shot.IdSubStep) ON TempStep.Id = SubStep.IdTempStep) ON Mment.Id = TempStep.IdMment";
constexpr const char* kShotPointsJoin =
    "SELECT Shot.*, SubStep.*, TempStep.*, Mment.*, ShotPoints.* FROM Mment RIGHT JOIN (TempStep RIGHT JOIN "
    "(SubStep RIGHT JOIN (Shot RIGHT JOIN ShotPoints ON Shot.Id = ShotPoints.IdShot) ON SubStep.Id = "
    "Shot.IdSubStep) ON TempStep.Id = SubStep.IdTempStep) ON Mment.Id = TempStep.IdMment";
constexpr const char* kTempStepJoin =
    "SELECT Mment.*, TempStep.*, BTempStep.* FROM Mment RIGHT JOIN (TempStep LEFT JOIN BTempStep ON "
    "TempStep.Id = BTempStep.Id) ON Mment.Id = TempStep.IdMment";
constexpr const char* kSubStepJoin =
    "SELECT Mment.*, TempStep.*, SubStep.*, BSubStep.* FROM Mment RIGHT JOIN (TempStep RIGHT JOIN (SubStep "
    "LEFT JOIN BSubStep ON SubStep.Id = BSubStep.Id) ON TempStep.Id = SubStep.IdTempStep) ON Mment.Id = "
    "TempStep.IdMment";
constexpr const char* kMmentJoin =
    "SELECT Mment.*, Sample.*, BMment.* FROM Sample RIGHT JOIN (Mment LEFT JOIN BMment ON Mment.Id = "
    "BMment.Id) ON Sample.Id = Mment.IdSample";
constexpr const char* kMaterialJoin =
    "SELECT Material.*, BMaterial.* FROM Material LEFT JOIN BMaterial ON Material.Id = BMaterial.Id";
constexpr const char* kMatDataJoin =
    "SELECT MatData.*, BMatData.* FROM MatData LEFT JOIN BMatData ON MatData.Id = BMatData.Id";
constexpr const char* kLayerJoin =
    "SELECT Layer.*, Sample.* FROM Sample RIGHT JOIN (Layer) ON Sample.Id = Layer.IdSample";

constexpr const char* kBySample = " WHERE Sample.Id=?";
constexpr const char* kByMment = " WHERE Mment.Id=?";
constexpr const char* kByTempStep = " WHERE TempStep.Id=?";
constexpr const char* kBySubStep = " WHERE SubStep.Id=?";
constexpr const char* kByShot = " WHERE Shot.Id=?";
constexpr const char* kByMaterial = " WHERE Material.Id=?";
constexpr const char* kByMatData = " WHERE MatData.Id=?";

}  // namespace

void CDatabaseAccessor::OpenComplexRowset_Shot(CRowsetKeeper& keeper, const CAuxUUID* sample, const CAuxUUID* mment,
                                               const CAuxUUID* tempStep, const CAuxUUID* shot) const {
  _OpenJoin<RowDef_Pyd::iShot>(m_pSession, keeper, kShotJoin,
                               {{sample, kBySample}, {mment, kByMment}, {tempStep, kByTempStep}, {shot, kByShot}});
}

bool CDatabaseAccessor::GetNextComplexRow_Shot(CRowsetKeeper& keeper, CIID_Shot& shot, DbGen::CID& tempStep,
                                               DbGen::CID& subStep, _DShot& dShot, _DSubStep& dSubStep,
                                               _DTempStep& dTempStep, _DMment& dMment, _DSample& dSample,
                                               DbGen::CI_ObjectKeeper& object) const {
  return _ReadJoinRow<RowDef_Pyd::iShot>(keeper, [&](RowDef_Pyd::iShot& row) {
    shot = CIID_Shot(_JoinId(row.m_Shot.Id));
    tempStep = _JoinId(row.m_TempStep.Id);
    subStep = _JoinId(row.m_SubStep.Id);
    RowDef_Pyd::Shot::ExchangeFields(row.m_Shot, dShot, true);
    RowDef_Pyd::SubStep::ExchangeFields(row.m_SubStep, dSubStep, true);
    RowDef_Pyd::TempStep::ExchangeFields(row.m_TempStep, dTempStep, true);
    RowDef_Pyd::Mment::ExchangeFields(row.m_Mment, dMment, true);
    RowDef_Pyd::Sample::ExchangeFields(row.m_Sample, dSample, true);
    _JoinObject(row.m_Blob, object);
  });
}

void CDatabaseAccessor::OpenComplexRowset_ResultSet(CRowsetKeeper& keeper, const CAuxUUID* mment,
                                                    const CAuxUUID* tempStep, const CAuxUUID* shot) const {
  _OpenJoin<RowDef_Pyd::iResultSet>(m_pSession, keeper, kResultSetJoin,
                                    {{mment, kByMment}, {tempStep, kByTempStep}, {shot, kByShot}});
}

bool CDatabaseAccessor::GetNextComplexRow_ResultSet(CRowsetKeeper& keeper, CIID_Shot& shot, _DShot& dShot,
                                                    _DResultSet& dResultSet) const {
  return _ReadJoinRow<RowDef_Pyd::iResultSet>(keeper, [&](RowDef_Pyd::iResultSet& row) {
    shot = CIID_Shot(_JoinId(row.m_Shot.Id));
    RowDef_Pyd::Shot::ExchangeFields(row.m_Shot, dShot, true);
    RowDef_Pyd::ResultSet::ExchangeFields(row.m_ResultSet, dResultSet, true);
  });
}

void CDatabaseAccessor::OpenComplexRowset_ShotPoints(CRowsetKeeper& keeper, const CAuxUUID* mment,
                                                     const CAuxUUID* tempStep, const CAuxUUID* shot) const {
  _OpenJoin<RowDef_Pyd::iShotPoints>(m_pSession, keeper, kShotPointsJoin,
                                     {{mment, kByMment}, {tempStep, kByTempStep}, {shot, kByShot}});
}

bool CDatabaseAccessor::GetNextComplexRow_ShotPoints(CRowsetKeeper& keeper, CIID_Shot& shot, _DShot& dShot,
                                                     DShotPoints& points, POINTS_TYPE& type) const {
  return _ReadJoinRow<RowDef_Pyd::iShotPoints>(keeper, [&](RowDef_Pyd::iShotPoints& row) {
    shot = CIID_Shot(_JoinId(row.m_Shot.Id));
    RowDef_Pyd::Shot::ExchangeFields(row.m_Shot, dShot, true);
    RowDef_Pyd::ShotPoints::ExchangeData(row.m_ShotPoints, points, true);
    type = static_cast<POINTS_TYPE>(static_cast<int>(row.m_ShotPoints.nType));
  });
}

void CDatabaseAccessor::OpenComplexRowset_TempStep(CRowsetKeeper& keeper, const CAuxUUID* mment,
                                                   const CAuxUUID* tempStep) const {
  _OpenJoin<RowDef_Pyd::iTempStep>(m_pSession, keeper, kTempStepJoin, {{mment, kByMment}, {tempStep, kByTempStep}});
}

bool CDatabaseAccessor::GetNextComplexRow_TempStep(CRowsetKeeper& keeper, DbGen::CID& tempStep,
                                                   _DTempStep& dTempStep, DbGen::CI_ObjectKeeper& object) const {
  return _ReadJoinRow<RowDef_Pyd::iTempStep>(keeper, [&](RowDef_Pyd::iTempStep& row) {
    tempStep = _JoinId(row.m_TempStep.Id);
    RowDef_Pyd::TempStep::ExchangeFields(row.m_TempStep, dTempStep, true);
    _JoinObject(row.m_Blob, object);
  });
}

void CDatabaseAccessor::OpenComplexRowset_SubStep(CRowsetKeeper& keeper, const CAuxUUID* mment,
                                                  const CAuxUUID* tempStep, const CAuxUUID* subStep) const {
  _OpenJoin<RowDef_Pyd::iSubStep>(m_pSession, keeper, kSubStepJoin,
                                  {{mment, kByMment}, {tempStep, kByTempStep}, {subStep, kBySubStep}});
}

bool CDatabaseAccessor::GetNextComplexRow_SubStep(CRowsetKeeper& keeper, DbGen::CID& tempStep, DbGen::CID& subStep,
                                                  _DTempStep& dTempStep, _DSubStep& dSubStep,
                                                  DbGen::CI_ObjectKeeper& object) const {
  return _ReadJoinRow<RowDef_Pyd::iSubStep>(keeper, [&](RowDef_Pyd::iSubStep& row) {
    tempStep = _JoinId(row.m_TempStep.Id);
    subStep = _JoinId(row.m_SubStep.Id);
    RowDef_Pyd::TempStep::ExchangeFields(row.m_TempStep, dTempStep, true);
    RowDef_Pyd::SubStep::ExchangeFields(row.m_SubStep, dSubStep, true);
    _JoinObject(row.m_Blob, object);
  });
}

void CDatabaseAccessor::OpenComplexRowset_Mment(CRowsetKeeper& keeper, const CAuxUUID* sample,
                                                const CAuxUUID* mment) const {
  _OpenJoin<RowDef_Pyd::iMment>(m_pSession, keeper, kMmentJoin, {{sample, kBySample}, {mment, kByMment}});
}

bool CDatabaseAccessor::GetNextComplexRow_Mment(CRowsetKeeper& keeper, CIID_Mment& mment, CIID_Sample& sample,
                                                _DMment& dMment, _DSample& dSample, DbGen::CI_ObjectKeeper& object,
                                                CXType<unsigned char>&) const {
  return _ReadJoinRow<RowDef_Pyd::iMment>(keeper, [&](RowDef_Pyd::iMment& row) {
    mment = CIID_Mment(_JoinId(row.m_Mment.Id));
    sample = CIID_Sample(_JoinId(row.m_Sample.Id));
    RowDef_Pyd::Mment::ExchangeFields(row.m_Mment, dMment, true);
    RowDef_Pyd::Sample::ExchangeFields(row.m_Sample, dSample, true);
    _JoinObjectInit(row.m_Blob, object, dMment);
  });
}

void CDatabaseAccessor::OpenComplexRowset_Material(CRowsetKeeper& keeper, const CAuxUUID* material) const {
  _OpenJoin<RowDef_Pyd::iMaterial>(m_pSession, keeper, kMaterialJoin, {{material, kByMaterial}});
}

bool CDatabaseAccessor::GetNextComplexRow_Material(CRowsetKeeper& keeper, CIID_Material& material,
                                                   _DMaterial& dMaterial, DbGen::CI_ObjectKeeper& object,
                                                   CIID_MatData& cp, CIID_MatData& thExp0, CIID_MatData& thExp1,
                                                   CIID_MatData& thExp2, CIID_MatData& dens) const {
  return _ReadJoinRow<RowDef_Pyd::iMaterial>(keeper, [&](RowDef_Pyd::iMaterial& row) {
    const RowDef_Pyd::Material& m = row.m_Material;
    material = CIID_Material(_JoinId(m.Id));
    RowDef_Pyd::Material::ExchangeFields(row.m_Material, dMaterial, true);
    _JoinObjectInit(row.m_Blob, object, dMaterial);
    cp = CIID_MatData(_JoinLinkId(m.dwIdCpMatDataStatus, m.IdCpMatData));
    thExp0 = CIID_MatData(_JoinLinkId(m.dwIdThExpMatData0Status, m.IdThExpMatData0));
    thExp1 = CIID_MatData(_JoinLinkId(m.dwIdThExpMatData1Status, m.IdThExpMatData1));
    thExp2 = CIID_MatData(_JoinLinkId(m.dwIdThExpMatData2Status, m.IdThExpMatData2));
    dens = CIID_MatData(_JoinLinkId(m.dwIdDensMatDataStatus, m.IdDensMatData));
  });
}

void CDatabaseAccessor::OpenComplexRowset_MatData(CRowsetKeeper& keeper, const CAuxUUID* matData) const {
  _OpenJoin<RowDef_Pyd::iMatData>(m_pSession, keeper, kMatDataJoin, {{matData, kByMatData}});
}

bool CDatabaseAccessor::GetNextComplexRow_MatData(CRowsetKeeper& keeper, CIID_MatData& matData,
                                                  _DMatData& dMatData, DbGen::CI_ObjectKeeper& object) const {
  return _ReadJoinRow<RowDef_Pyd::iMatData>(keeper, [&](RowDef_Pyd::iMatData& row) {
    matData = CIID_MatData(_JoinId(row.m_MatData.Id));
    RowDef_Pyd::MatData::ExchangeFields(row.m_MatData, dMatData, true);
    _JoinObjectInit(row.m_Blob, object, dMatData);
  });
}

void CDatabaseAccessor::OpenComplexRowset_Layer(CRowsetKeeper& keeper) const {
  _OpenJoin<RowDef_Pyd::iLayer>(m_pSession, keeper, kLayerJoin, {});
}

bool CDatabaseAccessor::GetNextComplexRow_Layer(CRowsetKeeper& keeper, CIID_Layer& layer, _DLayer& dLayer,
                                                _DSample& dSample) const {
  return _ReadJoinRow<RowDef_Pyd::iLayer>(keeper, [&](RowDef_Pyd::iLayer& row) {
    layer = CIID_Layer(CIID_Sample(_JoinId(row.m_Layer.IdSample)), static_cast<int>(row.m_Layer.nIndex));
    RowDef_Pyd::Layer::ExchangeFields(row.m_Layer, dLayer, true);
    RowDef_Pyd::Sample::ExchangeFields(row.m_Sample, dSample, true);
  });
}

}  // namespace Pyd
