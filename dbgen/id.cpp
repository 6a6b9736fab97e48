#include "dbgen/id.h"

#include <string>

#include "platform/mfc/cwinapp.h"
#include "platform/registry/registry.h"

namespace DbGen {

// The serializable-class records, built by hand rather than by
// IMPLEMENT_SERIAL: the archive readers operator>>(CArchive&, T*&) must
// switch to the library's module state, which the macro's reader does not.
CObject* CID::CreateObject() { return new CID; }
AFX_IMPLEMENT_RUNTIMECLASS(CID, CAuxUUID, 0, &CID::CreateObject)
static const AFX_CLASSINIT _afx_init_CID(RUNTIME_CLASS(CID), ::Afx::ThisModuleState());

CObject* CIID_Database::CreateObject() { return new CIID_Database; }
AFX_IMPLEMENT_RUNTIMECLASS(CIID_Database, CID, 0, &CIID_Database::CreateObject)
static const AFX_CLASSINIT _afx_init_CIID_Database(RUNTIME_CLASS(CIID_Database),
                                                   ::Afx::ThisModuleState());

CID::CID() : CAuxUUID("") {}
CID::CID(const char* text) : CAuxUUID(text) {}
CID::CID(const CID& other) : CAuxUUID(other) {}
CID::CID(const CAuxUUID& other) : CAuxUUID(other) {}
CID::~CID() = default;

CID& CID::operator=(const CID& other) {
  CAuxUUID::operator=(other);
  return *this;
}

CID& CID::CreateNew() {
  CAuxUUID::CreateNew();
  return *this;
}

void CID::WriteToRegistry(const char* keyPath, const char* valueName, HKEY root) const {
  Reg::CRegistry registry(root);
  if (registry.CreateKey(keyPath, KEY_ALL_ACCESS) == ERROR_SUCCESS)
    registry.SetStringValue(valueName, GetString());
}

bool CID::ReadFromRegistry(const char* keyPath, const char* valueName, HKEY root) {
  Reg::CRegistry registry(root);
  if (registry.OpenKey(keyPath, KEY_ALL_ACCESS) != ERROR_SUCCESS) return false;
  std::string value;
  registry.QueryStringValue(valueName, value);
  if (value.empty()) return false;
  *this = CID(value.c_str());
  return true;
}

CIID_Database::CIID_Database() = default;
CIID_Database::CIID_Database(const CIID_Database& other) : CID(other) {}
CIID_Database::CIID_Database(const CAuxUUID& other) : CID(other) {}
CIID_Database::~CIID_Database() = default;

CIID_Database& CIID_Database::operator=(const CIID_Database& other) {
  CID::operator=(other);
  return *this;
}

CArchive& operator>>(CArchive& ar, CID*& object) {
  object = static_cast<CID*>(_ReadObjectOfClass(ar, RUNTIME_CLASS(CID)));
  return ar;
}

CArchive& operator>>(CArchive& ar, CIID_Database*& object) {
  object = static_cast<CIID_Database*>(_ReadObjectOfClass(ar, RUNTIME_CLASS(CIID_Database)));
  return ar;
}

}  // namespace DbGen

UINT HashKey(const DbGen::CID& id) { return HashKey(id.GetBase()); }
UINT HashKey(DbGen::CID& id) { return HashKey(id.GetBase()); }
UINT HashKey(const DbGen::CIID_Database& id) { return HashKey(static_cast<const DbGen::CID&>(id)); }
UINT HashKey(DbGen::CIID_Database& id) { return HashKey(static_cast<DbGen::CID&>(id)); }

IMPLEMENT_POH_FUNCTIONS(DbGen::CID)
IMPLEMENT_POH_FUNCTIONS(DbGen::CIID_Database)
