// The frame: module states, the application object, texts and message boxes.
//
// Module states
// -------------
// Every module that uses the framework works in a module state: its
// instance handle, its resource handle (the module whose string table
// answers LoadString), its application object and its list of serializable
// classes. The process has one state for the main program (the host), the
// application state. A shared library with a frame of its own (the system
// library, for one) defines a state of its own, once, at global scope:
//
//   AFX_DEFINE_MODULE_STATE()
//
// Its instance handle and its first resource handle are the library itself
// (Win::ModuleOfAddress). Each thread has a current module state: the
// application state until a function switches, and code that must load the
// library's texts or read its classes switches for its duration:
//
//   void Exported() {
//     AFX_MANAGE_STATE(AfxGetStaticModuleState());
//     ...   // the library's state is current; the caller's comes back on
//   }       // every exit, exceptions included
//
// AfxGetStaticModuleState() is the state of the module that calls it (the
// application state in a module without AFX_DEFINE_MODULE_STATE).
//
// The application object and load/unload
// ---------------------------------------
// A library's application object is a static object, attached to the
// library's state by AFX_ATTACH_APP right after it, in the same file:
//
//   AFX_DEFINE_MODULE_STATE()
//   CMyApp theApp;
//   AFX_ATTACH_APP(theApp)
//
// AFX_ATTACH_APP defines one more static object. Its construction, while the
// library is loaded (program start or dlopen), makes theApp the
// application of the library's state and calls theApp.InitInstance() with
// that state current. Its destruction, while the library is unloaded
// (program end or the last dlclose), calls theApp.ExitInstance() with that
// state current and detaches the application; it runs before theApp and
// every static object built before it are destroyed. Static objects of one
// file are built in their order in the file and those of different files in
// link order (the order of the sources in CMakeLists.txt): to have the
// library's other static objects built before InitInstance, list the
// file with AFX_ATTACH_APP last; objects of other files that InitInstance
// needs should otherwise be reached through functions (built on first use).
//
// A load cannot fail on Linux. When InitInstance answers FALSE (or raises
// an exception), ExitInstance is called at once, as when a load fails on
// the original platform; the library then stays loaded with no application
// (AfxGetApp() is NULL in its state, AfxAppAttachFailed() says so) and
// nothing more is called at unload.
//
// Texts and message boxes
// -----------------------
// See string_table.h for how a module carries its strings. The resource
// handle of a state can be switched to a loaded language resource library
// (AfxSetResourceHandle), whose table then answers. Message boxes go to
// MessageBoxA of the UI interface (platform/win/ui.h), owned by the active
// window, with the current application's name as caption.
#pragma once

#include "platform/mfc/cobject.h"
#include "platform/mfc/cstring.h"
#include "platform/mfc/module_hook.h"
#include "platform/mfc/string_table.h"
#include "platform/win/types.h"
#include "platform/win/ui.h"

class CWinApp;

struct AFX_MODULE_STATE {
  // A state for the module that contains `addressInModule` (NULL: the main
  // program). It is entered in the process's list of states at once.
  explicit AFX_MODULE_STATE(const void* addressInModule);
  AFX_MODULE_STATE(const AFX_MODULE_STATE&) = delete;
  AFX_MODULE_STATE& operator=(const AFX_MODULE_STATE&) = delete;
  ~AFX_MODULE_STATE();  // leaves the list

  CWinApp* m_pCurrentWinApp = nullptr;
  HINSTANCE m_hCurrentInstanceHandle = nullptr;
  HINSTANCE m_hCurrentResourceHandle = nullptr;
  const char* m_lpszCurrentAppName = nullptr;  // NULL until an app names it
  CRuntimeClass* m_pClassList = nullptr;       // first registered class
  BOOL m_bAppAttachFailed = FALSE;
  CString m_strModuleTitle;  // the module's file name without its extension
  AFX_MODULE_STATE* m_pNextModuleState = nullptr;
};

// The current module state of the calling thread.
AFX_MODULE_STATE* AfxGetModuleState();
// Makes `state` current (NULL: the application state); returns the one
// that was current.
AFX_MODULE_STATE* AfxSetModuleState(AFX_MODULE_STATE* state);
// The first state of the process's list (follow m_pNextModuleState).
AFX_MODULE_STATE* AfxGetFirstModuleState();

// The state of the module that calls it.
static inline AFX_MODULE_STATE* AfxGetStaticModuleState() { return Afx::ThisModuleState(); }

