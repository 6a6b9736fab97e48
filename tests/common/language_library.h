// The test language library "TST_PXB5.DLL" (resources/test_language_strings.cpp:
// every text of 8000-8099 marked "[TST] ") made the library's resource
// source, as start-up does for a configured language; the built-in table
// comes back when the object goes.
#pragma once

#include <cstdlib>
#include <string>

#include "dbgen/module_state.h"
#include "platform/mfc/cwinapp.h"
#include "platform/win/module.h"

namespace PyxTest {

class LanguageLibrary {
 public:
  LanguageLibrary() {
    const char* dir = std::getenv("PYX_TEST_BIN_DIR");
    m_module = LoadLibraryA((std::string(dir ? dir : ".") + "/TST_PXB5.DLL").c_str());
    if (m_module == nullptr) return;
    AFX_MANAGE_STATE(DbGen::LibraryModuleState());
    m_saved = AfxGetResourceHandle();
    AfxSetResourceHandle(m_module);
  }
  ~LanguageLibrary() {
    if (m_module == nullptr) return;
    {
      AFX_MANAGE_STATE(DbGen::LibraryModuleState());
      AfxSetResourceHandle(m_saved);
    }
    FreeLibrary(m_module);
  }
  LanguageLibrary(const LanguageLibrary&) = delete;
  LanguageLibrary& operator=(const LanguageLibrary&) = delete;
  bool Loaded() const { return m_module != nullptr; }

 private:
  HMODULE m_module = nullptr;
  HINSTANCE m_saved = nullptr;
};

}  // namespace PyxTest
