// A test fixture that points the registry at a file of its own, in a folder
// that does not exist yet (so that tests see it created), and gives the
// previous setting back afterwards: tests neither see nor change the user's
// registry.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "common/temp_dir.h"

namespace PyxTest {

class TempRegistry : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir.emplace();
    m_file = m_dir->File("sub/registry");
    if (const char* previous = std::getenv("PYX_REGISTRY_FILE")) m_previous = previous;
    setenv("PYX_REGISTRY_FILE", m_file.c_str(), 1);
  }
  void TearDown() override {
    if (m_previous)
      setenv("PYX_REGISTRY_FILE", m_previous->c_str(), 1);
    else
      unsetenv("PYX_REGISTRY_FILE");
    m_dir.reset();
  }
  const std::string& Dir() const { return m_dir->Path(); }
  const std::string& File() const { return m_file; }

 private:
  std::optional<TempDir> m_dir;
  std::string m_file;
  std::optional<std::string> m_previous;
};

}  // namespace PyxTest
