// The join rows of the laser-flash model: the table rows of row_defs.h
// placed one after another in the order of each join's SELECT list, the
// side-table row where the join reads one, and the parameter area of the
// join's condition last (DbGen::JoinParam; none in iLayer). One automatic
// accessor binds every column by its ordinal over the SELECT list, each part
// exactly as the all-columns accessor of its table row binds it:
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
// The constructors zero every part and the parameter area.
#pragma once

#include "dbgen/blob_table.h"
#include "dbgen/export.h"
#include "dbgen/join_reader.h"
#include "pyd/row_defs.h"

namespace RowDef_Pyd {

struct PYXDB_EXPORT iShot {
  Shot m_Shot;
  SubStep m_SubStep;
  TempStep m_TempStep;
  Mment m_Mment;
  Sample m_Sample;
  RowDef_DbGen::Blob m_Blob;
  DbGen::JoinParam m_Param;

  iShot() { DbGen::_ZeroJoinRow(*this); }
  BEGIN_COLUMN_MAP(iShot)
    PYD_COLUMNS_Shot(0, m_Shot.)
    PYD_COLUMNS_SubStep(17, m_SubStep.)
    PYD_COLUMNS_TempStep(31, m_TempStep.)
    PYD_COLUMNS_Mment(39, m_Mment.)
    PYD_COLUMNS_Sample(63, m_Sample.)
    DBGEN_COLUMNS_Blob(76, m_Blob.)
  END_COLUMN_MAP()
  DBGEN_JOIN_PARAM_MAP(iShot)
};

struct PYXDB_EXPORT iResultSet {
  Shot m_Shot;
  SubStep m_SubStep;
  TempStep m_TempStep;
  Mment m_Mment;
  ResultSet m_ResultSet;
  DbGen::JoinParam m_Param;

  iResultSet() { DbGen::_ZeroJoinRow(*this); }
  BEGIN_COLUMN_MAP(iResultSet)
    PYD_COLUMNS_Shot(0, m_Shot.)
    PYD_COLUMNS_SubStep(17, m_SubStep.)
    PYD_COLUMNS_TempStep(31, m_TempStep.)
    PYD_COLUMNS_Mment(39, m_Mment.)
    PYD_COLUMNS_ResultSet(63, m_ResultSet.)
  END_COLUMN_MAP()
  DBGEN_JOIN_PARAM_MAP(iResultSet)
};

struct PYXDB_EXPORT iShotPoints {
  Shot m_Shot;
  SubStep m_SubStep;
  TempStep m_TempStep;
  Mment m_Mment;
  ShotPoints m_ShotPoints;
  DbGen::JoinParam m_Param;

  iShotPoints() { DbGen::_ZeroJoinRow(*this); }
  BEGIN_COLUMN_MAP(iShotPoints)
    PYD_COLUMNS_Shot(0, m_Shot.)
    PYD_COLUMNS_SubStep(17, m_SubStep.)
    PYD_COLUMNS_TempStep(31, m_TempStep.)
    PYD_COLUMNS_Mment(39, m_Mment.)
    PYD_COLUMNS_ShotPoints(63, m_ShotPoints.)
  END_COLUMN_MAP()
  DBGEN_JOIN_PARAM_MAP(iShotPoints)
};

struct PYXDB_EXPORT iTempStep {
  Mment m_Mment;
  TempStep m_TempStep;
  RowDef_DbGen::Blob m_Blob;
  DbGen::JoinParam m_Param;

  iTempStep() { DbGen::_ZeroJoinRow(*this); }
  BEGIN_COLUMN_MAP(iTempStep)
    PYD_COLUMNS_Mment(0, m_Mment.)
    PYD_COLUMNS_TempStep(24, m_TempStep.)
    DBGEN_COLUMNS_Blob(32, m_Blob.)
  END_COLUMN_MAP()
  DBGEN_JOIN_PARAM_MAP(iTempStep)
};

struct PYXDB_EXPORT iSubStep {
  Mment m_Mment;
  TempStep m_TempStep;
  SubStep m_SubStep;
  RowDef_DbGen::Blob m_Blob;
  DbGen::JoinParam m_Param;

  iSubStep() { DbGen::_ZeroJoinRow(*this); }
  BEGIN_COLUMN_MAP(iSubStep)
    PYD_COLUMNS_Mment(0, m_Mment.)
    PYD_COLUMNS_TempStep(24, m_TempStep.)
    PYD_COLUMNS_SubStep(32, m_SubStep.)
    DBGEN_COLUMNS_Blob(46, m_Blob.)
  END_COLUMN_MAP()
  DBGEN_JOIN_PARAM_MAP(iSubStep)
};

struct PYXDB_EXPORT iMment {
  Mment m_Mment;
  Sample m_Sample;
  RowDef_DbGen::Blob m_Blob;
  DbGen::JoinParam m_Param;

  iMment() { DbGen::_ZeroJoinRow(*this); }
  BEGIN_COLUMN_MAP(iMment)
    PYD_COLUMNS_Mment(0, m_Mment.)
    PYD_COLUMNS_Sample(24, m_Sample.)
    DBGEN_COLUMNS_Blob(37, m_Blob.)
  END_COLUMN_MAP()
  DBGEN_JOIN_PARAM_MAP(iMment)
};

struct PYXDB_EXPORT iMaterial {
  Material m_Material;
  RowDef_DbGen::Blob m_Blob;
  DbGen::JoinParam m_Param;

  iMaterial() { DbGen::_ZeroJoinRow(*this); }
  BEGIN_COLUMN_MAP(iMaterial)
    PYD_COLUMNS_Material(0, m_Material.)
    DBGEN_COLUMNS_Blob(9, m_Blob.)
  END_COLUMN_MAP()
  DBGEN_JOIN_PARAM_MAP(iMaterial)
};

struct PYXDB_EXPORT iMatData {
  MatData m_MatData;
  RowDef_DbGen::Blob m_Blob;
  DbGen::JoinParam m_Param;

  iMatData() { DbGen::_ZeroJoinRow(*this); }
  BEGIN_COLUMN_MAP(iMatData)
    PYD_COLUMNS_MatData(0, m_MatData.)
    DBGEN_COLUMNS_Blob(9, m_Blob.)
  END_COLUMN_MAP()
  DBGEN_JOIN_PARAM_MAP(iMatData)
};

// The layer join takes no condition: no parameter area.
struct PYXDB_EXPORT iLayer {
  Layer m_Layer;
  Sample m_Sample;

  iLayer() { DbGen::_ZeroJoinRow(*this); }
  BEGIN_COLUMN_MAP(iLayer)
    PYD_COLUMNS_Layer(0, m_Layer.)
    PYD_COLUMNS_Sample(7, m_Sample.)
  END_COLUMN_MAP()
};

}  // namespace RowDef_Pyd
