// The join row sets that both data models have, declared in a model's
// namespaces and accessor by macros (dbgen/join_row.h and
// dbgen/join_reader.h do the work):
//
//   DBGEN_SHARED_JOIN_ROWS()         in RowDef_<model>: iShot, iMment,
//                                    iMaterial, iMatData, iLayer over the
//                                    model's table rows
//   DBGEN_DECLARE_ROWSET_KEEPER()    in the model's namespace: the keeper
//                                    CRowsetKeeper of the model's ROWSET_TYPE
//   DBGEN_DEFINE_ROWSET_KEEPER(...)  its members, given the model's join rows
//                                    in the order of ROWSET_TYPE from 1
//   DBGEN_DECLARE_SHARED_JOINS()     in the accessor (protected): the opens of
//                                    the shot, measurement, material, material-
//                                    data and layer joins and the readers of the
//                                    last three, whose outputs are alike in both
//                                    models; the model declares the shot and
//                                    material readers itself
//   DBGEN_DEFINE_SHARED_JOINS(Rows, shotJoinText)  their definitions, in the
//                                    model's namespace, over the join rows of
//                                    the namespace Rows and the model's text
//                                    of the shot join
//
// The opens take the keeper first, then the identifiers that filter the
// join (NULL: not given; the last one given decides). A reader delivers one
// row per call and answers false at the end, or when a move fails, with
// every output untouched; a row whose partner is missing comes with unknown
// identifiers and zeroed records for it. A keeper of another type raises
// std::bad_cast; an open on a closed accessor CException(E_UNEXPECTED), a
// failing open CException with its HRESULT.
#pragma once

#include "dbgen/join_reader.h"
#include "dbgen/join_row.h"
#include "dbgen/rowset_keeper.h"
#include "platform/support/xtype.h"

#define DBGEN_SHARED_JOIN_ROWS()                                                  \
  using iShot = ::DbGen::JoinRow_Shot<Shot, SubStep, TempStep, Mment, Sample>; \
  using iMment = ::DbGen::JoinRow_Mment<Mment, Sample>;                          \
  using iMaterial = ::DbGen::JoinRow_Object<Material>;                           \
  using iMatData = ::DbGen::JoinRow_Object<MatData>;                             \
  using iLayer = ::DbGen::JoinRow_Layer<Layer, Sample>;

// The keeper: type 0 empties it, a join's type gives it a new, closed row
// set of that join, any other value (negative ones included) changes
// nothing. It owns its row set and is neither copied nor assigned.
#define DBGEN_DECLARE_ROWSET_KEEPER()                                  \
  class PYXDB_EXPORT CRowsetKeeper : public ::DbGen::CRowsetKeeper {   \
   public:                                                             \
    explicit CRowsetKeeper(ROWSET_TYPE type = ROWSET_NONE);            \
    ~CRowsetKeeper() override;                                         \
    CRowsetKeeper(const CRowsetKeeper&) = delete;                      \
    CRowsetKeeper& operator=(const CRowsetKeeper&) = delete;           \
    void SetRowset(ROWSET_TYPE type);                                  \
  };

#define DBGEN_DEFINE_ROWSET_KEEPER(...)                                                \
  CRowsetKeeper::CRowsetKeeper(ROWSET_TYPE type) { SetRowset(type); }                 \
  CRowsetKeeper::~CRowsetKeeper() = default;                                          \
  void CRowsetKeeper::SetRowset(ROWSET_TYPE type) {                                   \
    ::DbGen::_SetJoinRowSet<__VA_ARGS__>(*this, static_cast<unsigned>(type));         \
  }

