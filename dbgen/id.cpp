#include "dbgen/id.h"

#include <string>

#include "dbgen/registry_text.h"
#include "platform/mfc/cwinapp.h"

namespace DbGen {

// Serializable without IMPLEMENT_SERIAL's archive reader: the readers
// operator>>(CArchive&, T*&) below switch to the library's module state,
// which the macro's reader does not.
AFX_IMPLEMENT_SERIAL_CLASS(CID, CAuxUUID, 0)
AFX_IMPLEMENT_SERIAL_CLASS(CIID_Database, CID, 0)

CID::CID() : CAuxUUID(GUID_NULL) {}  // the unknown identifier, without a parse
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
  WriteRegistryText(root, keyPath, valueName, GetString());
}

bool CID::ReadFromRegistry(const char* keyPath, const char* valueName, HKEY root) {
  std::string value;
  if (!ReadRegistryText(root, keyPath, valueName, value)) return false;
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
