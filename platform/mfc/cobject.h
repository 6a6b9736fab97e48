// CObject, runtime classes and the lists of serializable classes.
//
// Every class that takes part in type tests or archives carries one static
// CRuntimeClass record, built by the DECLARE_/IMPLEMENT_ macro pairs:
//
//   DECLARE_DYNAMIC / IMPLEMENT_DYNAMIC      type tests (IsKindOf)
//   DECLARE_DYNCREATE / IMPLEMENT_DYNCREATE  + creation (CreateObject)
//   DECLARE_SERIAL / IMPLEMENT_SERIAL        + a schema, and the class is
//                                              entered in its module's class
//                                              list, so that an archive that
//                                              names it can create it
//
// Class lists are per module. IMPLEMENT_SERIAL enters the class, while the
// module's static objects are built, into the list of that module's own
// state: a shared library that defines its state (AFX_DEFINE_MODULE_STATE,
// cwinapp.h) gets a list of its own; any other module (a host executable,
// a library without a state) enters its classes in the application's state.
// A lookup by name (CRuntimeClass::FromName, and therefore every archive
// read of a class record) searches the list of the current module state
// first, then the lists of all other module states in the order in which
// they were created. So a host's own classes and a library's both resolve
// wherever the archive is read; when two modules register the same name,
// the current module's class wins.
//
// Class templates that need a runtime class use DECLARE_DYNAMIC_INLINE (or
// _DYNCREATE_INLINE), which defines the record in the header. Such a record
// exists once per module that instantiates the template, so type tests
// against it are reliable within one module only.
#pragma once

#include "platform/mfc/module_hook.h"
#include "platform/win/types.h"

class CArchive;
class CDumpContext;
class CObject;
class CString;
struct AFX_MODULE_STATE;

struct CRuntimeClass {
  const char* m_lpszClassName;
  int m_nObjectSize;
  UINT m_wSchema;  // 0xFFFF: not serializable
  CObject* (*m_pfnCreateObject)();
  CRuntimeClass* m_pBaseClass;
  CRuntimeClass* m_pNextClass;  // link in its module's class list

  // A new object of this class, NULL when the class cannot create objects.
  CObject* CreateObject() const;
  BOOL IsDerivedFrom(const CRuntimeClass* baseClass) const;
  // The registered class of that name (see above), NULL if none.
  static CRuntimeClass* FromName(const char* className);

  // The class record of archives: schema (WORD), name length (WORD), name.
  void Store(CArchive& ar) const;
  // Reads a class record and finds the class by name: NULL when no
  // registered class has that name (the schema read is still given back).
  static CRuntimeClass* Load(CArchive& ar, UINT* schema);
};

// Marks a serializable class whose objects read any stored schema: the
// schema of the object read is then CArchive::GetObjectSchema().
#define VERSIONABLE_SCHEMA 0x80000000u

// Minimal diagnostic output: text goes to standard error.
class CDumpContext {
 public:
  CDumpContext() = default;
  CDumpContext& operator<<(const char* text);
  CDumpContext& operator<<(int value);
  CDumpContext& operator<<(unsigned value);
  CDumpContext& operator<<(double value);
  CDumpContext& operator<<(const void* pointer);
  CDumpContext& operator<<(const CObject* object);
  CDumpContext& operator<<(const CObject& object);
  int GetDepth() const { return m_depth; }
  void SetDepth(int depth) { m_depth = depth; }

 private:
  int m_depth = 0;
};
extern CDumpContext afxDump;

class CObject {
 public:
  static CRuntimeClass classCObject;
  static CRuntimeClass* GetThisClass() { return &classCObject; }

  virtual CRuntimeClass* GetRuntimeClass() const;
  virtual ~CObject();
  virtual void Serialize(CArchive& ar);  // stores and loads nothing
  virtual void AssertValid() const;
  virtual void Dump(CDumpContext& dc) const;

  BOOL IsKindOf(const CRuntimeClass* pClass) const;
  BOOL IsSerializable() const;

 protected:
  CObject() = default;
  // Copying copies nothing at this level; CObject itself cannot be copied
  // (no slicing), derived classes decide whether they can.
  CObject(const CObject&) = default;
  CObject& operator=(const CObject&) = default;
};

// Entered in the class list of `state` (cwinapp.h); IMPLEMENT_SERIAL builds
// one as a static object, with the state of the module that expands it
// (Afx::ThisModuleState, module_hook.h).
struct AFX_CLASSINIT {
  AFX_CLASSINIT(CRuntimeClass* newClass, AFX_MODULE_STATE* state);
};

#define RUNTIME_CLASS(class_name) (class_name::GetThisClass())

#define DECLARE_DYNAMIC(class_name)                 \
 public:                                            \
  static CRuntimeClass class##class_name;           \
  static CRuntimeClass* GetThisClass();             \
  CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
  DECLARE_DYNAMIC(class_name)         \
  static CObject* CreateObject();

