// The join rows of the laser-flash model (dbgen/join_row.h), over the table
// rows of row_defs.h, with their columns' ordinals:
//
//   iShot        Shot 1-17, SubStep 18-31, TempStep 32-39, Mment 40-63,
//                Sample 64-76, BShot 77-79
//   iResultSet   Shot 1-17, SubStep 18-31, TempStep 32-39, Mment 40-63,
//                ResultSet 64-67
//   iShotPoints  Shot 1-17, SubStep 18-31, TempStep 32-39, Mment 40-63,
//                ShotPoints 64-67
//   iTempStep    Mment 1-24, TempStep 25-32, BTempStep 33-35
//   iSubStep     Mment 1-24, TempStep 25-32, SubStep 33-46, BSubStep 47-49
//   iMment       Mment 1-24, Sample 25-37, BMment 38-40
//   iMaterial    Material 1-9, BMaterial 10-12
//   iMatData     MatData 1-9, BMatData 10-12
//   iLayer       Layer 1-7, Sample 8-20
//
// Every row but iLayer ends with the parameter area of its condition. The
// constructors zero every part and the parameter area.
#pragma once

#include <tuple>

#include "dbgen/blob_table.h"
#include "dbgen/export.h"
#include "dbgen/join_row.h"
#include "dbgen/model_joins.h"
#include "pyd/row_defs.h"

namespace RowDef_Pyd {

DBGEN_SHARED_JOIN_ROWS()

// Every shot with its parents and its result block (none: NULL).
struct iResultSet : DbGen::JoinColumns<iResultSet> {
  Shot m_Shot;
  SubStep m_SubStep;
  TempStep m_TempStep;
  Mment m_Mment;
  ResultSet m_ResultSet;
  DbGen::JoinParam m_Param;

  iResultSet() { DbGen::_ZeroJoinRow(*this); }
  auto Parts() { return std::tie(m_Shot, m_SubStep, m_TempStep, m_Mment, m_ResultSet); }
};

// Every curve with its shot (none: NULL) and the shot's parents.
struct iShotPoints : DbGen::JoinColumns<iShotPoints> {
  Shot m_Shot;
  SubStep m_SubStep;
  TempStep m_TempStep;
  Mment m_Mment;
  ShotPoints m_ShotPoints;
  DbGen::JoinParam m_Param;

  iShotPoints() { DbGen::_ZeroJoinRow(*this); }
  auto Parts() { return std::tie(m_Shot, m_SubStep, m_TempStep, m_Mment, m_ShotPoints); }
};

// Every temperature step with its measurement and side-table row.
struct iTempStep : DbGen::JoinColumns<iTempStep> {
  Mment m_Mment;
  TempStep m_TempStep;
  RowDef_DbGen::Blob m_Blob;
  DbGen::JoinParam m_Param;

  iTempStep() { DbGen::_ZeroJoinRow(*this); }
  auto Parts() { return std::tie(m_Mment, m_TempStep, m_Blob); }
};

// Every sub-step with its temperature step, measurement and side-table row.
struct iSubStep : DbGen::JoinColumns<iSubStep> {
  Mment m_Mment;
  TempStep m_TempStep;
  SubStep m_SubStep;
  RowDef_DbGen::Blob m_Blob;
  DbGen::JoinParam m_Param;

  iSubStep() { DbGen::_ZeroJoinRow(*this); }
  auto Parts() { return std::tie(m_Mment, m_TempStep, m_SubStep, m_Blob); }
};

}  // namespace RowDef_Pyd
