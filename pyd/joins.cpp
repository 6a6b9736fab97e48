// The join row sets of the laser-flash accessor: the texts of the joins that
// are this model's alone and what each reader takes from its row. Opening,
// moving, missing partners, the host objects and the release of the row's
// streams are the join layer's (dbgen/join_reader.h), as are the joins that
// both models have.
#include "dbgen/join_reader.h"
#include "dbgen/model_joins.h"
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

DBGEN_DEFINE_SHARED_JOINS(RowDef_Pyd, kShotJoin)

bool CDatabaseAccessor::GetNextComplexRow_Shot(CRowsetKeeper& keeper, CIID_Shot& shot, DbGen::CID& tempStep,
                                               DbGen::CID& subStep, _DShot& dShot, _DSubStep& dSubStep,
                                               _DTempStep& dTempStep, _DMment& dMment, _DSample& dSample,
                                               DbGen::CI_ObjectKeeper& object) const {
  auto parents = [&](RowDef_Pyd::iShot& row) {
    tempStep = _JoinId(row.m_TempStep.Id);
    subStep = _JoinId(row.m_SubStep.Id);
  };
  return DbGen::_ReadShotJoin<RowDef_Pyd::iShot>(keeper, shot, dShot, dSubStep, dTempStep, dMment, dSample, object,
                                                 parents);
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

}  // namespace Pyd
