#include "pyd/typed_ids.h"

#include <cstring>

#include "platform/mfc/cwinapp.h"

namespace Pyd {

// The serial class records without the serial macro's reader: the readers
// operator>>(CArchive&, T*&) switch to the library's module state, as for
// DbGen::CID.
#define PYD_IMPLEMENT_IID_CLASS(name, base)                                      \
  AFX_IMPLEMENT_SERIAL_CLASS(name, base, 0)                                      \
  CArchive& operator>>(CArchive& ar, name*& object) {                            \
    object = static_cast<name*>(::DbGen::_ReadObjectOfClass(ar, RUNTIME_CLASS(name))); \
    return ar;                                                                   \
  }

PYD_IMPLEMENT_IID_CLASS(CIID_Mment, DbGen::CID)
PYD_IMPLEMENT_IID_CLASS(CIID_TempStep, CIID_Mment)
PYD_IMPLEMENT_IID_CLASS(CIID_SubStep, CIID_TempStep)
PYD_IMPLEMENT_IID_CLASS(CIID_Sample, DbGen::CID)
PYD_IMPLEMENT_IID_CLASS(CIID_Layer, CIID_Sample)
PYD_IMPLEMENT_IID_CLASS(CIID_Shot, DbGen::CID)
PYD_IMPLEMENT_IID_CLASS(CIID_Material, DbGen::CID)
PYD_IMPLEMENT_IID_CLASS(CIID_MatData, DbGen::CID)
PYD_IMPLEMENT_IID_CLASS(CIID_MetaMm, DbGen::CID)

#undef PYD_IMPLEMENT_IID_CLASS

// ---------------------------------------------------------------------------
// Plain identifiers

#define PYD_DEFINE_PLAIN_IID(name)                              \
  name::name() = default;                                       \
  name::name(const CAuxUUID& id) : DbGen::CID(id) {}            \
  name::name(const name& other) : DbGen::CID(other) {}          \
  name& name::operator=(const name& other) {                    \
    DbGen::CID::operator=(other);                               \
    return *this;                                               \
  }                                                             \
  name::~name() = default;

PYD_DEFINE_PLAIN_IID(CIID_Mment)
PYD_DEFINE_PLAIN_IID(CIID_Sample)
PYD_DEFINE_PLAIN_IID(CIID_Shot)
PYD_DEFINE_PLAIN_IID(CIID_Material)
PYD_DEFINE_PLAIN_IID(CIID_MatData)
PYD_DEFINE_PLAIN_IID(CIID_MetaMm)

#undef PYD_DEFINE_PLAIN_IID

bool CIID_Mment::operator<(const CIID_Mment& other) const { return std::strcmp(GetString(), other.GetString()) < 0; }

bool CIID_Mment::operator>(const CIID_Mment& other) const { return std::strcmp(GetString(), other.GetString()) > 0; }

// ---------------------------------------------------------------------------
// Temperature steps

CIID_TempStep::CIID_TempStep() : m_nTempStepIndex(-1) {}
CIID_TempStep::CIID_TempStep(const CIID_Mment& mment, int tempStepIndex)
    : CIID_Mment(mment), m_nTempStepIndex(tempStepIndex) {}
CIID_TempStep::CIID_TempStep(const CIID_TempStep& other)
    : CIID_Mment(other), m_nTempStepIndex(other.m_nTempStepIndex) {}
CIID_TempStep::~CIID_TempStep() = default;

CIID_TempStep& CIID_TempStep::operator=(const CIID_TempStep& other) {
  CIID_Mment::operator=(other);
  m_nTempStepIndex = other.m_nTempStepIndex;
  return *this;
}

bool CIID_TempStep::IsUnknown() const { return DbGen::CID::IsUnknown() || m_nTempStepIndex < 0; }

void CIID_TempStep::SetUnknown() {
  DbGen::CID::SetUnknown();
  m_nTempStepIndex = -1;
}

bool CIID_TempStep::operator==(const CIID_TempStep& other) const {
  return CAuxUUID::operator==(other) && m_nTempStepIndex == other.m_nTempStepIndex;
}

void CIID_TempStep::Serialize(CArchive& ar) {
  DbGen::CID::Serialize(ar);
  if (ar.IsStoring())
    ar << m_nTempStepIndex;
  else
    ar >> m_nTempStepIndex;
}

// ---------------------------------------------------------------------------
// Sub-steps

CIID_SubStep::CIID_SubStep() : m_nSubStepIndex(-1) {}
CIID_SubStep::CIID_SubStep(const CIID_TempStep& tempStep, int subStepIndex)
    : CIID_TempStep(tempStep), m_nSubStepIndex(subStepIndex) {}
CIID_SubStep::CIID_SubStep(const CIID_Mment& mment, int tempStepIndex, int subStepIndex)
    : CIID_TempStep(mment, tempStepIndex), m_nSubStepIndex(subStepIndex) {}
CIID_SubStep::CIID_SubStep(const CIID_SubStep& other)
    : CIID_TempStep(other), m_nSubStepIndex(other.m_nSubStepIndex) {}
CIID_SubStep::~CIID_SubStep() = default;

CIID_SubStep& CIID_SubStep::operator=(const CIID_SubStep& other) {
  CIID_TempStep::operator=(other);
  m_nSubStepIndex = other.m_nSubStepIndex;
  return *this;
}

bool CIID_SubStep::IsUnknown() const { return CIID_TempStep::IsUnknown() || m_nSubStepIndex < 0; }

void CIID_SubStep::SetUnknown() {
  CIID_TempStep::SetUnknown();
  m_nSubStepIndex = -1;
}

bool CIID_SubStep::operator==(const CIID_SubStep& other) const {
  return CIID_TempStep::operator==(other) && m_nSubStepIndex == other.m_nSubStepIndex;
}

void CIID_SubStep::Serialize(CArchive& ar) {
  CIID_TempStep::Serialize(ar);
  if (ar.IsStoring())
    ar << m_nSubStepIndex;
  else
    ar >> m_nSubStepIndex;
}

// ---------------------------------------------------------------------------
// Layers

CIID_Layer::CIID_Layer() : m_nLayerIndex(-1) {}
CIID_Layer::CIID_Layer(const CIID_Sample& sample, int layerIndex) : CIID_Sample(sample), m_nLayerIndex(layerIndex) {}
CIID_Layer::CIID_Layer(const CIID_Layer& other) : CIID_Sample(other), m_nLayerIndex(other.m_nLayerIndex) {}
CIID_Layer::~CIID_Layer() = default;

CIID_Layer& CIID_Layer::operator=(const CIID_Layer& other) {
  CIID_Sample::operator=(other);
  m_nLayerIndex = other.m_nLayerIndex;
  return *this;
}

bool CIID_Layer::IsUnknown() const { return DbGen::CID::IsUnknown() || m_nLayerIndex < 0; }

void CIID_Layer::SetUnknown() {
  DbGen::CID::SetUnknown();
  m_nLayerIndex = -1;
}

bool CIID_Layer::operator==(const CIID_Layer& other) const {
  return CAuxUUID::operator==(other) && m_nLayerIndex == other.m_nLayerIndex;
}

void CIID_Layer::Serialize(CArchive& ar) {
  DbGen::CID::Serialize(ar);
  if (ar.IsStoring())
    ar << m_nLayerIndex;
  else
    ar >> m_nLayerIndex;
}

}  // namespace Pyd

