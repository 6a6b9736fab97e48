// The owning pointer holders of the library's operations and archives.
//
// CPHD<T> owns one heap object for the span of an operation, so that the
// object is deleted on every way out unless the operation hands it over
// (Detach, Exchange). CPOH<T> owns one serializable object that travels
// through archives by its runtime class, so that collections of identifiers
// and open parameters can be stored and loaded element by element.
#pragma once

#include <cstddef>

#include "dbgen/export.h"
#include "dbgen/module_state.h"
#include "platform/mfc/carchive.h"
#include "platform/mfc/cobject.h"

// CPHD<T>: deletes what it holds when it is destroyed. It is neither copied
// nor assigned from another holder: one object has one owner.
template <class T>
class CPHD {
 public:
  explicit CPHD(T* p = nullptr) noexcept : m_p(p) {}
  virtual ~CPHD() {
    if (m_p != nullptr) {
      delete m_p;
      m_p = nullptr;
    }
  }
  CPHD(const CPHD&) = delete;
  CPHD& operator=(const CPHD&) = delete;

  T* Get() const noexcept { return m_p; }
  T* operator->() const noexcept { return m_p; }

  // Holds `p` and hands back the pointer held before, which the caller now
  // owns (it is not deleted).
  T* Exchange(T* p) noexcept {
    T* old = m_p;
    m_p = p;
    return old;
  }
  // Hands the object over: the holder is empty afterwards and deletes nothing.
  T* Detach() noexcept { return Exchange(nullptr); }

  // Holds `p`. The pointer held before is neither deleted nor returned, so
  // this is meant for an empty holder (every use assigns to one); use
  // Exchange to replace a held object.
  T* operator=(T* p) noexcept {
    m_p = p;
    return p;
  }

 private:
  T* m_p;
};

template <class T>
class CPOH;

namespace DbGen {

// A new object of the same class as `object` with the same archive image
// (stored through its Serialize, loaded through the new object's). Raises
// CNotSupportedException for a class that cannot create objects.
PYXDB_EXPORT CObject* _CopyObjectByImage(const CObject& object);

// Reads one object of `requested` or a class derived from it
// (CArchive::ReadObject) with the library's module state current, so that
// the library's class names resolve. NULL for the null object.
PYXDB_EXPORT CObject* _ReadObjectOfClass(CArchive& ar, const CRuntimeClass* requested);

// The element load of a holder: like _ReadObjectOfClass, but a stored
// object is always one that this read created, so that the holder can own
// it. A reference to an object read before raises CArchiveException
// badIndex: two holders must never own one object, and a store through
// holders never writes such a reference. NULL for the null object. When the
// object's own data fails to read, the object is deleted and the archive is
// aborted (Abort) before the exception passes on, because the archive's table
// of objects read still names the deleted object.
PYXDB_EXPORT CObject* _ReadHolderObject(CArchive& ar, const CRuntimeClass* requested);

// The element transfer of one holder. Storing writes the held object (NULL
// writes the null object). Loading reads a new object of T or of a class
// derived from T, makes it the held one and deletes the object held before.
// The null object raises CArchiveException badClass with the archive's file
// name; the holder is then empty and the object it held is deleted, so that
// nothing leaks. When the read itself fails, the holder keeps what it held.
template <class T>
void _TransferHolder(CArchive& ar, CPOH<T>& holder) {
  if (ar.IsStoring()) {
    ar.WriteObject(holder.m_pObject);
    return;
  }
  T* previous = holder.m_pObject;
  T* loaded = static_cast<T*>(_ReadHolderObject(ar, RUNTIME_CLASS(T)));
  holder.m_pObject = loaded;
  delete previous;
  if (loaded == nullptr) AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
}

}  // namespace DbGen