// Defines the calling module's own state (see above). Once per module.
#define AFX_DEFINE_MODULE_STATE()                                                        \
  extern "C" __attribute__((visibility("hidden"))) AFX_MODULE_STATE* AfxThisModuleStateHook() { \
    static AFX_MODULE_STATE state(reinterpret_cast<const void*>(&AfxThisModuleStateHook));   \
    return &state;                                                                       \
  }

// The scoped switch: makes a state current and restores the previous one
// when it goes out of scope (also when an exception passes).
class AFX_MAINTAIN_STATE {
 public:
  explicit AFX_MAINTAIN_STATE(AFX_MODULE_STATE* newState) noexcept;
  ~AFX_MAINTAIN_STATE();
  AFX_MAINTAIN_STATE(const AFX_MAINTAIN_STATE&) = delete;
  AFX_MAINTAIN_STATE& operator=(const AFX_MAINTAIN_STATE&) = delete;

 private:
  AFX_MODULE_STATE* m_pPrevModuleState;
};
#define AFX_MANAGE_STATE(p) AFX_MAINTAIN_STATE _afxManageStateKeeper(p)

// Handles of the current state.
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE resource);
// The application of the current state, or NULL.
CWinApp* AfxGetApp();
// The caption of message boxes: the current application's name, else the
// title of the current state's module.
const char* AfxGetAppName();

// The text of string `id`: from the module of the current resource handle,
// else from the framework's own texts. NULL when neither has it.
const char* AfxFindString(UINT id);
// The text of string `id` in the table of `module` alone, or NULL.
const char* AfxFindStringInModule(HINSTANCE module, UINT id);
// Copies string `id` (cut to max - 1 bytes) with its NUL into `buffer`;
// returns its length, 0 (with an empty buffer) when there is no such string.
int AfxLoadString(UINT id, char* buffer, UINT max = 256);
// The same for a given module, as the Windows call does.
int LoadStringA(HINSTANCE module, UINT id, char* buffer, int max);

// Message boxes, owned by the active window. Return the button chosen.
int AfxMessageBox(const char* text, UINT type = MB_OK, UINT helpId = 0);
int AfxMessageBox(UINT promptId, UINT type = MB_OK, UINT helpId = UINT(-1));

class CWinApp : public CObject {
  DECLARE_DYNAMIC(CWinApp)
 public:
  // NULL: the application takes its module's title as its name when it is
  // attached.
  explicit CWinApp(const char* appName = nullptr);
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;
  ~CWinApp() override;

  virtual BOOL InitInstance();  // TRUE
  virtual int ExitInstance();   // 0

  const char* m_pszAppName = nullptr;
  HINSTANCE m_hInstance = nullptr;
  AFX_MODULE_STATE* m_pModuleState = nullptr;  // set when attached

 private:
  CString m_strAppName;
  friend class AFX_APP_ATTACH;
};

// The attachment of a library's application object (see above).
class AFX_APP_ATTACH {
 public:
  AFX_APP_ATTACH(CWinApp& app, AFX_MODULE_STATE* state);
  ~AFX_APP_ATTACH();
  AFX_APP_ATTACH(const AFX_APP_ATTACH&) = delete;
  AFX_APP_ATTACH& operator=(const AFX_APP_ATTACH&) = delete;
  BOOL Succeeded() const { return m_bStarted; }

 private:
  CWinApp& m_app;
  AFX_MODULE_STATE* m_pState;
  BOOL m_bStarted = FALSE;
};
#define AFX_ATTACH_APP(app) \
  static AFX_APP_ATTACH _afxAppAttach_##app((app), AfxGetStaticModuleState());

// Whether the application of `state` failed its InitInstance.
inline BOOL AfxAppAttachFailed(const AFX_MODULE_STATE* state) { return state->m_bAppAttachFailed; }

// The framework's own string ids.
#define AFX_IDP_NO_ERROR_AVAILABLE 0xF020u
#define AFX_IDS_MEMORY_EXCEPTION 0xF021u
#define AFX_IDS_NOT_SUPPORTED_EXCEPTION 0xF022u
#define AFX_IDS_INVALID_DATETIME 0xF023u
#define AFX_IDS_UNNAMED_FILE 0xF024u
#define AFX_IDP_ARCH_NONE 0xF030u  // + CArchiveException cause
#define AFX_IDP_FILE_NONE 0xF040u  // + CFileException cause
