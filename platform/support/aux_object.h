// The support library's object bases.
//
// Aux::CObj is the cloning interface: a Clone() that hands the caller a new
// copy, and an Assign() from another object. CAuxObject joins it with
// CObject (runtime class, archives) and adds the registry hooks
// GetPrivateVer / Write / Read, which do nothing at this level: classes that
// want to live in the registry override them.
#pragma once

#include <memory>
#include <utility>

#include "platform/mfc/cobject.h"
#include "platform/registry/registry.h"

namespace Aux {

// The registry wrapper that objects write themselves to.
using CRegistry = Reg::CRegistry;

// An owning return value: holds a new object (or nothing) until the caller
// takes it (Detach) or lets it go (the object is deleted).
template <class T>
class CBufRet {
 public:
  CBufRet() = default;
  explicit CBufRet(T* object) : m_object(object) {}
  CBufRet(CBufRet&&) noexcept = default;
  CBufRet& operator=(CBufRet&&) noexcept = default;
  CBufRet(const CBufRet&) = delete;
  CBufRet& operator=(const CBufRet&) = delete;

  T* Get() const { return m_object.get(); }
  T* Detach() { return m_object.release(); }
  bool IsEmpty() const { return !m_object; }

 private:
  std::unique_ptr<T> m_object;
};

class CObj {
 public:
  virtual ~CObj();
  // A new copy of this object, of its own class; the caller owns it.
  virtual CObj* Clone() const = 0;
  // Takes the value of `other`. True when it did; false (nothing changed)
  // when `other` is not of a class this object can take a value from. At
  // this level nothing can be assigned.
  virtual bool Assign(const CObj& other);

 protected:
  CObj() = default;
  CObj(const CObj&) = default;
  CObj& operator=(const CObj&) = default;
};

}  // namespace Aux

class CAuxObject : public CObject, public Aux::CObj {
  DECLARE_DYNAMIC(CAuxObject)
 public:
  ~CAuxObject() override;

  // The version of the object's registry form (0 here).
  virtual unsigned char GetPrivateVer() const;
  // Stores the object under `name` of the open key; false: nothing stored
  // (as here).
  virtual bool Write(Aux::CRegistry& registry, const char* name) const;
  // A new object read from `name` of the open key; empty when there is none
  // (as here). `flags` are the class's own.
  virtual Aux::CBufRet<CAuxObject> Read(Aux::CRegistry& registry, const char* name,
                                        unsigned flags);

  // Assign() through a non-virtual entry.
  void Copy(const CAuxObject& other) { Assign(other); }

 protected:
  CAuxObject() = default;
  CAuxObject(const CAuxObject&) = default;
  CAuxObject& operator=(const CAuxObject&) = default;
};