#define DECLARE_SERIAL(class_name) \
  DECLARE_DYNCREATE(class_name)    \
  friend CArchive& operator>>(CArchive& ar, class_name*& object);

#define AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, create) \
  AFX_IMPLEMENT_RUNTIMECLASS_NAMED(class_name, base_class_name, schema, create, #class_name)

// The same under another name than the class's own: `name` is the text
// written into archives (for a class whose name needs its namespace).
#define AFX_IMPLEMENT_RUNTIMECLASS_NAMED(class_name, base_class_name, schema, create, name) \
  CRuntimeClass class_name::class##class_name = {                                   \
      name, int(sizeof(class_name)), (schema), (create),                             \
      RUNTIME_CLASS(base_class_name), nullptr};                                     \
  CRuntimeClass* class_name::GetThisClass() { return &class_name::class##class_name; } \
  CRuntimeClass* class_name::GetRuntimeClass() const { return &class_name::class##class_name; }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
  AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFFu, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                   \
  CObject* class_name::CreateObject() { return new class_name; }          \
  AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFFu,        \
                             &class_name::CreateObject)

// The record of a serializable class and its entry in the module's class
// list: IMPLEMENT_SERIAL without the archive reader, for a class (declared
// with DECLARE_DYNCREATE) whose reader must do more than ReadObject.
#define AFX_IMPLEMENT_SERIAL_CLASS(class_name, base_class_name, schema) \
  AFX_IMPLEMENT_SERIAL_CLASS_NAMED(class_name, base_class_name, schema, #class_name)

#define AFX_IMPLEMENT_SERIAL_CLASS_NAMED(class_name, base_class_name, schema, name)     \
  CObject* class_name::CreateObject() { return new class_name; }                       \
  AFX_IMPLEMENT_RUNTIMECLASS_NAMED(class_name, base_class_name, (schema),              \
                                   &class_name::CreateObject, name)                    \
  static const AFX_CLASSINIT _afx_init_##class_name(RUNTIME_CLASS(class_name),          \
                                                    ::Afx::ThisModuleState());

#define IMPLEMENT_SERIAL(class_name, base_class_name, schema)                           \
  AFX_IMPLEMENT_SERIAL_CLASS(class_name, base_class_name, schema)                      \
  CArchive& operator>>(CArchive& ar, class_name*& object) {                            \
    object = static_cast<class_name*>(ar.ReadObject(RUNTIME_CLASS(class_name)));       \
    return ar;                                                                         \
  }

// The record defined in the class itself, for class templates. `name` is
// the text written into archives and shown by diagnostics.
#define DECLARE_DYNAMIC_INLINE(class_name, base_class_name, name)                    \
 public:                                                                             \
  static CRuntimeClass* GetThisClass() {                                             \
    static CRuntimeClass rc = {name, int(sizeof(class_name)), 0xFFFFu, nullptr,      \
                               RUNTIME_CLASS(base_class_name), nullptr};             \
    return &rc;                                                                      \
  }                                                                                  \
  CRuntimeClass* GetRuntimeClass() const override { return GetThisClass(); }

#define DECLARE_DYNCREATE_INLINE(class_name, base_class_name, name)                  \
 public:                                                                             \
  static CObject* CreateObject() { return new class_name; }                          \
  static CRuntimeClass* GetThisClass() {                                             \
    static CRuntimeClass rc = {name, int(sizeof(class_name)), 0xFFFFu,               \
                               &class_name::CreateObject,                            \
                               RUNTIME_CLASS(base_class_name), nullptr};             \
    return &rc;                                                                      \
  }                                                                                  \
  CRuntimeClass* GetRuntimeClass() const override { return GetThisClass(); }

// Checked casts. DYNAMIC_DOWNCAST gives NULL when the object is not of that
// class; STATIC_DOWNCAST asserts it (debug builds) and casts.
template <class T>
inline T* AfxDynamicDownCast(CObject* object) {
  return object && object->IsKindOf(RUNTIME_CLASS(T)) ? static_cast<T*>(object) : nullptr;
}
template <class T>
inline const T* AfxDynamicDownCast(const CObject* object) {
  return object && object->IsKindOf(RUNTIME_CLASS(T)) ? static_cast<const T*>(object) : nullptr;
}
CObject* AfxStaticDownCast(CRuntimeClass* pClass, CObject* object);
template <class T>
inline T* AfxStaticDownCastTo(CObject* object) {
  return static_cast<T*>(AfxStaticDownCast(RUNTIME_CLASS(T), object));
}
template <class T>
inline const T* AfxStaticDownCastTo(const CObject* object) {
  return static_cast<const T*>(AfxStaticDownCast(RUNTIME_CLASS(T), const_cast<CObject*>(object)));
}

#define DYNAMIC_DOWNCAST(class_name, object) (AfxDynamicDownCast<class_name>(object))
#define STATIC_DOWNCAST(class_name, object) (AfxStaticDownCastTo<class_name>(object))
