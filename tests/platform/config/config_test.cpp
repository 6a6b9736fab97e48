#include "platform/config/config.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "platform/registry/registry.h"
#include "common/temp_registry.h"

namespace {

const char* const kEnvNames[] = {"PYX_LANGUAGE", "PYX_LANGUAGE_PREFIX", "PYX_JET_USER",
                                 "PYX_JET_PASSWORD"};

class Config : public PyxTest::TempRegistry {
 protected:
  void SetUp() override {
    TempRegistry::SetUp();
    for (const char* name : kEnvNames) unsetenv(name);
  }
  void TearDown() override {
    for (const char* name : kEnvNames) unsetenv(name);
    TempRegistry::TearDown();
  }
  static void PutRegistry(const char* name, const char* value) {
    Reg::CRegistry reg(HKEY_CURRENT_USER);
    ASSERT_EQ(reg.CreateKey(Cfg::kRegistryKey), ERROR_SUCCESS);
    if (value)
      ASSERT_EQ(reg.SetStringValue(name, value), ERROR_SUCCESS);
    else
      reg.DeleteValue(name);
  }
};

std::string Language() {
  int language = -7;
  Cfg_GetLanguage(&language);
  return std::to_string(language);
}

std::string Prefix() {
  char buffer[10 + 4];
  std::memset(buffer, '#', sizeof buffer);
  Cfg_GetLanguagePrefix(buffer, 10);
  EXPECT_EQ(std::string(buffer + 10, 4), "####");  // nothing past the 10 bytes
  return buffer;
}

TEST_F(Config, EnvironmentThenRegistryThenDefault) {
  const std::string tooLong(10, 'A'), longest(9, 'A');
  const struct {
    const char* envName;
    const char* regName;
    std::function<std::string()> get;
    const char* env;  // NULL: not set
    const char* reg;  // NULL: no value
    std::string expected;
  } cases[] = {
      {"PYX_LANGUAGE", Cfg::kValueLanguage, Language, nullptr, nullptr, "1"},
      {"PYX_LANGUAGE", Cfg::kValueLanguage, Language, nullptr, "3", "3"},
      {"PYX_LANGUAGE", Cfg::kValueLanguage, Language, "2", "3", "2"},
      {"PYX_LANGUAGE", Cfg::kValueLanguage, Language, "two", "3", "3"},
      {"PYX_LANGUAGE", Cfg::kValueLanguage, Language, "", "4", "4"},
      {"PYX_LANGUAGE", Cfg::kValueLanguage, Language, "0", "-2", "1"},
      {"PYX_LANGUAGE", Cfg::kValueLanguage, Language, "2147483648", nullptr, "1"},
      {"PYX_LANGUAGE", Cfg::kValueLanguage, Language, "2147483647", nullptr, "2147483647"},
      {"PYX_LANGUAGE_PREFIX", Cfg::kValueLanguagePrefix, Prefix, nullptr, nullptr, "ENU"},
      {"PYX_LANGUAGE_PREFIX", Cfg::kValueLanguagePrefix, Prefix, nullptr, "FRA", "FRA"},
      {"PYX_LANGUAGE_PREFIX", Cfg::kValueLanguagePrefix, Prefix, "DEU", "FRA", "DEU"},
      {"PYX_LANGUAGE_PREFIX", Cfg::kValueLanguagePrefix, Prefix, "../x", "FRA", "FRA"},
      {"PYX_LANGUAGE_PREFIX", Cfg::kValueLanguagePrefix, Prefix, "a/b", "c d", "ENU"},
      {"PYX_LANGUAGE_PREFIX", Cfg::kValueLanguagePrefix, Prefix, tooLong.c_str(), nullptr, "ENU"},
      {"PYX_LANGUAGE_PREFIX", Cfg::kValueLanguagePrefix, Prefix, longest.c_str(), nullptr, longest},
      {"PYX_JET_USER", Cfg::kValueJetUser, Cfg::GetJetUserName, nullptr, nullptr, "Admin"},
      {"PYX_JET_USER", Cfg::kValueJetUser, Cfg::GetJetUserName, "", "bob", "bob"},
      {"PYX_JET_USER", Cfg::kValueJetUser, Cfg::GetJetUserName, "ann", "bob", "ann"},
      {"PYX_JET_PASSWORD", Cfg::kValueJetPassword, Cfg::GetJetPassword, nullptr, nullptr, ""},
      {"PYX_JET_PASSWORD", Cfg::kValueJetPassword, Cfg::GetJetPassword, nullptr, "s3cr;t", "s3cr;t"},
      {"PYX_JET_PASSWORD", Cfg::kValueJetPassword, Cfg::GetJetPassword, "x", "s3cr;t", "x"},
      // A password set to the empty text in the environment wins.
      {"PYX_JET_PASSWORD", Cfg::kValueJetPassword, Cfg::GetJetPassword, "", "s3cr;t", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.envName) + " env=" + (c.env ? c.env : "(unset)") +
                 " reg=" + (c.reg ? c.reg : "(none)"));
    c.env ? setenv(c.envName, c.env, 1) : unsetenv(c.envName);
    PutRegistry(c.regName, c.reg);
    EXPECT_EQ(c.get(), c.expected);
    unsetenv(c.envName);
  }
}

TEST_F(Config, PrefixBufferIsCutToItsSize) {
  setenv("PYX_LANGUAGE_PREFIX", "ABCDEFG", 1);
  char buffer[8] = "#######";
  Cfg_GetLanguagePrefix(buffer, 4);
  EXPECT_STREQ(buffer, "ABC");
  EXPECT_EQ(buffer[4], '#');
  std::strcpy(buffer, "keep");
  Cfg_GetLanguagePrefix(buffer, 0);
  Cfg_GetLanguagePrefix(nullptr, 10);
  Cfg_GetLanguage(nullptr);
  EXPECT_STREQ(buffer, "keep");
}

TEST_F(Config, ReadingNeverWritesTheRegistry) {
  // With no registry file, every setting reads its default and no file appears.
  EXPECT_EQ(Cfg::GetLanguage(), 1);
  EXPECT_EQ(Cfg::GetLanguagePrefix(), "ENU");
  EXPECT_EQ(Cfg::GetJetUserName(), "Admin");
  EXPECT_EQ(Cfg::GetJetPassword(), "");
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(File()).parent_path()));
}

}  // namespace
