#include "platform/registry/registry.h"

#include <gtest/gtest.h>

#include "common/temp_registry.h"

namespace {

using RegistryWrapper = PyxTest::TempRegistry;

constexpr const char* kPath = "Software\\PYX\\Test";

TEST_F(RegistryWrapper, ValuesRoundTripThroughTheFile) {
  std::string every;
  for (int c = 1; c < 256; ++c) every += char(c);
  const struct {
    const char* name;
    std::string value;
  } cases[] = {
      {"Plain", "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\data\\a.mdb"},
      {"Quoted", "Extended Properties=\"DBQ=x;\"\n\tnext\r"},
      {"Empty", ""},
      {"", "default value"},
      {"Every byte", every},
      {"Name with \"quotes\" and \\", "25 \xB0" "C"},
  };
  {
    Reg::CRegistry reg(HKEY_CURRENT_USER);
    ASSERT_EQ(reg.CreateKey(kPath, KEY_ALL_ACCESS), ERROR_SUCCESS);
    for (const auto& c : cases) ASSERT_EQ(reg.SetStringValue(c.name, c.value.c_str()), ERROR_SUCCESS);
  }
  Reg::CRegistry reg(HKEY_CURRENT_USER);
  // Key paths and value names ignore letter case; empty segments do not count.
  ASSERT_EQ(reg.OpenKey("\\software\\pyx\\\\TEST\\", KEY_READ), ERROR_SUCCESS);
  for (const auto& c : cases) {
    std::string got = "untouched";
    EXPECT_EQ(reg.QueryStringValue(c.name, got), ERROR_SUCCESS) << c.name;
    EXPECT_EQ(got, c.value) << c.name;
  }
  std::string got;
  EXPECT_EQ(reg.QueryStringValue("PLAIN", got), ERROR_SUCCESS);
  EXPECT_EQ(reg.QueryStringValue(nullptr, got), ERROR_SUCCESS);  // NULL: the default value
  EXPECT_EQ(got, "default value");

  // Overwriting keeps one value; deleting removes it.
  Reg::CRegistry writer(HKEY_CURRENT_USER);
  ASSERT_EQ(writer.OpenKey(kPath), ERROR_SUCCESS);
  EXPECT_EQ(writer.SetStringValue("plain", "second"), ERROR_SUCCESS);
  EXPECT_EQ(reg.QueryStringValue("Plain", got), ERROR_SUCCESS);
  EXPECT_EQ(got, "second");
  EXPECT_EQ(writer.DeleteValue("Plain"), ERROR_SUCCESS);
  EXPECT_EQ(writer.DeleteValue("Plain"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(reg.QueryStringValue("Plain", got), ERROR_FILE_NOT_FOUND);

  // Values directly under the root key.
  ASSERT_EQ(writer.CreateKey(""), ERROR_SUCCESS);
  ASSERT_EQ(writer.SetStringValue("top", "level"), ERROR_SUCCESS);
  Reg::CRegistry top(HKEY_CURRENT_USER);
  ASSERT_EQ(top.OpenKey("\\"), ERROR_SUCCESS);
  EXPECT_EQ(top.QueryStringValue("top", got), ERROR_SUCCESS);
  EXPECT_EQ(got, "level");
  EXPECT_EQ(reg.QueryStringValue("top", got), ERROR_FILE_NOT_FOUND);  // not in the subkey
}

TEST_F(RegistryWrapper, MissingKeysAndValuesAreNotFound) {
  Reg::CRegistry reg(HKEY_CURRENT_USER);
  // No file at all yet.
  EXPECT_EQ(reg.OpenKey(kPath), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(reg.IsOpen());
  std::string value = "untouched";
  EXPECT_EQ(reg.QueryStringValue("x", value), ERROR_INVALID_HANDLE);

  ASSERT_EQ(reg.CreateKey("Software\\PYX\\Test\\Child"), ERROR_SUCCESS);
  EXPECT_EQ(reg.QueryStringValue("missing", value), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(value, "untouched");
  // Creating a key creates its parents; siblings and other roots stay absent.
  EXPECT_EQ(reg.OpenKey(kPath), ERROR_SUCCESS);
  EXPECT_EQ(reg.OpenKey("Software\\PYX\\Other"), ERROR_FILE_NOT_FOUND);
  ASSERT_EQ(reg.OpenKey(kPath), ERROR_SUCCESS);
  ASSERT_EQ(reg.SetStringValue("v", "hkcu"), ERROR_SUCCESS);
  Reg::CRegistry machine(HKEY_LOCAL_MACHINE);
  EXPECT_EQ(machine.OpenKey(kPath), ERROR_FILE_NOT_FOUND);
  ASSERT_EQ(machine.CreateKey(kPath), ERROR_SUCCESS);
  EXPECT_EQ(machine.QueryStringValue("v", value), ERROR_FILE_NOT_FOUND);

  Reg::CRegistry detached;
  EXPECT_EQ(detached.CreateKey(kPath), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(detached.Attach(reinterpret_cast<HKEY>(0x1234)));
  EXPECT_EQ(detached.OpenKey(kPath), ERROR_INVALID_HANDLE);
  EXPECT_EQ(reg.OpenKey(nullptr), ERROR_INVALID_PARAMETER);
}

TEST_F(RegistryWrapper, AccessMaskLimitsWhatAnOpenKeyMayDo) {
  {
    Reg::CRegistry reg(HKEY_CURRENT_USER);
    ASSERT_EQ(reg.CreateKey(kPath), ERROR_SUCCESS);
    ASSERT_EQ(reg.SetStringValue("v", "1"), ERROR_SUCCESS);
  }
  const struct {
    REGSAM access;
    LONG query, set;
  } cases[] = {
      {KEY_ALL_ACCESS, ERROR_SUCCESS, ERROR_SUCCESS},
      {KEY_READ, ERROR_SUCCESS, ERROR_ACCESS_DENIED},
      {KEY_WRITE, ERROR_ACCESS_DENIED, ERROR_SUCCESS},
      {KEY_QUERY_VALUE, ERROR_SUCCESS, ERROR_ACCESS_DENIED},
  };
  for (const auto& c : cases) {
    Reg::CRegistry reg(HKEY_CURRENT_USER);
    ASSERT_EQ(reg.OpenKey(kPath, c.access), ERROR_SUCCESS);
    std::string value;
    EXPECT_EQ(reg.QueryStringValue("v", value), c.query) << std::hex << c.access;
    EXPECT_EQ(reg.SetStringValue("v", "1"), c.set) << std::hex << c.access;
    EXPECT_EQ(reg.DeleteValue("none"), c.set == ERROR_SUCCESS ? ERROR_FILE_NOT_FOUND : c.set);
  }
}

}  // namespace
