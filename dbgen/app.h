// CPYXDataBaseApp: the library's application object.
//
// One static instance, built when the library is loaded. Its start-up
// initializes the support and formatting libraries and the ATL module, then
// installs the language resource library when the configured language is not
// the built-in one (number 1): "<prefix>_PXB5.DLL" in the host executable's
// folder. Once installed, every string id is looked up in that library while
// the library's module state is current. Its shut-down restores the resource
// handle that was current before, frees the language library and ends the
// ATL module.
#pragma once

#include "platform/mfc/cwinapp.h"
#include "platform/win/types.h"

class CPYXDataBaseApp : public CWinApp {
 public:
  CPYXDataBaseApp();

  BOOL InitInstance() override;
  int ExitInstance() override;

  // The language resource library, NULL while none is loaded.
  HINSTANCE GetLanguageLibrary() const { return m_hLanguageLibrary; }
  // The resource handle that was current before start-up installed the
  // language library (NULL until start-up saves it).
  HINSTANCE GetSavedResourceHandle() const { return m_hSavedResource; }

 private:
  // Loads and installs the language resource library; false when the
  // built-in texts stay in force.
  bool InstallLanguageLibrary();

  HINSTANCE m_hLanguageLibrary = nullptr;
  HINSTANCE m_hSavedResource = nullptr;
};
