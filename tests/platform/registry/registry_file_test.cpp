#include "platform/registry/registry_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "platform/registry/registry.h"
#include "common/temp_registry.h"

namespace {

namespace fs = std::filesystem;
using RegistryFile = PyxTest::TempRegistry;

constexpr const char* kPath = "Software\\PYX\\Test";

using PyxTest::ReadFileBytes;

// Also creates the file's folder, which the registry creates only on a write.
void WriteFile(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  PyxTest::WriteFileBytes(path, text);
}

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

LONG Set(const char* name, const char* value) {
  Reg::CRegistry reg(HKEY_CURRENT_USER);
  const LONG rc = reg.CreateKey(kPath);
  return rc != ERROR_SUCCESS ? rc : reg.SetStringValue(name, value);
}

LONG Query(const char* name, std::string& value) {
  Reg::CRegistry reg(HKEY_CURRENT_USER);
  const LONG rc = reg.OpenKey(kPath, KEY_READ);
  return rc != ERROR_SUCCESS ? rc : reg.QueryStringValue(name, value);
}

TEST_F(RegistryFile, DamagedFileReadsAsEmptyAndIsKeptAsideOnWrite) {
  const std::string good = "PYX-REGISTRY 1\n[HKEY_CURRENT_USER \"Software\\\\PYX\\\\Test\"]\n";
  const std::string damaged[] = {
      "",                                              // empty
      std::string("\0\0\x01garbage\xFF", 12),          // binary
      "PYX-REGISTRY 2\n",                              // unknown format
      good + "\"v\"=\"unterminated\n",                 // cut inside a value
      good + "\"v\"=\"bad escape \\q\"\n",             // unknown escape
      good + "\"v\"=\"half \\x4\"\n",                  // short hex escape
      good + "\"v\"=\"1\" trailing\n",                 // text after the value
      "PYX-REGISTRY 1\n\"v\"=\"1\"\n",                 // value before any key
      "PYX-REGISTRY 1\n[HKEY_NOWHERE \"x\"]\n",        // unknown root
      good + "v=1\n",                                  // not a record
  };
  int n = 0;
  for (const std::string& text : damaged) {
    SCOPED_TRACE(n);
    WriteFile(File(), text);
    std::string value = "untouched";
    EXPECT_EQ(Query("v", value), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(value, "untouched");
    Reg::CRegistryData data;
    EXPECT_EQ(Reg::LoadRegistry(data), Reg::LoadStatus::kDamaged);

    ASSERT_EQ(Set("v", "new"), ERROR_SUCCESS);
    ++n;
    const std::string aside = File() + ".damaged-" + std::to_string(n);
    EXPECT_EQ(ReadFileBytes(aside), text);  // kept as it was, numbered on
    ASSERT_EQ(Query("v", value), ERROR_SUCCESS);
    EXPECT_EQ(value, "new");
  }
}

TEST_F(RegistryFile, FileIsOwnerOnlyAndWrittenWithoutLeftovers) {
  const mode_t old = umask(0);  // even a permissive umask gives 0600
  ASSERT_EQ(Set("a", "1"), ERROR_SUCCESS);
  ASSERT_EQ(Set("b", "2"), ERROR_SUCCESS);
  umask(old);
  EXPECT_EQ(ModeOf(File()), 0600u);
  EXPECT_EQ(ModeOf(File() + ".lock"), 0600u);
  EXPECT_EQ(ModeOf(fs::path(File()).parent_path()), 0700u);

  // A file that someone widened is owner-only again after the next write.
  chmod(File().c_str(), 0644);
  ASSERT_EQ(Set("c", "3"), ERROR_SUCCESS);
  EXPECT_EQ(ModeOf(File()), 0600u);

  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(fs::path(File()).parent_path()))
    names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"registry", "registry.lock"}));
  // The file holds only printable ASCII even for 8-bit data.
  ASSERT_EQ(Set("deg", "\xB0\x01"), ERROR_SUCCESS);
  for (char c : ReadFileBytes(File()))
    EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << int(c);
}

TEST_F(RegistryFile, ConcurrentWritersInSeveralProcessesLoseNothing) {
  constexpr int kProcesses = 4, kValues = 20;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int failures = 0;
      for (int i = 0; i < kValues; ++i) {
        const std::string name = "p" + std::to_string(p) + "v" + std::to_string(i);
        failures += Set(name.c_str(), name.c_str()) != ERROR_SUCCESS;
      }
      _exit(failures == 0 ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  for (int p = 0; p < kProcesses; ++p) {
    for (int i = 0; i < kValues; ++i) {
      const std::string name = "p" + std::to_string(p) + "v" + std::to_string(i);
      std::string value;
      EXPECT_EQ(Query(name.c_str(), value), ERROR_SUCCESS) << name;
      EXPECT_EQ(value, name);
    }
  }
}

TEST_F(RegistryFile, UnreadableFileIsNeverOverwritten) {
  fs::create_directories(File());  // a folder where the file should be
  EXPECT_EQ(Set("v", "1"), ERROR_CANTREAD);
  std::string value;
  EXPECT_EQ(Query("v", value), ERROR_FILE_NOT_FOUND);
  EXPECT_TRUE(fs::is_directory(File()));
}

TEST(RegistryFilePath, EnvironmentChoosesTheFile) {
  const struct {
    const char* file;
    const char* xdg;
    const char* home;
    const char* expected;
  } cases[] = {
      {"/tmp/x/reg", "/cfg", "/home/u", "/tmp/x/reg"},
      {nullptr, "/cfg", "/home/u", "/cfg/pyxdatabase5/registry"},
      {nullptr, "relative", "/home/u", "/home/u/.config/pyxdatabase5/registry"},
      {"", nullptr, "/home/u", "/home/u/.config/pyxdatabase5/registry"},
  };
  const char* saved = getenv("HOME");
  const std::string home = saved ? saved : "";
  for (const auto& c : cases) {
    auto put = [](const char* name, const char* v) { v ? setenv(name, v, 1) : unsetenv(name); };
    put("PYX_REGISTRY_FILE", c.file);
    put("XDG_CONFIG_HOME", c.xdg);
    put("HOME", c.home);
    EXPECT_EQ(Reg::RegistryFilePath(), c.expected);
  }
  unsetenv("PYX_REGISTRY_FILE");
  unsetenv("XDG_CONFIG_HOME");
  saved ? setenv("HOME", home.c_str(), 1) : unsetenv("HOME");
}

}  // namespace
