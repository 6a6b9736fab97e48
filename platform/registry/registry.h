// The registry wrapper: string values under keys of the predefined roots.
//
// One wrapper object is attached to a root key (HKEY_CURRENT_USER, ...),
// creates or opens one key path ("Software\\PYX\\PYXDataBase5", segments
// separated by backslashes) with an access mask, and sets or queries string
// values of that key by name (NULL or "" names the key's default value).
// Every call goes to the per-user registry file (platform/registry/
// registry_file.h): a value set is in the file when SetStringValue returns,
// and a query sees what any process wrote last.
//
//   Reg::CRegistry reg(HKEY_CURRENT_USER);
//   if (reg.CreateKey("Software\\PYX\\PYXDataBase5", KEY_ALL_ACCESS) == ERROR_SUCCESS)
//     reg.SetStringValue("LanguagePrefix", "DEU");
//
// The calls answer Windows error codes: ERROR_SUCCESS, ERROR_FILE_NOT_FOUND
// (no such key or value, also for a damaged file), ERROR_ACCESS_DENIED (the
// key was opened without KEY_QUERY_VALUE / KEY_SET_VALUE), ERROR_INVALID_HANDLE
// (no root attached or no key open), ERROR_INVALID_PARAMETER, ERROR_CANTREAD
// and ERROR_CANTWRITE (the file cannot be read or written).
#pragma once

#include <string>

#include "platform/registry/error_codes.h"
#include "platform/win/types.h"

using REGSAM = DWORD;

namespace Reg {

class CRegistry {
 public:
  CRegistry() = default;
  explicit CRegistry(HKEY root) { Attach(root); }
  ~CRegistry() { Close(); }
  CRegistry(const CRegistry&) = delete;
  CRegistry& operator=(const CRegistry&) = delete;

  // Attaches to a predefined root key; false (and detached) for any other
  // handle. Closes the key that was open.
  bool Attach(HKEY root);
  HKEY GetRoot() const { return root_; }

  // Opens the key path, creating it and its parents when they are missing.
  LONG CreateKey(const char* path, REGSAM access = KEY_ALL_ACCESS);
  // Opens an existing key path.
  LONG OpenKey(const char* path, REGSAM access = KEY_ALL_ACCESS);
  bool IsOpen() const { return open_; }
  // The path of the open key, normalized ("A\B").
  const std::string& GetPath() const { return path_; }

  // Needs KEY_SET_VALUE. A NULL value stores the empty text.
  LONG SetStringValue(const char* name, const char* value);
  // Needs KEY_QUERY_VALUE. `value` is changed only on success.
  LONG QueryStringValue(const char* name, std::string& value) const;
  // Needs KEY_SET_VALUE.
  LONG DeleteValue(const char* name);

  // Closes the open key; the root stays attached.
  void Close();

 private:
  HKEY root_ = nullptr;
  const char* rootName_ = nullptr;
  std::string path_;
  REGSAM access_ = 0;
  bool open_ = false;
};

}  // namespace Reg