// CPOH<T>: the owner of one object of T (or of a class derived from T), or
// of nothing. Destroying the holder deletes its object. Copying a holder
// copies its object by its archive image, so the copy is of the same class
// and two holders never share an object; holders can therefore live in
// CArray and be stored and loaded by SerializeElements.
template <class T>
class CPOH {
 public:
  CPOH() noexcept : m_pObject(nullptr) {}
  // Takes ownership of `object`.
  explicit CPOH(T* object) noexcept : m_pObject(object) {}
  CPOH(const CPOH& other) : m_pObject(CopyOf(other.m_pObject)) {}
  CPOH(CPOH&& other) noexcept : m_pObject(other.m_pObject) { other.m_pObject = nullptr; }
  CPOH& operator=(const CPOH& other) {
    if (this != &other) Set(CopyOf(other.m_pObject));
    return *this;
  }
  CPOH& operator=(CPOH&& other) noexcept {
    if (this != &other) {
      delete m_pObject;
      m_pObject = other.m_pObject;
      other.m_pObject = nullptr;
    }
    return *this;
  }
  ~CPOH() { delete m_pObject; }

  T* Get() const noexcept { return m_pObject; }
  T* operator->() const noexcept { return m_pObject; }
  T& operator*() const noexcept { return *m_pObject; }
  bool IsEmpty() const noexcept { return m_pObject == nullptr; }

  // Deletes the held object (unless it is `object` itself) and takes
  // ownership of `object` (NULL empties the holder).
  void Set(T* object) noexcept {
    if (object != m_pObject) {
      delete m_pObject;
      m_pObject = object;
    }
  }
  // Hands the object over; the holder is empty afterwards.
  T* Detach() noexcept {
    T* object = m_pObject;
    m_pObject = nullptr;
    return object;
  }

 private:
  static T* CopyOf(const T* object) {
    return object ? static_cast<T*>(DbGen::_CopyObjectByImage(*object)) : nullptr;
  }

  T* m_pObject;

  template <class U>
  friend void DbGen::_TransferHolder(CArchive& ar, CPOH<U>& holder);
};

// The archive functions of CPOH<T> for one class T, declared beside the
// class (global namespace) and defined in one source file of the library:
//   operator<<, operator>>   the element transfer; the archive's direction
//                            decides, not the operator's (ar << h on a
//                            loading archive loads)
//   SerializeElements        the transfer on count consecutive holders, in
//                            order, with the library's module state current
//   LoadFromArchive          sets the pointer to the object read for T's
//                            class (T or derived; badClass otherwise)
// The namespace of T declares its own operator>>(CArchive&, T*&).
#define DECLARE_POH_FUNCTIONS(T)                                        \
  PYXDB_EXPORT CArchive& operator<<(CArchive& ar, const CPOH<T>& holder); \
  PYXDB_EXPORT CArchive& operator>>(CArchive& ar, CPOH<T>& holder);       \
  PYXDB_EXPORT void SerializeElements(CArchive& ar, CPOH<T>* holders, int count); \
  PYXDB_EXPORT void LoadFromArchive(T*& object, CArchive& ar);

// Defines them; expand at global scope in a source file of the library.
#define IMPLEMENT_POH_FUNCTIONS(T)                                          \
  CArchive& operator<<(CArchive& ar, const CPOH<T>& holder) {               \
    ::DbGen::_TransferHolder(ar, const_cast<CPOH<T>&>(holder));             \
    return ar;                                                              \
  }                                                                         \
  CArchive& operator>>(CArchive& ar, CPOH<T>& holder) {                     \
    ::DbGen::_TransferHolder(ar, holder);                                   \
    return ar;                                                              \
  }                                                                         \
  void SerializeElements(CArchive& ar, CPOH<T>* holders, int count) {       \
    AFX_MANAGE_STATE(::DbGen::LibraryModuleState());                            \
    for (int i = 0; i < count; ++i) ::DbGen::_TransferHolder(ar, holders[i]); \
  }                                                                         \
  void LoadFromArchive(T*& object, CArchive& ar) {                          \
    object = static_cast<T*>(::DbGen::_ReadObjectOfClass(ar, RUNTIME_CLASS(T))); \
  }
