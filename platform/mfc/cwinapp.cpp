#include "platform/mfc/cwinapp.h"

#include <dlfcn.h>
#include <link.h>

#include <string>

#include "platform/mfc/cexception.h"
#include "platform/win/module.h"
#include "platform/win/text.h"

IMPLEMENT_DYNAMIC(CWinApp, CObject)

namespace {

// The process's module states, in the order of their creation. A plain
// pointer, constant-initialized: valid before any static constructor runs
// and after every static destructor.
AFX_MODULE_STATE* g_firstState = nullptr;

thread_local AFX_MODULE_STATE* t_currentState = nullptr;

// The framework's own texts, used when the module's table lacks an id.
const AFX_STRING_ENTRY kFrameworkStrings[] = {
    {AFX_IDP_NO_ERROR_AVAILABLE, "No message is available for this error."},
    {AFX_IDS_MEMORY_EXCEPTION, "Out of memory."},
    {AFX_IDS_NOT_SUPPORTED_EXCEPTION, "The operation is not supported."},
    {AFX_IDS_INVALID_DATETIME, "Invalid date"},
    {AFX_IDS_UNNAMED_FILE, "an unnamed file"},
    {AFX_IDP_ARCH_NONE + 0, "An unknown error occurred while reading or writing %1."},
    {AFX_IDP_ARCH_NONE + 1, "An unknown error occurred while reading or writing %1."},
    {AFX_IDP_ARCH_NONE + 2, "%1 was written to while it was being read."},
    {AFX_IDP_ARCH_NONE + 3, "%1 ends before its data does."},
    {AFX_IDP_ARCH_NONE + 4, "%1 was read from while it was being written."},
    {AFX_IDP_ARCH_NONE + 5, "%1 holds a damaged reference."},
    {AFX_IDP_ARCH_NONE + 6, "%1 holds an object of an unexpected class."},
    {AFX_IDP_ARCH_NONE + 7, "%1 holds an object of a version that cannot be read."},
    {AFX_IDP_FILE_NONE + 0, "An unknown error occurred with %1."},
    {AFX_IDP_FILE_NONE + 1, "An unknown error occurred with %1."},
    {AFX_IDP_FILE_NONE + 2, "%1 was not found."},
    {AFX_IDP_FILE_NONE + 3, "The path of %1 is not valid."},
    {AFX_IDP_FILE_NONE + 4, "Too many files are open to open %1."},
    {AFX_IDP_FILE_NONE + 5, "Access to %1 was denied."},
    {AFX_IDP_FILE_NONE + 6, "%1 is not an open file."},
    {AFX_IDP_FILE_NONE + 7, "The current directory cannot be removed."},
    {AFX_IDP_FILE_NONE + 8, "The directory of %1 is full."},
    {AFX_IDP_FILE_NONE + 9, "A position in %1 could not be reached."},
    {AFX_IDP_FILE_NONE + 10, "A hardware error occurred with %1."},
    {AFX_IDP_FILE_NONE + 11, "%1 is in use by another program."},
    {AFX_IDP_FILE_NONE + 12, "%1 is locked."},
    {AFX_IDP_FILE_NONE + 13, "The disk is full while writing %1."},
    {AFX_IDP_FILE_NONE + 14, "%1 ends before its data does."},
};

const char* FindIn(const AFX_STRING_ENTRY* table, UINT count, UINT id) {
  for (UINT i = 0; i < count; ++i)
    if (table[i].id == id) return table[i].text;
  return nullptr;
}

// Runs a start-up or shut-down step of an application, which runs while the
// library loads or unloads: nothing may escape from there.
template <class F>
void RunQuietly(F step) {
  try {
    step();
  } catch (CException* e) {
    e->Delete();
  } catch (...) {
  }
}

// The file's name without directory and extension ("libX.so.5" -> "libX").
CString TitleOf(const char* path) {
  std::string name(path ? path : "");
  const std::size_t slash = name.rfind('/');
  if (slash != std::string::npos) name.erase(0, slash + 1);
  const std::size_t dot = name.find('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return CString(name.c_str());
}

}  // namespace

// Module states ---------------------------------------------------------------

AFX_MODULE_STATE::AFX_MODULE_STATE(const void* addressInModule) {
  HINSTANCE module = addressInModule ? Win::ModuleOfAddress(addressInModule) : nullptr;
  char path[MAX_PATH * 4] = "";
  if (module) {
    GetModuleFileNameA(module, path, sizeof(path));
  } else {
    // The main program: its handle searches the program first.
    module = static_cast<HINSTANCE>(dlopen(nullptr, RTLD_NOW));
    GetModuleFileNameA(nullptr, path, sizeof(path));
  }
  m_hCurrentInstanceHandle = module;
  m_hCurrentResourceHandle = module;
  m_strModuleTitle = TitleOf(path);
  AFX_MODULE_STATE** link = &g_firstState;
  while (*link) link = &(*link)->m_pNextModuleState;
  *link = this;
}

AFX_MODULE_STATE::~AFX_MODULE_STATE() {
  for (AFX_MODULE_STATE** link = &g_firstState; *link; link = &(*link)->m_pNextModuleState) {
    if (*link == this) {
      *link = m_pNextModuleState;
      break;
    }
  }
  if (t_currentState == this) t_currentState = nullptr;
}

AFX_MODULE_STATE* AfxGetAppModuleState() {
  // Never destroyed: libraries may look classes up while they unload.
  static AFX_MODULE_STATE* state = new AFX_MODULE_STATE(nullptr);
  return state;
}

AFX_MODULE_STATE* AfxGetModuleState() { return t_currentState ? t_currentState : AfxGetAppModuleState(); }

AFX_MODULE_STATE* AfxSetModuleState(AFX_MODULE_STATE* state) {
  AFX_MODULE_STATE* previous = AfxGetModuleState();
  t_currentState = state;
  return previous;
}

AFX_MODULE_STATE* AfxGetFirstModuleState() {
  AfxGetAppModuleState();  // the application's state is always in the list
  return g_firstState;
}

AFX_MAINTAIN_STATE::AFX_MAINTAIN_STATE(AFX_MODULE_STATE* newState) noexcept
    : m_pPrevModuleState(t_currentState) {
  t_currentState = newState;
}

AFX_MAINTAIN_STATE::~AFX_MAINTAIN_STATE() { t_currentState = m_pPrevModuleState; }

HINSTANCE AfxGetInstanceHandle() { return AfxGetModuleState()->m_hCurrentInstanceHandle; }
HINSTANCE AfxGetResourceHandle() { return AfxGetModuleState()->m_hCurrentResourceHandle; }
void AfxSetResourceHandle(HINSTANCE resource) { AfxGetModuleState()->m_hCurrentResourceHandle = resource; }
CWinApp* AfxGetApp() { return AfxGetModuleState()->m_pCurrentWinApp; }

const char* AfxGetAppName() {
  const AFX_MODULE_STATE* state = AfxGetModuleState();
  if (state->m_pCurrentWinApp && state->m_pCurrentWinApp->m_pszAppName) return state->m_pCurrentWinApp->m_pszAppName;
  if (state->m_lpszCurrentAppName) return state->m_lpszCurrentAppName;
  return state->m_strModuleTitle;
}

// Texts -----------------------------------------------------------------------

const char* AfxFindStringInModule(HINSTANCE module, UINT id) {
  if (!module) return nullptr;
  void* handle = static_cast<void*>(module);
  void* symbol = dlsym(handle, AFX_STRING_TABLE_SYMBOL);
  if (!symbol) return nullptr;
  // dlsym also searches the module's dependencies: take the table only when
  // it is the module's own.
  struct link_map* own = nullptr;
  struct link_map* where = nullptr;
  Dl_info info{};
  if (dlinfo(handle, RTLD_DI_LINKMAP, &own) != 0 || !own) return nullptr;
  if (!dladdr1(symbol, &info, reinterpret_cast<void**>(&where), RTLD_DL_LINKMAP) || where != own) return nullptr;
  UINT count = 0;
  const AFX_STRING_ENTRY* table = reinterpret_cast<AFX_STRING_TABLE_PROC>(symbol)(&count);
  return table ? FindIn(table, count, id) : nullptr;
}

const char* AfxFindString(UINT id) {
  if (const char* text = AfxFindStringInModule(AfxGetResourceHandle(), id)) return text;
  return FindIn(kFrameworkStrings, UINT(sizeof(kFrameworkStrings) / sizeof(kFrameworkStrings[0])), id);
}

namespace {
// A missing string copies as the empty one.
int CopyString(const char* text, char* buffer, UINT max) {
  return int(Win::CopyText(text ? text : "", buffer, max));
}
}  // namespace

int AfxLoadString(UINT id, char* buffer, UINT max) { return CopyString(AfxFindString(id), buffer, max); }

int LoadStringA(HINSTANCE module, UINT id, char* buffer, int max) {
  return max > 0 ? CopyString(AfxFindStringInModule(module, id), buffer, UINT(max)) : 0;
}

// Message boxes ---------------------------------------------------------------

int AfxMessageBox(const char* text, UINT type, UINT) {
  return ::MessageBoxA(::GetActiveWindow(), text ? text : "", AfxGetAppName(), type);
}

int AfxMessageBox(UINT promptId, UINT type, UINT helpId) {
  const char* text = AfxFindString(promptId);
  return AfxMessageBox(text ? text : "", type, helpId == UINT(-1) ? promptId : helpId);
}

// The application object ------------------------------------------------------

CWinApp::CWinApp(const char* appName) {
  if (appName) {
    m_strAppName = appName;
    m_pszAppName = m_strAppName;
  }
}

CWinApp::~CWinApp() {
  if (m_pModuleState && m_pModuleState->m_pCurrentWinApp == this) m_pModuleState->m_pCurrentWinApp = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }
int CWinApp::ExitInstance() { return 0; }

AFX_APP_ATTACH::AFX_APP_ATTACH(CWinApp& app, AFX_MODULE_STATE* state) : m_app(app), m_pState(state) {
  app.m_pModuleState = state;
  app.m_hInstance = state->m_hCurrentInstanceHandle;
  if (!app.m_pszAppName) {
    app.m_strAppName = state->m_strModuleTitle;
    app.m_pszAppName = app.m_strAppName;
  }
  state->m_pCurrentWinApp = &app;
  state->m_lpszCurrentAppName = app.m_pszAppName;
  state->m_bAppAttachFailed = FALSE;

  AFX_MANAGE_STATE(state);
  BOOL ok = FALSE;
  RunQuietly([&] { ok = app.InitInstance(); });
  if (!ok) {
    // As a failed load: the application ends at once and is detached.
    RunQuietly([&] { app.ExitInstance(); });
    state->m_pCurrentWinApp = nullptr;
    state->m_bAppAttachFailed = TRUE;
  }
  m_bStarted = ok;
}

AFX_APP_ATTACH::~AFX_APP_ATTACH() {
  if (m_bStarted) {
    AFX_MANAGE_STATE(m_pState);
    RunQuietly([&] { m_app.ExitInstance(); });
  }
  if (m_pState->m_pCurrentWinApp == &m_app) m_pState->m_pCurrentWinApp = nullptr;
  m_bStarted = FALSE;
}
