#include "platform/mfc/cobject.h"

#include <cassert>
#include <cstdio>
#include <cstring>

#include "platform/mfc/carchive.h"
#include "platform/mfc/cwinapp.h"

CRuntimeClass CObject::classCObject = {"CObject", int(sizeof(CObject)), 0xFFFFu, nullptr, nullptr, nullptr};

CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }
CObject::~CObject() = default;
void CObject::Serialize(CArchive&) {}
void CObject::AssertValid() const {}
void CObject::Dump(CDumpContext& dc) const {
  dc << "a " << GetRuntimeClass()->m_lpszClassName << " at " << static_cast<const void*>(this) << "\n";
}

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const { return GetRuntimeClass()->IsDerivedFrom(pClass); }

BOOL CObject::IsSerializable() const { return GetRuntimeClass()->m_wSchema != 0xFFFFu; }

CObject* CRuntimeClass::CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* baseClass) const {
  if (!baseClass) return FALSE;
  for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
    if (c == baseClass) return TRUE;
  return FALSE;
}

namespace {
CRuntimeClass* FindInList(const AFX_MODULE_STATE* state, const char* name) {
  for (CRuntimeClass* c = state->m_pClassList; c; c = c->m_pNextClass)
    if (std::strcmp(c->m_lpszClassName, name) == 0) return c;
  return nullptr;
}
}  // namespace

CRuntimeClass* CRuntimeClass::FromName(const char* className) {
  if (!className || !*className) return nullptr;
  const AFX_MODULE_STATE* current = AfxGetModuleState();
  if (CRuntimeClass* c = FindInList(current, className)) return c;
  for (const AFX_MODULE_STATE* s = AfxGetFirstModuleState(); s; s = s->m_pNextModuleState)
    if (s != current)
      if (CRuntimeClass* c = FindInList(s, className)) return c;
  return nullptr;
}

void CRuntimeClass::Store(CArchive& ar) const {
  const std::size_t len = std::strlen(m_lpszClassName);
  ar << WORD(m_wSchema) << WORD(len);
  ar.Write(m_lpszClassName, UINT(len));
}

CRuntimeClass* CRuntimeClass::Load(CArchive& ar, UINT* schema) {
  WORD stored = 0, len = 0;
  ar >> stored >> len;
  if (schema) *schema = stored;
  // Names longer than any class name are damage, not a class.
  char name[64];
  if (len >= sizeof(name)) {
    ar.CheckRemaining(len);
    return nullptr;
  }
  if (ar.Read(name, len) != len) AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
  name[len] = '\0';
  if (std::strlen(name) != len) return nullptr;  // a NUL inside the name
  return FromName(name);
}

AFX_CLASSINIT::AFX_CLASSINIT(CRuntimeClass* newClass, AFX_MODULE_STATE* state) {
  // Registered once; a library loaded, unloaded and loaded again builds a
  // new state, so a class is never found twice in one list.
  for (CRuntimeClass* c = state->m_pClassList; c; c = c->m_pNextClass)
    if (c == newClass) return;
  newClass->m_pNextClass = state->m_pClassList;
  state->m_pClassList = newClass;
}

CObject* AfxStaticDownCast(CRuntimeClass* pClass, CObject* object) {
  assert(!object || object->IsKindOf(pClass));
  (void)pClass;
  return object;
}

CDumpContext afxDump;

CDumpContext& CDumpContext::operator<<(const char* text) {
  std::fputs(text ? text : "(null)", stderr);
  return *this;
}
CDumpContext& CDumpContext::operator<<(int value) {
  std::fprintf(stderr, "%d", value);
  return *this;
}
CDumpContext& CDumpContext::operator<<(unsigned value) {
  std::fprintf(stderr, "%u", value);
  return *this;
}
CDumpContext& CDumpContext::operator<<(double value) {
  std::fprintf(stderr, "%g", value);
  return *this;
}
CDumpContext& CDumpContext::operator<<(const void* pointer) {
  std::fprintf(stderr, "%p", pointer);
  return *this;
}
CDumpContext& CDumpContext::operator<<(const CObject* object) {
  if (object)
    object->Dump(*this);
  else
    *this << "NULL";
  return *this;
}
CDumpContext& CDumpContext::operator<<(const CObject& object) {
  object.Dump(*this);
  return *this;
}
