// The join row sets of the hot-wire accessor: the shot join's text and what
// the shot and material readers take from their rows. Everything else is
// the join layer's (dbgen/model_joins.h, dbgen/join_reader.h).
#include "dbgen/join_reader.h"
#include "dbgen/model_joins.h"
#include "hxd/database_accessor.h"
#include "hxd/join_rows.h"

namespace Hxd {
namespace {

// The format's text: no blank between "BShot.*" and "FROM".
constexpr const char* kShotJoin =
    "SELECT Shot.*, SubStep.*, TempStep.*, Mment.*, Sample.*, BShot.*FROM Sample RIGHT JOIN (Mment RIGHT JOIN "
    "(TempStep RIGHT JOIN (SubStep RIGHT JOIN (Shot LEFT JOIN BShot ON Shot.Id = BShot.Id) ON SubStep.Id = "
    "Shot.IdSubStep) ON TempStep.Id = SubStep.IdTempStep) ON Mment.Id = TempStep.IdMment) ON Sample.Id = "
    "Mment.IdSample";

}  // namespace

DBGEN_DEFINE_SHARED_JOINS(RowDef_Hxd, kShotJoin)

// No identifier of the shot's parents is handed out.
bool CDatabaseAccessor::GetNextComplexRow_Shot(CRowsetKeeper& keeper, CIID_Shot& shot, _DShot& dShot,
                                               _DSubStep& dSubStep, _DTempStep& dTempStep, _DMment& dMment,
                                               _DSample& dSample, DbGen::CI_ObjectKeeper& object) const {
  auto nothingMore = [](RowDef_Hxd::iShot&) {};
  return DbGen::_ReadShotJoin<RowDef_Hxd::iShot>(keeper, shot, dShot, dSubStep, dTempStep, dMment, dSample, object,
                                                 nothingMore);
}

// The thermal-expansion and specific-resistance tables.
bool CDatabaseAccessor::GetNextComplexRow_Material(CRowsetKeeper& keeper, CIID_Material& material,
                                                   _DMaterial& dMaterial, DbGen::CI_ObjectKeeper& object,
                                                   CIID_MatData& thExp, CIID_MatData& specResist) const {
  auto links = [&](RowDef_Hxd::iMaterial& row) {
    const RowDef_Hxd::Material& m = row.m_Row;
    thExp = CIID_MatData(DbGen::_JoinLinkId(m.dwIdThExpMatDataStatus, m.IdThExpMatData));
    specResist = CIID_MatData(DbGen::_JoinLinkId(m.dwIdSpecResistMatDataStatus, m.IdSpecResistMatData));
  };
  return DbGen::_ReadObjectJoin<RowDef_Hxd::iMaterial>(keeper, material, dMaterial, object, links);
}

}  // namespace Hxd
