#include "platform/config/config.h"

#include <climits>
#include <cstdlib>
#include <optional>

#include "platform/registry/registry.h"
#include "platform/win/text.h"

namespace {

std::optional<std::string> FromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (!value) return std::nullopt;
  return std::string(value);
}

std::optional<std::string> FromRegistry(const char* name) {
  Reg::CRegistry reg(HKEY_CURRENT_USER);
  if (reg.OpenKey(Cfg::kRegistryKey, KEY_READ) != ERROR_SUCCESS) return std::nullopt;
  std::string value;
  if (reg.QueryStringValue(name, value) != ERROR_SUCCESS) return std::nullopt;
  return value;
}

// The first valid value of the environment variable and the registry value.
template <typename Valid>
std::optional<std::string> Lookup(const char* envName, const char* regName, Valid valid) {
  if (auto v = FromEnvironment(envName); v && valid(*v)) return v;
  if (auto v = FromRegistry(regName); v && valid(*v)) return v;
  return std::nullopt;
}

bool ParseLanguage(const std::string& text, int& out) {
  if (text.empty() || text.size() > 10) return false;
  long long n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  if (n < 1 || n > INT_MAX) return false;
  out = int(n);
  return true;
}

bool ValidPrefix(const std::string& text) {
  if (text.empty() || text.size() > std::size_t(Cfg::kMaxLanguagePrefix)) return false;
  for (char c : text) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

int Cfg::GetLanguage() {
  int language = kBuiltInLanguage;
  auto valid = [](const std::string& s) {
    int n;
    return ParseLanguage(s, n);
  };
  if (auto v = Lookup("PYX_LANGUAGE", kValueLanguage, valid)) ParseLanguage(*v, language);
  return language;
}

std::string Cfg::GetLanguagePrefix() {
  return Lookup("PYX_LANGUAGE_PREFIX", kValueLanguagePrefix, ValidPrefix)
      .value_or(kDefaultLanguagePrefix);
}

std::string Cfg::GetJetUserName() {
  return Lookup("PYX_JET_USER", kValueJetUser, [](const std::string& s) { return !s.empty(); })
      .value_or(kDefaultJetUser);
}

std::string Cfg::GetJetPassword() {
  return Lookup("PYX_JET_PASSWORD", kValueJetPassword, [](const std::string&) { return true; })
      .value_or(std::string());
}

void Cfg_GetLanguage(int* language) {
  if (language) *language = Cfg::GetLanguage();
}

void Cfg_GetLanguagePrefix(char* buffer, int size) {
  if (size < 1) return;
  Win::CopyText(Cfg::GetLanguagePrefix(), buffer, std::size_t(size));
}
