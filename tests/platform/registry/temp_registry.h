// Points the registry at a file in a fresh temporary folder for one test and
// removes the folder afterwards.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

class TempRegistry : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/pyxreg-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    file_ = dir_ + "/sub/registry";  // a folder that does not exist yet
    setenv("PYX_REGISTRY_FILE", file_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("PYX_REGISTRY_FILE");
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  const std::string& Dir() const { return dir_; }
  const std::string& File() const { return file_; }

 private:
  std::string dir_;
  std::string file_;
};
