// The join row sets of the laser-flash accessor: the texts of the joins that
// are this model's alone and what each reader takes from its row. Opening,
// moving, missing partners, the host objects and the release of the row's
// streams are the join layer's (dbgen/join_reader.h), as are the joins that
// both models have.
#include "dbgen/join_reader.h"
#include "pyd/database_accessor.h"
#include "pyd/join_rows.h"

namespace Pyd {
namespace {

using DbGen::_JoinId;
using DbGen::_JoinLinkId;
using DbGen::_JoinObject;
using DbGen::_JoinRecord;
using DbGen::_OpenJoin;
using DbGen::_ReadJoinRow;
using DbGen::kJoinByMment;
using DbGen::kJoinBySubStep;
using DbGen::kJoinByShot;
using DbGen::kJoinByTempStep;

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

}  // namespace

void CDatabaseAccessor::OpenComplexRowset_Shot(CRowsetKeeper& keeper, const CAuxUUID* sample, const CAuxUUID* mment,
                                               const CAuxUUID* tempStep, const CAuxUUID* shot) const {
  DbGen::_OpenShotJoin<RowDef_Pyd::iShot>(m_pSession, keeper, kShotJoin, sample, mment, tempStep, shot);
}

bool CDatabaseAccessor::GetNextComplexRow_Shot(CRowsetKeeper& keeper, CIID_Shot& shot, DbGen::CID& tempStep,
                                               DbGen::CID& subStep, _DShot& dShot, _DSubStep& dSubStep,
                                               _DTempStep& dTempStep, _DMment& dMment, _DSample& dSample,
                                               DbGen::CI_ObjectKeeper& object) const {
  return DbGen::_ReadShotJoin<RowDef_Pyd::iShot>(keeper, shot, dShot, dSubStep, dTempStep, dMment, dSample, object,
                                          [&](RowDef_Pyd::iShot& row) {
                                            tempStep = _JoinId(row.m_TempStep.Id);
                                            subStep = _JoinId(row.m_SubStep.Id);
                                          });
}

void CDatabaseAccessor::OpenComplexRowset_ResultSet(CRowsetKeeper& keeper, const CAuxUUID* mment,
                                                    const CAuxUUID* tempStep, const CAuxUUID* shot) const {
  _OpenJoin<RowDef_Pyd::iResultSet>(m_pSession, keeper, kResultSetJoin,
                                    {{mment, kJoinByMment}, {tempStep, kJoinByTempStep}, {shot, kJoinByShot}});
}

bool CDatabaseAccessor::GetNextComplexRow_ResultSet(CRowsetKeeper& keeper, CIID_Shot& shot, _DShot& dShot,
                                                    _DResultSet& dResultSet) const {
  return _ReadJoinRow<RowDef_Pyd::iResultSet>(keeper, [&](RowDef_Pyd::iResultSet& row) {
    shot = CIID_Shot(_JoinId(row.m_Shot.Id));
    _JoinRecord(row.m_Shot, dShot);
    _JoinRecord(row.m_ResultSet, dResultSet);
  });
}

void CDatabaseAccessor::OpenComplexRowset_ShotPoints(CRowsetKeeper& keeper, const CAuxUUID* mment,
                                                     const CAuxUUID* tempStep, const CAuxUUID* shot) const {
  _OpenJoin<RowDef_Pyd::iShotPoints>(m_pSession, keeper, kShotPointsJoin,
                                     {{mment, kJoinByMment}, {tempStep, kJoinByTempStep}, {shot, kJoinByShot}});
}

bool CDatabaseAccessor::GetNextComplexRow_ShotPoints(CRowsetKeeper& keeper, CIID_Shot& shot, _DShot& dShot,
                                                     DShotPoints& points, POINTS_TYPE& type) const {
  return _ReadJoinRow<RowDef_Pyd::iShotPoints>(keeper, [&](RowDef_Pyd::iShotPoints& row) {
    shot = CIID_Shot(_JoinId(row.m_Shot.Id));
    _JoinRecord(row.m_Shot, dShot);
    RowDef_Pyd::ShotPoints::ExchangeData(row.m_ShotPoints, points, true);
    type = static_cast<POINTS_TYPE>(static_cast<int>(row.m_ShotPoints.nType));
  });
}

void CDatabaseAccessor::OpenComplexRowset_TempStep(CRowsetKeeper& keeper, const CAuxUUID* mment,
                                                   const CAuxUUID* tempStep) const {
  _OpenJoin<RowDef_Pyd::iTempStep>(m_pSession, keeper, kTempStepJoin,
                                   {{mment, kJoinByMment}, {tempStep, kJoinByTempStep}});
}

bool CDatabaseAccessor::GetNextComplexRow_TempStep(CRowsetKeeper& keeper, DbGen::CID& tempStep,
                                                   _DTempStep& dTempStep, DbGen::CI_ObjectKeeper& object) const {
  return _ReadJoinRow<RowDef_Pyd::iTempStep>(keeper, [&](RowDef_Pyd::iTempStep& row) {
    tempStep = _JoinId(row.m_TempStep.Id);
    _JoinRecord(row.m_TempStep, dTempStep);
    _JoinObject(row.m_Blob, object);
  });
}

void CDatabaseAccessor::OpenComplexRowset_SubStep(CRowsetKeeper& keeper, const CAuxUUID* mment,
                                                  const CAuxUUID* tempStep, const CAuxUUID* subStep) const {
  _OpenJoin<RowDef_Pyd::iSubStep>(m_pSession, keeper, kSubStepJoin,
                                  {{mment, kJoinByMment}, {tempStep, kJoinByTempStep}, {subStep, kJoinBySubStep}});
}

bool CDatabaseAccessor::GetNextComplexRow_SubStep(CRowsetKeeper& keeper, DbGen::CID& tempStep, DbGen::CID& subStep,
                                                  _DTempStep& dTempStep, _DSubStep& dSubStep,
                                                  DbGen::CI_ObjectKeeper& object) const {
  return _ReadJoinRow<RowDef_Pyd::iSubStep>(keeper, [&](RowDef_Pyd::iSubStep& row) {
    tempStep = _JoinId(row.m_TempStep.Id);
    subStep = _JoinId(row.m_SubStep.Id);
    _JoinRecord(row.m_TempStep, dTempStep);
    _JoinRecord(row.m_SubStep, dSubStep);
    _JoinObject(row.m_Blob, object);
  });
}

void CDatabaseAccessor::OpenComplexRowset_Mment(CRowsetKeeper& keeper, const CAuxUUID* sample,
                                                const CAuxUUID* mment) const {
  DbGen::_OpenMmentJoin<RowDef_Pyd::iMment>(m_pSession, keeper, sample, mment);
}

bool CDatabaseAccessor::GetNextComplexRow_Mment(CRowsetKeeper& keeper, CIID_Mment& mment, CIID_Sample& sample,
                                                _DMment& dMment, _DSample& dSample, DbGen::CI_ObjectKeeper& object,
                                                CXType<unsigned char>&) const {
  return DbGen::_ReadMmentJoin<RowDef_Pyd::iMment>(keeper, mment, sample, dMment, dSample, object);
}

void CDatabaseAccessor::OpenComplexRowset_Material(CRowsetKeeper& keeper, const CAuxUUID* material) const {
  DbGen::_OpenMaterialJoin<RowDef_Pyd::iMaterial>(m_pSession, keeper, material);
}

// The five links in the order Cp, ThExp 0-2, Dens (not the column order).
bool CDatabaseAccessor::GetNextComplexRow_Material(CRowsetKeeper& keeper, CIID_Material& material,
                                                   _DMaterial& dMaterial, DbGen::CI_ObjectKeeper& object,
                                                   CIID_MatData& cp, CIID_MatData& thExp0, CIID_MatData& thExp1,
                                                   CIID_MatData& thExp2, CIID_MatData& dens) const {
  auto links = [&](RowDef_Pyd::iMaterial& row) {
    const RowDef_Pyd::Material& m = row.m_Row;
    cp = CIID_MatData(_JoinLinkId(m.dwIdCpMatDataStatus, m.IdCpMatData));
    thExp0 = CIID_MatData(_JoinLinkId(m.dwIdThExpMatData0Status, m.IdThExpMatData0));
    thExp1 = CIID_MatData(_JoinLinkId(m.dwIdThExpMatData1Status, m.IdThExpMatData1));
    thExp2 = CIID_MatData(_JoinLinkId(m.dwIdThExpMatData2Status, m.IdThExpMatData2));
    dens = CIID_MatData(_JoinLinkId(m.dwIdDensMatDataStatus, m.IdDensMatData));
  };
  return DbGen::_ReadObjectJoin<RowDef_Pyd::iMaterial>(keeper, material, dMaterial, object, links);
}

void CDatabaseAccessor::OpenComplexRowset_MatData(CRowsetKeeper& keeper, const CAuxUUID* matData) const {
  DbGen::_OpenMatDataJoin<RowDef_Pyd::iMatData>(m_pSession, keeper, matData);
}

bool CDatabaseAccessor::GetNextComplexRow_MatData(CRowsetKeeper& keeper, CIID_MatData& matData,
                                                  _DMatData& dMatData, DbGen::CI_ObjectKeeper& object) const {
  auto nothingMore = [](RowDef_Pyd::iMatData&) {};
  return DbGen::_ReadObjectJoin<RowDef_Pyd::iMatData>(keeper, matData, dMatData, object, nothingMore);
}

void CDatabaseAccessor::OpenComplexRowset_Layer(CRowsetKeeper& keeper) const {
  DbGen::_OpenLayerJoin<RowDef_Pyd::iLayer>(m_pSession, keeper);
}

bool CDatabaseAccessor::GetNextComplexRow_Layer(CRowsetKeeper& keeper, CIID_Layer& layer, _DLayer& dLayer,
                                                _DSample& dSample) const {
  return DbGen::_ReadLayerJoin<RowDef_Pyd::iLayer, CIID_Sample>(keeper, layer, dLayer, dSample);
}

}  // namespace Pyd
