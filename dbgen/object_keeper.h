// CI_ObjectKeeper: the owner of at most one host object (CI_Object), the
// form in which an object travels into and out of the library.
//
// The keeper deletes its object when it takes another one, when it is
// emptied and when it is destroyed. Copying a keeper clones its object.
// Two keepers are equal when both are empty, or when their objects have the
// same archive image (class included).
#pragma once

#include "dbgen/export.h"
#include "dbgen/object.h"
#include "platform/mfc/cobject.h"

namespace DbGen {

class PYXDB_EXPORT CI_ObjectKeeper : public CObject {
  // Runtime class "CI_ObjectKeeper", for type tests only.
  DECLARE_DYNAMIC(CI_ObjectKeeper)

 public:
  CI_ObjectKeeper();
  // Holds a clone of the other keeper's object (or nothing).
  CI_ObjectKeeper(const CI_ObjectKeeper& other);
  ~CI_ObjectKeeper() override;
  // Unless `other` is this keeper: deletes the object held and holds a clone
  // of the other's.
  CI_ObjectKeeper& operator=(const CI_ObjectKeeper& other);

  // Deletes the object held, then holds `object` itself (the keeper owns it
  // from now on) or, with `copy`, its clone. A clone that is no CI_Object is
  // deleted and leaves the keeper empty; NULL empties the keeper. An
  // exception of Clone passes to the caller, with the keeper empty. The
  // object already held stays held (copy false) or is replaced by its clone
  // (copy true).
  void SetObject(CI_Object* object, bool copy);
  // SetObject(&object, true).
  void SetObjectCopy(const CI_Object& object);

  // Holds a new object of `runtimeClass` (the object held before is
  // deleted) and returns it. A class that cannot create objects, or whose
  // objects are no CI_Object, leaves the keeper empty and returns NULL.
  CI_Object* CreateObject(CRuntimeClass* runtimeClass);

  // The object held, lent (the keeper keeps it), or NULL.
  CI_Object* GetObject() { return m_pObject; }
  const CI_Object* GetObject() const { return m_pObject; }
  bool IsObject() const { return m_pObject != nullptr; }

  bool operator==(const CI_ObjectKeeper& other) const;
  bool operator!=(const CI_ObjectKeeper& other) const { return !(*this == other); }

  // Called when a record has no stored object while the keeper holds one.
  // The base keeps its object; a host's keeper may empty or reset it.
  virtual void ResetObject();

 protected:
  void Copy(const CI_ObjectKeeper& other);

  CI_Object* m_pObject;
};

}  // namespace DbGen
