#include "platform/registry/registry.h"

#include "platform/registry/registry_file.h"

namespace Reg {

bool CRegistry::Attach(HKEY root) {
  Close();
  rootName_ = RootKeyName(root);
  root_ = rootName_ ? root : nullptr;
  return rootName_ != nullptr;
}

LONG CRegistry::CreateKey(const char* path, REGSAM access) {
  Close();
  if (!rootName_) return ERROR_INVALID_HANDLE;
  if (!path) return ERROR_INVALID_PARAMETER;
  const std::string root = rootName_;
  const std::string normal = CRegistryData::NormalizePath(path);
  const LONG rc = UpdateRegistry(
      [&](CRegistryData& data) { return data.CreateKey(root, normal); });
  if (rc != ERROR_SUCCESS) return rc;
  path_ = normal;
  access_ = access;
  open_ = true;
  return ERROR_SUCCESS;
}

LONG CRegistry::OpenKey(const char* path, REGSAM access) {
  Close();
  if (!rootName_) return ERROR_INVALID_HANDLE;
  if (!path) return ERROR_INVALID_PARAMETER;
  const std::string normal = CRegistryData::NormalizePath(path);
  CRegistryData data;
  LoadRegistry(data);  // a missing, damaged or unreadable file holds no keys
  if (!data.HasKey(rootName_, normal)) return ERROR_FILE_NOT_FOUND;
  path_ = normal;
  access_ = access;
  open_ = true;
  return ERROR_SUCCESS;
}

LONG CRegistry::SetStringValue(const char* name, const char* value) {
  if (!open_) return ERROR_INVALID_HANDLE;
  if (!(access_ & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  const std::string root = rootName_;
  const std::string valueName = name ? name : "";
  const std::string data = value ? value : "";
  return UpdateRegistry(
      [&](CRegistryData& reg) { return reg.SetValue(root, path_, valueName, data); });
}

LONG CRegistry::QueryStringValue(const char* name, std::string& value) const {
  if (!open_) return ERROR_INVALID_HANDLE;
  if (!(access_ & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  CRegistryData data;
  LoadRegistry(data);
  const std::string* found = data.FindValue(rootName_, path_, name ? name : "");
  if (!found) return ERROR_FILE_NOT_FOUND;
  value = *found;
  return ERROR_SUCCESS;
}

LONG CRegistry::DeleteValue(const char* name) {
  if (!open_) return ERROR_INVALID_HANDLE;
  if (!(access_ & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  const std::string root = rootName_;
  const std::string valueName = name ? name : "";
  bool found = false;
  const LONG rc = UpdateRegistry([&](CRegistryData& reg) {
    found = reg.DeleteValue(root, path_, valueName);
    return found;
  });
  if (rc != ERROR_SUCCESS) return rc;
  return found ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
}

void CRegistry::Close() {
  open_ = false;
  path_.clear();
  access_ = 0;
}

}  // namespace Reg
