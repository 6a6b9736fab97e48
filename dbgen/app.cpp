// The application object and the library's start-up and shut-down. This
// file is the last source of the library: its static objects are built after
// every other one (the connection list among them) and destroyed before them.
#include "dbgen/app.h"

#include <string>

#include "dbgen/module_state.h"
#include "platform/atl/com_module.h"
#include "platform/config/config.h"
#include "platform/format/util_init.h"
#include "platform/support/aux_init.h"
#include "platform/win/module.h"

namespace {

// The ATL module object. It serves no COM class and registers nothing.
CComModule g_atlModule;
BEGIN_OBJECT_MAP(g_objectMap)
END_OBJECT_MAP()

// Size of the prefix buffer that the configuration library fills.
constexpr int kPrefixBufferSize = 10;
constexpr const char* kLanguageFileSuffix = "_PXB5.DLL";

// "<folder of the host executable>/<prefix>_PXB5.DLL". Empty when the
// executable's path is unknown or did not fit: a cut path would name another
// folder, and a language library is only ever taken from the host's own.
std::string LanguageLibraryPath(const char* prefix) {
  char path[4096];
  const DWORD n = GetModuleFileNameA(nullptr, path, DWORD(sizeof(path)));
  if (n == 0 || n >= sizeof(path) - 1) return std::string();
  std::string name(path, n);
  const std::size_t slash = name.rfind('/');
  // Without a separator the directory part is empty, and the bare name is
  // searched as the loader searches it.
  name.erase(slash == std::string::npos ? 0 : slash + 1);
  name += prefix;
  name += kLanguageFileSuffix;
  return name;
}

}  // namespace

CPYXDataBaseApp::CPYXDataBaseApp() = default;

BOOL CPYXDataBaseApp::InitInstance() {
  Aux_InitExtDll();
  Util_InitExtDll();
  g_atlModule.Init(g_objectMap, AfxGetInstanceHandle(), nullptr);
  // Start-up goes on whether or not a language library was found.
  InstallLanguageLibrary();
  return CWinApp::InitInstance();
}

int CPYXDataBaseApp::ExitInstance() {
  if (m_hLanguageLibrary) {
    AfxSetResourceHandle(m_hSavedResource);
    FreeLibrary(m_hLanguageLibrary);
    m_hLanguageLibrary = nullptr;
  }
  g_atlModule.Term();
  return CWinApp::ExitInstance();
}

bool CPYXDataBaseApp::InstallLanguageLibrary() {
  m_hSavedResource = AfxGetResourceHandle();

  int language = Cfg::kBuiltInLanguage;
  Cfg_GetLanguage(&language);
  char prefix[kPrefixBufferSize] = {};
  Cfg_GetLanguagePrefix(prefix, kPrefixBufferSize);
  prefix[kPrefixBufferSize - 1] = '\0';
  if (language == Cfg::kBuiltInLanguage) return false;

  const std::string path = LanguageLibraryPath(prefix);
  if (path.empty()) return false;
  // A library that cannot be loaded leaves the built-in texts in force;
  // nothing is reported.
  HINSTANCE library = LoadLibraryA(path.c_str());
  if (!library) return false;
  AfxSetResourceHandle(library);
  m_hLanguageLibrary = library;
  return true;
}

// The library's state is built before the application object, so that it
// outlives it.
[[maybe_unused]] static AFX_MODULE_STATE* const s_pLibraryState = DbGen::LibraryModuleState();

CPYXDataBaseApp theApp;
AFX_ATTACH_APP(theApp)