#define DBGEN_DECLARE_SHARED_JOINS()                                                                          \
  void OpenComplexRowset_Shot(CRowsetKeeper& keeper, const CAuxUUID* sample, const CAuxUUID* mment,          \
                              const CAuxUUID* tempStep, const CAuxUUID* shot) const;                          \
  /* The measurement, the joined sample's id, both records; the host object, */                              \
  /* then Init with the measurement's record. The last argument is not used. */                              \
  void OpenComplexRowset_Mment(CRowsetKeeper& keeper, const CAuxUUID* sample, const CAuxUUID* mment) const;  \
  bool GetNextComplexRow_Mment(CRowsetKeeper& keeper, CIID_Mment& mment, CIID_Sample& sample, _DMment& dMment, \
                               _DSample& dSample, ::DbGen::CI_ObjectKeeper& object,                           \
                               CXType<unsigned char>& unused) const;                                          \
  void OpenComplexRowset_Material(CRowsetKeeper& keeper, const CAuxUUID* material) const;                    \
  /* The material-data table, its record and host object (then Init). */                                     \
  void OpenComplexRowset_MatData(CRowsetKeeper& keeper, const CAuxUUID* matData) const;                      \
  bool GetNextComplexRow_MatData(CRowsetKeeper& keeper, CIID_MatData& matData, _DMatData& dMatData,          \
                                 ::DbGen::CI_ObjectKeeper& object) const;                                     \
  /* Every layer: its id (sample and index), record and sample's record. */                                  \
  void OpenComplexRowset_Layer(CRowsetKeeper& keeper) const;                                                  \
  bool GetNextComplexRow_Layer(CRowsetKeeper& keeper, CIID_Layer& layer, _DLayer& dLayer, _DSample& dSample) const;

#define DBGEN_DEFINE_SHARED_JOINS(Rows, shotJoinText)                                                                  \
  void CDatabaseAccessor::OpenComplexRowset_Shot(CRowsetKeeper& keeper, const CAuxUUID* sample,                 \
                                                 const CAuxUUID* mment, const CAuxUUID* tempStep,               \
                                                 const CAuxUUID* shot) const {                                  \
    ::DbGen::_OpenShotJoin<Rows::iShot>(m_pSession, keeper, shotJoinText, sample, mment, tempStep, shot); \
  }                                                                                                              \
  void CDatabaseAccessor::OpenComplexRowset_Mment(CRowsetKeeper& keeper, const CAuxUUID* sample,                \
                                                  const CAuxUUID* mment) const {                                \
    ::DbGen::_OpenMmentJoin<Rows::iMment>(m_pSession, keeper, sample, mment);                             \
  }                                                                                                              \
  bool CDatabaseAccessor::GetNextComplexRow_Mment(CRowsetKeeper& keeper, CIID_Mment& mment, CIID_Sample& sample, \
                                                  _DMment& dMment, _DSample& dSample,                           \
                                                  ::DbGen::CI_ObjectKeeper& object,                             \
                                                  CXType<unsigned char>&) const {                               \
    return ::DbGen::_ReadMmentJoin<Rows::iMment>(keeper, mment, sample, dMment, dSample, object);         \
  }                                                                                                              \
  void CDatabaseAccessor::OpenComplexRowset_Material(CRowsetKeeper& keeper, const CAuxUUID* material) const {   \
    ::DbGen::_OpenMaterialJoin<Rows::iMaterial>(m_pSession, keeper, material);                            \
  }                                                                                                              \
  void CDatabaseAccessor::OpenComplexRowset_MatData(CRowsetKeeper& keeper, const CAuxUUID* matData) const {     \
    ::DbGen::_OpenMatDataJoin<Rows::iMatData>(m_pSession, keeper, matData);                               \
  }                                                                                                              \
  bool CDatabaseAccessor::GetNextComplexRow_MatData(CRowsetKeeper& keeper, CIID_MatData& matData,               \
                                                    _DMatData& dMatData, ::DbGen::CI_ObjectKeeper& object) const { \
    auto nothingMore = [](Rows::iMatData&) {};                                                            \
    return ::DbGen::_ReadObjectJoin<Rows::iMatData>(keeper, matData, dMatData, object, nothingMore);     \
  }                                                                                                              \
  void CDatabaseAccessor::OpenComplexRowset_Layer(CRowsetKeeper& keeper) const {                                \
    ::DbGen::_OpenLayerJoin<Rows::iLayer>(m_pSession, keeper);                                            \
  }                                                                                                              \
  bool CDatabaseAccessor::GetNextComplexRow_Layer(CRowsetKeeper& keeper, CIID_Layer& layer, _DLayer& dLayer,    \
                                                  _DSample& dSample) const {                                    \
    return ::DbGen::_ReadLayerJoin<Rows::iLayer, CIID_Sample>(keeper, layer, dLayer, dSample);            \
  }
