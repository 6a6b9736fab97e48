#include "dbgen/object_keeper.h"

#include "dbgen/holders.h"
#include "platform/support/mem_archiver.h"

namespace DbGen {

IMPLEMENT_DYNAMIC(CI_ObjectKeeper, CObject)

CI_ObjectKeeper::CI_ObjectKeeper() : m_pObject(nullptr) {}

CI_ObjectKeeper::CI_ObjectKeeper(const CI_ObjectKeeper& other) : CObject(), m_pObject(nullptr) {
  Copy(other);
}

CI_ObjectKeeper::~CI_ObjectKeeper() { SetObject(nullptr, true); }

CI_ObjectKeeper& CI_ObjectKeeper::operator=(const CI_ObjectKeeper& other) {
  if (this != &other) Copy(other);
  return *this;
}

void CI_ObjectKeeper::Copy(const CI_ObjectKeeper& other) { SetObject(other.m_pObject, true); }

namespace {

// A new copy of `object`, or NULL when its clone is no CI_Object: such a
// clone is nobody's and is deleted, so that it does not leak.
CI_Object* CloneOf(const CI_Object& object) {
  Aux::CObj* clone = object.Clone();
  CI_Object* typed = dynamic_cast<CI_Object*>(clone);
  if (typed == nullptr) delete clone;
  return typed;
}

}  // namespace

void CI_ObjectKeeper::SetObject(CI_Object* object, bool copy) {
  if (object != nullptr && object == m_pObject) {
    // The object held: deleting it first would clone, or keep, a deleted
    // object. It stays, or makes way for its clone.
    if (copy) {
      m_pObject = CloneOf(*object);
      delete object;
    }
    return;
  }
  delete m_pObject;
  m_pObject = nullptr;
  if (object != nullptr) m_pObject = copy ? CloneOf(*object) : object;
}

void CI_ObjectKeeper::SetObjectCopy(const CI_Object& object) {
  SetObject(const_cast<CI_Object*>(&object), true);
}

CI_Object* CI_ObjectKeeper::CreateObject(CRuntimeClass* runtimeClass) {
  CObject* created = runtimeClass != nullptr ? runtimeClass->CreateObject() : nullptr;
  CPHD<CI_Object> object(dynamic_cast<CI_Object*>(created));
  // An object of another class is of no use to the keeper: delete it.
  if (object.Get() == nullptr) delete created;
  SetObject(object.Get(), false);
  object.Detach();
  return m_pObject;
}

bool CI_ObjectKeeper::operator==(const CI_ObjectKeeper& other) const {
  if (m_pObject == nullptr || other.m_pObject == nullptr)
    return m_pObject == nullptr && other.m_pObject == nullptr;
  Aux::CMemArchiver mine;
  Aux::CMemArchiver theirs;
  mine.WriteObject(m_pObject);
  theirs.WriteObject(other.m_pObject);
  return mine == theirs;
}

void CI_ObjectKeeper::ResetObject() {}

}  // namespace DbGen
