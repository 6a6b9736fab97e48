// The definitions behind dbgen/model_ids.h; include in the one source file
// of a model that expands DBGEN_IMPLEMENT_TYPED_IDS (in the model's
// namespace) and DBGEN_IMPLEMENT_TYPED_ID_FUNCTIONS (global namespace).
#pragma once

#include <cstring>

#include "dbgen/model_ids.h"
#include "platform/mfc/cwinapp.h"

// The serial class records without the serial macro's reader: the readers
// operator>>(CArchive&, T*&) switch to the library's module state, as for
// DbGen::CID.
#define DBGEN_IMPLEMENT_IID_CLASS(name, base, prefix)                                    \
  AFX_IMPLEMENT_SERIAL_CLASS_NAMED(name, base, 0, prefix #name)                          \
  CArchive& operator>>(CArchive& ar, name*& object) {                                    \
    object = static_cast<name*>(::DbGen::_ReadObjectOfClass(ar, RUNTIME_CLASS(name)));   \
    return ar;                                                                           \
  }

// The definitions shared by the identifiers that add no data to DbGen::CID: construction and
// assignment go straight to the base, and Serialize is inherited, so the archive form stays that
// of the base. The indexed classes are written out by hand because each must also carry its index
// through every copy. `name` has to be an unqualified class name, since it is pasted in as both
// the scope and the constructor (CIID_Shot::CIID_Shot), so the macro is expanded inside the
// model's namespace. Runtime class and archive reader come from DBGEN_IMPLEMENT_IID_CLASS, and a
// class needs both macros. The last definition brings its own semicolon, so uses need none.
#define DBGEN_DEFINE_PLAIN_IID(name)                              \
  name::name() = default;                                       \
  name::name(const CAuxUUID& id) : DbGen::CID(id) {}            \
  name::name(const name& other) : DbGen::CID(other) {}          \
  name& name::operator=(const name& other) {                    \
    DbGen::CID::operator=(other);                               \
    return *this;                                               \
  }                                                             \
  name::~name() = default;

// `prefix` must be a string literal, even when empty: it is joined to the stringized name, so
// "Hxd::" and CIID_Layer give "Hxd::CIID_Layer". Each indexed class handles its base part first,
// then its own index. Serialize must keep that order on both branches, as archives hold no field
// names: a sub-step is identifier, temperature step, sub-step. Step 0 is known; a sub-step with a
// known identifier, step 2 and sub-step -1 is unknown, though its temperature step part is known.
// The base calls are qualified because an unqualified one would find the class's own member and
// recurse. operator< and operator> ignore indexes, also when inherited.
#define DBGEN_IMPLEMENT_TYPED_IDS(prefix)                                                                              \
DBGEN_IMPLEMENT_IID_CLASS(CIID_Mment, DbGen::CID, prefix)                                                              \
DBGEN_IMPLEMENT_IID_CLASS(CIID_TempStep, CIID_Mment, prefix)                                                           \
DBGEN_IMPLEMENT_IID_CLASS(CIID_SubStep, CIID_TempStep, prefix)                                                         \
DBGEN_IMPLEMENT_IID_CLASS(CIID_Sample, DbGen::CID, prefix)                                                             \
DBGEN_IMPLEMENT_IID_CLASS(CIID_Layer, CIID_Sample, prefix)                                                             \
DBGEN_IMPLEMENT_IID_CLASS(CIID_Shot, DbGen::CID, prefix)                                                               \
DBGEN_IMPLEMENT_IID_CLASS(CIID_Material, DbGen::CID, prefix)                                                           \
DBGEN_IMPLEMENT_IID_CLASS(CIID_MatData, DbGen::CID, prefix)                                                            \
DBGEN_IMPLEMENT_IID_CLASS(CIID_MetaMm, DbGen::CID, prefix)                                                             \
                                                                                                                       \
DBGEN_DEFINE_PLAIN_IID(CIID_Mment)                                                                                     \
DBGEN_DEFINE_PLAIN_IID(CIID_Sample)                                                                                    \
DBGEN_DEFINE_PLAIN_IID(CIID_Shot)                                                                                      \
DBGEN_DEFINE_PLAIN_IID(CIID_Material)                                                                                  \
DBGEN_DEFINE_PLAIN_IID(CIID_MatData)                                                                                   \
DBGEN_DEFINE_PLAIN_IID(CIID_MetaMm)                                                                                    \
                                                                                                                       \
                                                                                                                       \
bool CIID_Mment::operator<(const CIID_Mment& other) const { return std::strcmp(GetString(), other.GetString()) < 0; }  \
                                                                                                                       \
bool CIID_Mment::operator>(const CIID_Mment& other) const { return std::strcmp(GetString(), other.GetString()) > 0; }  \
                                                                                                                       \
/* Temperature steps */                                                                                                \
                                                                                                                       \
CIID_TempStep::CIID_TempStep() : m_nTempStepIndex(-1) {}                                                               \
CIID_TempStep::CIID_TempStep(const CIID_Mment& mment, int tempStepIndex)                                               \
    : CIID_Mment(mment), m_nTempStepIndex(tempStepIndex) {}                                                            \
CIID_TempStep::CIID_TempStep(const CIID_TempStep& other)                                                               \
    : CIID_Mment(other), m_nTempStepIndex(other.m_nTempStepIndex) {}                                                   \
CIID_TempStep::~CIID_TempStep() = default;                                                                             \
                                                                                                                       \
CIID_TempStep& CIID_TempStep::operator=(const CIID_TempStep& other) {                                                  \
  CIID_Mment::operator=(other);                                                                                        \
  m_nTempStepIndex = other.m_nTempStepIndex;                                                                           \
  return *this;                                                                                                        \
}                                                                                                                      \
                                                                                                                       \
bool CIID_TempStep::IsUnknown() const { return DbGen::CID::IsUnknown() || m_nTempStepIndex < 0; }                      \
                                                                                                                       \
void CIID_TempStep::SetUnknown() {                                                                                     \
  DbGen::CID::SetUnknown();                                                                                            \
  m_nTempStepIndex = -1;                                                                                               \
}                                                                                                                      \
                                                                                                                       \
bool CIID_TempStep::operator==(const CIID_TempStep& other) const {                                                     \
  return CAuxUUID::operator==(other) && m_nTempStepIndex == other.m_nTempStepIndex;                                    \
}                                                                                                                      \
                                                                                                                       \
void CIID_TempStep::Serialize(CArchive& ar) {                                                                          \
  DbGen::CID::Serialize(ar);                                                                                           \
  if (ar.IsStoring())                                                                                                  \
    ar << m_nTempStepIndex;                                                                                            \
  else                                                                                                                 \
    ar >> m_nTempStepIndex;                                                                                            \
}                                                                                                                      \
                                                                                                                       \
/* Sub-steps */                                                                                                        \
                                                                                                                       \
CIID_SubStep::CIID_SubStep() : m_nSubStepIndex(-1) {}                                                                  \
CIID_SubStep::CIID_SubStep(const CIID_TempStep& tempStep, int subStepIndex)                                            \
    : CIID_TempStep(tempStep), m_nSubStepIndex(subStepIndex) {}                                                        \
CIID_SubStep::CIID_SubStep(const CIID_Mment& mment, int tempStepIndex, int subStepIndex)                               \
    : CIID_TempStep(mment, tempStepIndex), m_nSubStepIndex(subStepIndex) {}                                            \
CIID_SubStep::CIID_SubStep(const CIID_SubStep& other)                                                                  \
    : CIID_TempStep(other), m_nSubStepIndex(other.m_nSubStepIndex) {}                                                  \
CIID_SubStep::~CIID_SubStep() = default;                                                                               \
                                                                                                                       \
CIID_SubStep& CIID_SubStep::operator=(const CIID_SubStep& other) {                                                     \
  CIID_TempStep::operator=(other);                                                                                     \
  m_nSubStepIndex = other.m_nSubStepIndex;                                                                             \
  return *this;                                                                                                        \
}                                                                                                                      \
                                                                                                                       \
bool CIID_SubStep::IsUnknown() const { return CIID_TempStep::IsUnknown() || m_nSubStepIndex < 0; }                     \
                                                                                                                       \
void CIID_SubStep::SetUnknown() {                                                                                      \
  CIID_TempStep::SetUnknown();                                                                                         \
  m_nSubStepIndex = -1;                                                                                                \
}                                                                                                                      \
                                                                                                                       \
bool CIID_SubStep::operator==(const CIID_SubStep& other) const {                                                       \
  return CIID_TempStep::operator==(other) && m_nSubStepIndex == other.m_nSubStepIndex;                                 \
}                                                                                                                      \
                                                                                                                       \
void CIID_SubStep::Serialize(CArchive& ar) {                                                                           \
  CIID_TempStep::Serialize(ar);                                                                                        \
  if (ar.IsStoring())                                                                                                  \
    ar << m_nSubStepIndex;                                                                                             \
  else                                                                                                                 \
    ar >> m_nSubStepIndex;                                                                                             \
}                                                                                                                      \
                                                                                                                       \
/* Layers */                                                                                                           \
                                                                                                                       \
CIID_Layer::CIID_Layer() : m_nLayerIndex(-1) {}                                                                        \
CIID_Layer::CIID_Layer(const CIID_Sample& sample, int layerIndex) : CIID_Sample(sample), m_nLayerIndex(layerIndex) {}  \
CIID_Layer::CIID_Layer(const CIID_Layer& other) : CIID_Sample(other), m_nLayerIndex(other.m_nLayerIndex) {}            \
CIID_Layer::~CIID_Layer() = default;                                                                                   \
                                                                                                                       \
CIID_Layer& CIID_Layer::operator=(const CIID_Layer& other) {                                                           \
  CIID_Sample::operator=(other);                                                                                       \
  m_nLayerIndex = other.m_nLayerIndex;                                                                                 \
  return *this;                                                                                                        \
}                                                                                                                      \
                                                                                                                       \
bool CIID_Layer::IsUnknown() const { return DbGen::CID::IsUnknown() || m_nLayerIndex < 0; }                            \
                                                                                                                       \
void CIID_Layer::SetUnknown() {                                                                                        \
  DbGen::CID::SetUnknown();                                                                                            \
  m_nLayerIndex = -1;                                                                                                  \
}                                                                                                                      \
                                                                                                                       \
bool CIID_Layer::operator==(const CIID_Layer& other) const {                                                           \
  return CAuxUUID::operator==(other) && m_nLayerIndex == other.m_nLayerIndex;                                          \
}                                                                                                                      \
                                                                                                                       \
void CIID_Layer::Serialize(CArchive& ar) {                                                                             \
  DbGen::CID::Serialize(ar);                                                                                           \
  if (ar.IsStoring())                                                                                                  \
    ar << m_nLayerIndex;                                                                                               \
  else                                                                                                                 \
    ar >> m_nLayerIndex;                                                                                               \
}

namespace DbGen {
// An indexed identifier's hash from its base part's.
inline UINT _IndexedHash(UINT base, int index) { return base * 33u + static_cast<UINT>(index); }
}  // namespace DbGen

// Completes the pair of overloads for one identifier type and adds its holder functions. The cast
// to const T& is essential: without it the argument would match this same overload best and the
// function would call itself without end. With it the call reaches the const overload, so both
// give one value and the object is left unchanged. That const overload is not made here; each type
// must get its own, as DBGEN_IMPLEMENT_TYPED_ID_FUNCTIONS does before using this macro. T is
// written with its namespace, because the expansion stands in the global namespace.
#define DBGEN_IMPLEMENT_IID_FUNCTIONS(T)                              \
  UINT HashKey(T& id) { return HashKey(static_cast<const T&>(id)); } \
  IMPLEMENT_POH_FUNCTIONS(T)

// Each hash casts to the base class to pick the base's overload; the casts bind references, so
// nothing is copied, and without them a function would call itself. With an identifier hash of 10,
// temperature step 2 gives 10 * 33 + 2 = 332, and its sub-step 1 gives 332 * 33 + 1 = 10957. Index
// -1 adds 0xFFFFFFFF, which wraps to 329. Different keys can share a hash (base 10 with index 33
// and base 11 with index 0 both give 363), so a lookup still needs operator==. A field added to
// operator== may be left out here, but a field hashed here must also be compared there, or equal
// keys could hash apart.
#define DBGEN_IMPLEMENT_TYPED_ID_FUNCTIONS(ns)                                                           \
UINT HashKey(const ns::CIID_Mment& id) { return HashKey(static_cast<const DbGen::CID&>(id)); }           \
UINT HashKey(const ns::CIID_TempStep& id) {                                                              \
  return ::DbGen::_IndexedHash(HashKey(static_cast<const ns::CIID_Mment&>(id)), id.m_nTempStepIndex);    \
}                                                                                                        \
UINT HashKey(const ns::CIID_SubStep& id) {                                                               \
  return ::DbGen::_IndexedHash(HashKey(static_cast<const ns::CIID_TempStep&>(id)), id.m_nSubStepIndex);  \
}                                                                                                        \
UINT HashKey(const ns::CIID_Sample& id) { return HashKey(static_cast<const DbGen::CID&>(id)); }          \
UINT HashKey(const ns::CIID_Layer& id) {                                                                 \
  return ::DbGen::_IndexedHash(HashKey(static_cast<const ns::CIID_Sample&>(id)), id.m_nLayerIndex);      \
}                                                                                                        \
UINT HashKey(const ns::CIID_Shot& id) { return HashKey(static_cast<const DbGen::CID&>(id)); }            \
UINT HashKey(const ns::CIID_Material& id) { return HashKey(static_cast<const DbGen::CID&>(id)); }        \
UINT HashKey(const ns::CIID_MatData& id) { return HashKey(static_cast<const DbGen::CID&>(id)); }         \
UINT HashKey(const ns::CIID_MetaMm& id) { return HashKey(static_cast<const DbGen::CID&>(id)); }          \
DBGEN_IMPLEMENT_IID_FUNCTIONS(ns::CIID_Mment)                                                            \
DBGEN_IMPLEMENT_IID_FUNCTIONS(ns::CIID_TempStep)                                                         \
DBGEN_IMPLEMENT_IID_FUNCTIONS(ns::CIID_SubStep)                                                          \
DBGEN_IMPLEMENT_IID_FUNCTIONS(ns::CIID_Sample)                                                           \
DBGEN_IMPLEMENT_IID_FUNCTIONS(ns::CIID_Layer)                                                            \
DBGEN_IMPLEMENT_IID_FUNCTIONS(ns::CIID_Shot)                                                             \
DBGEN_IMPLEMENT_IID_FUNCTIONS(ns::CIID_Material)                                                         \
DBGEN_IMPLEMENT_IID_FUNCTIONS(ns::CIID_MatData)                                                          \
DBGEN_IMPLEMENT_IID_FUNCTIONS(ns::CIID_MetaMm)
