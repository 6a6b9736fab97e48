// Points the registry at a file of its own for the life of the fixture, so
// that tests neither see nor change the user's registry.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace PyxTest {

class TempRegistry : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "pyx-registry-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_dir = pattern;
    const char* previous = std::getenv("PYX_REGISTRY_FILE");
    m_hadPrevious = previous != nullptr;
    if (m_hadPrevious) m_previous = previous;
    setenv("PYX_REGISTRY_FILE", (m_dir / "registry").c_str(), 1);
  }
  void TearDown() override {
    if (m_hadPrevious)
      setenv("PYX_REGISTRY_FILE", m_previous.c_str(), 1);
    else
      unsetenv("PYX_REGISTRY_FILE");
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
  }

 private:
  std::filesystem::path m_dir;
  bool m_hadPrevious = false;
  std::string m_previous;
};

}  // namespace PyxTest
