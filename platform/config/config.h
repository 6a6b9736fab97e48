// The configuration library: which language the library's texts come in, and
// the user name and password with which Jet data sources are opened.
//
// Each setting is looked up in three places; the first that holds a valid
// value wins:
//   1. the environment,
//   2. the registry: key HKEY_CURRENT_USER\Software\PYX\PYXDataBase5
//      (platform/registry; the file is ~/.config/pyxdatabase5/registry
//      unless PYX_REGISTRY_FILE or XDG_CONFIG_HOME say otherwise),
//   3. the built-in default.
//
//   Setting          Environment           Registry value     Default  Valid
//   language number  PYX_LANGUAGE          "Language"         1        decimal, 1..INT_MAX
//   language prefix  PYX_LANGUAGE_PREFIX   "LanguagePrefix"   "ENU"    1-9 of A-Z a-z 0-9 _ -
//   Jet user name    PYX_JET_USER          "JetUser"          "Admin"  not empty
//   Jet password     PYX_JET_PASSWORD      "JetPassword"      ""       anything, "" included
//
// Language 1 is the library's built-in language (English); any other number
// makes the library load "<prefix>_PXB5.DLL" from the host executable's
// folder. The prefix names the language the way the file names do ("ENU",
// "DEU", "FRA"); it is restricted to letters, digits, '_' and '-' so that it
// can never lead outside that folder. An invalid value in one place is passed
// over as if it were absent.
//
// How to set them:
// - a user, for one run: export PYX_LANGUAGE=2 PYX_LANGUAGE_PREFIX=DEU;
// - a host, for good: write the registry values, e.g.
//     Reg::CRegistry reg(HKEY_CURRENT_USER);
//     if (reg.CreateKey(Cfg::kRegistryKey) == ERROR_SUCCESS)
//       reg.SetStringValue(Cfg::kValueLanguage, "2");
//   or edit the registry file (its format is in platform/registry/registry_file.h).
//
// The password is only ever read: this library writes it nowhere and logs it
// nowhere. In the registry it is plain text in a file that only its owner
// can read (mode 0600); a host that does not want it on disk passes it through
// PYX_JET_PASSWORD instead.
#pragma once

#include <string>

namespace Cfg {

inline constexpr const char* kRegistryKey = "Software\\PYX\\PYXDataBase5";
inline constexpr const char* kValueLanguage = "Language";
inline constexpr const char* kValueLanguagePrefix = "LanguagePrefix";
inline constexpr const char* kValueJetUser = "JetUser";
inline constexpr const char* kValueJetPassword = "JetPassword";

inline constexpr int kBuiltInLanguage = 1;
inline constexpr const char* kDefaultLanguagePrefix = "ENU";
inline constexpr const char* kDefaultJetUser = "Admin";
// The longest prefix; the buffer that receives it holds one byte more.
inline constexpr int kMaxLanguagePrefix = 9;

int GetLanguage();
std::string GetLanguagePrefix();
std::string GetJetUserName();
std::string GetJetPassword();

}  // namespace Cfg

// The two calls of the library's start-up, with the arguments it passes.
// Writes the language number into *language (nothing for NULL).
void Cfg_GetLanguage(int* language);
// Writes the language prefix with its NUL into `buffer` of `size` bytes (10
// at start-up); a prefix that does not fit is cut to size - 1 characters.
// Nothing is written for a NULL buffer or a size below 1.
void Cfg_GetLanguagePrefix(char* buffer, int size);
