// The file that holds the registry of the current user.
//
// Every root key (HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, ...) lives in one
// per-user file:
//   $PYX_REGISTRY_FILE                          when set (tests, special hosts)
//   $XDG_CONFIG_HOME/pyxdatabase5/registry      when XDG_CONFIG_HOME is absolute
//   ~/.config/pyxdatabase5/registry             otherwise
// so "HKEY_LOCAL_MACHINE" here is a per-user key as well: nothing is shared
// between users.
//
// Format (text, one record a line, '\n' line ends; a '\r' before it is
// tolerated; empty lines and lines that begin with ';' are ignored):
//
//   PYX-REGISTRY 1
//   [HKEY_CURRENT_USER "Software\\PYX\\PYXDataBase5"]
//   "Language"="1"
//   "LanguagePrefix"="ENU"
//
// The first line names the format. A key line holds the root's name and the
// key path; the value lines after it are the string values of that key,
// name = data. Both are quoted with the escapes \\ \" \n \r \t and \xHH (two
// hex digits); the writer escapes every byte below 0x20, 0x7F and every byte
// from 0x80 on, so the file is plain ASCII. Data are the library's 8-bit text
// as it is, byte for byte. Key paths and value names compare ignoring ASCII
// letter case, as on the original platform; the case first written is kept.
//
// Safety:
// - Writes replace the file atomically (a temporary file in the same folder,
//   fsync, rename, fsync of the folder): a crash leaves the old file or the
//   new one, never a mix.
// - The file, its temporaries and the lock file are created with mode 0600,
//   the folder (when it has to be created) with 0700.
// - Writers take an exclusive flock on "<file>.lock" and read the file again
//   under it before they change it, so writers in several processes (or
//   threads) never lose each other's values. Readers take no lock: a rename
//   never shows them a half-written file.
// - A file that does not parse is "damaged": reads find nothing in it, and the
//   next write moves it aside to "<file>.damaged-N" (the first free N from 1)
//   before it writes a new file, so its content stays available to the user.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/error_codes.h"
#include "platform/win/types.h"

namespace Reg {

// The path of the registry file (see above), read from the environment on
// every call.
std::string RegistryFilePath();

// The name of a predefined root key ("HKEY_CURRENT_USER"), or NULL for a
// handle that is none of them.
const char* RootKeyName(HKEY root);

// The registry's content: keys of every root with their string values.
class CRegistryData {
 public:
  struct Value {
    std::string name;
    std::string data;
  };
  struct Key {
    std::string root;  // the root key's name
    std::string path;  // as first written, segments joined by '\'
    std::vector<Value> values;
  };

  bool HasKey(const std::string& root, std::string_view path) const;
  // Creates the key and its parents; true when something was added.
  bool CreateKey(const std::string& root, std::string_view path);
  // The data of a value, NULL when the key or the value does not exist.
  const std::string* FindValue(const std::string& root, std::string_view path,
                               std::string_view name) const;
  // Sets a value, creating its key (and parents) as needed; true when
  // something changed.
  bool SetValue(const std::string& root, std::string_view path, std::string_view name,
                std::string_view data);
  // True when the value existed and was removed.
  bool DeleteValue(const std::string& root, std::string_view path, std::string_view name);

  std::string Serialize() const;
  // NULL-equivalent (nullopt) for a text that is not a registry file.
  static std::optional<CRegistryData> Parse(std::string_view text);

  // The path without empty segments ("\A\\B\" -> "A\B").
  static std::string NormalizePath(std::string_view path);

 private:
  Key* Find(const std::string& root, std::string_view path);
  const Key* Find(const std::string& root, std::string_view path) const;
  // The key, created with its parents when missing (`added` says whether it
  // was); an empty path is the root's own entry.
  Key& Open(const std::string& root, std::string_view path, bool& added);
  static std::string Fold(const std::string& root, std::string_view path);

  // Keyed by the folded "root\path", so the file lists keys in a stable order
  // and parents before their children.
  std::map<std::string, Key> keys_;
};

enum class LoadStatus {
  kLoaded,      // the file was read and parsed
  kMissing,     // there is no file: an empty registry
  kDamaged,     // the file does not parse
  kUnreadable,  // the file exists but cannot be read (permissions, I/O error)
};

// Reads the registry file. `data` is the content for kLoaded and empty
// otherwise.
LoadStatus LoadRegistry(CRegistryData& data);

// Changes the registry under the writers' lock: reads the file again, lets
// `change` alter the content (it answers whether it changed anything) and,
// when it did, writes the file atomically. A damaged file is moved aside
// first and the change starts from an empty registry. Answers ERROR_SUCCESS
// or the Windows error code of the failure.
LONG UpdateRegistry(const std::function<bool(CRegistryData&)>& change);

}  // namespace Reg
