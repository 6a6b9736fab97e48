#include "dbgen/registry_text.h"

#include <utility>

#include "platform/registry/registry.h"

namespace DbGen {

void WriteRegistryText(HKEY root, const char* keyPath, const char* valueName, const char* text) {
  Reg::CRegistry registry(root);
  if (registry.CreateKey(keyPath, KEY_ALL_ACCESS) == ERROR_SUCCESS) registry.SetStringValue(valueName, text);
}

bool ReadRegistryText(HKEY root, const char* keyPath, const char* valueName, std::string& text) {
  Reg::CRegistry registry(root);
  if (registry.OpenKey(keyPath, KEY_ALL_ACCESS) != ERROR_SUCCESS) return false;
  std::string value;
  registry.QueryStringValue(valueName, value);
  if (value.empty()) return false;
  text = std::move(value);
  return true;
}

}  // namespace DbGen