// ---------------------------------------------------------------------------
// Hashes and holder functions

namespace {

UINT Indexed(UINT base, int index) { return base * 33u + static_cast<UINT>(index); }

}  // namespace

UINT HashKey(const Pyd::CIID_Mment& id) { return HashKey(static_cast<const DbGen::CID&>(id)); }
UINT HashKey(const Pyd::CIID_TempStep& id) {
  return Indexed(HashKey(static_cast<const Pyd::CIID_Mment&>(id)), id.m_nTempStepIndex);
}
UINT HashKey(const Pyd::CIID_SubStep& id) {
  return Indexed(HashKey(static_cast<const Pyd::CIID_TempStep&>(id)), id.m_nSubStepIndex);
}
UINT HashKey(const Pyd::CIID_Sample& id) { return HashKey(static_cast<const DbGen::CID&>(id)); }
UINT HashKey(const Pyd::CIID_Layer& id) {
  return Indexed(HashKey(static_cast<const Pyd::CIID_Sample&>(id)), id.m_nLayerIndex);
}
UINT HashKey(const Pyd::CIID_Shot& id) { return HashKey(static_cast<const DbGen::CID&>(id)); }
UINT HashKey(const Pyd::CIID_Material& id) { return HashKey(static_cast<const DbGen::CID&>(id)); }
UINT HashKey(const Pyd::CIID_MatData& id) { return HashKey(static_cast<const DbGen::CID&>(id)); }
UINT HashKey(const Pyd::CIID_MetaMm& id) { return HashKey(static_cast<const DbGen::CID&>(id)); }

#define PYD_DEFINE_IID_FUNCTIONS(T)                                 \
  UINT HashKey(T& id) { return HashKey(static_cast<const T&>(id)); } \
  IMPLEMENT_POH_FUNCTIONS(T)

PYD_DEFINE_IID_FUNCTIONS(Pyd::CIID_Mment)
PYD_DEFINE_IID_FUNCTIONS(Pyd::CIID_TempStep)
PYD_DEFINE_IID_FUNCTIONS(Pyd::CIID_SubStep)
PYD_DEFINE_IID_FUNCTIONS(Pyd::CIID_Sample)
PYD_DEFINE_IID_FUNCTIONS(Pyd::CIID_Layer)
PYD_DEFINE_IID_FUNCTIONS(Pyd::CIID_Shot)
PYD_DEFINE_IID_FUNCTIONS(Pyd::CIID_Material)
PYD_DEFINE_IID_FUNCTIONS(Pyd::CIID_MatData)
PYD_DEFINE_IID_FUNCTIONS(Pyd::CIID_MetaMm)

#undef PYD_DEFINE_IID_FUNCTIONS
