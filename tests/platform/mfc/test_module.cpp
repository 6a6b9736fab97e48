// A library with a frame of its own, for the module-state tests. It reports
// what happens to it through the environment variable MFC_TEST_EVENTS (one
// process, no files), since its unload is observed after it is gone.
#include <cstdlib>
#include <string>

#include "dup_name.h"
#include "platform/mfc/afx.h"

AFX_DEFINE_MODULE_STATE()

static const AFX_STRING_ENTRY kStrings[] = {
    {100, "module text"},
    {101, "second module text"},
};
AFX_STRING_TABLE(kStrings)

namespace {
void Event(const std::string& what) {
  const char* old = std::getenv("MFC_TEST_EVENTS");
  std::string all = old && *old ? std::string(old) + "," + what : what;
  setenv("MFC_TEST_EVENTS", all.c_str(), 1);
}
}  // namespace

// Registered in the module's own class list; the host has a class of the
// same name in its list.
IMPLEMENT_SERIAL(CDupName, CObject, 1)

class CModuleOnly : public CObject {
  DECLARE_SERIAL(CModuleOnly)
};
IMPLEMENT_SERIAL(CModuleOnly, CObject, 1)

class CTestApp : public CWinApp {
 public:
  BOOL InitInstance() override {
    Event(AfxGetModuleState() == AfxGetStaticModuleState() ? "init-in-own-state" : "init-in-other-state");
    CString text;
    text.LoadString(100);
    Event("text=" + text.str());
#ifdef MFC_TEST_INIT_FAILS
    return FALSE;
#else
    return CWinApp::InitInstance();
#endif
  }
  int ExitInstance() override {
    Event(AfxGetModuleState() == AfxGetStaticModuleState() ? "exit-in-own-state" : "exit-in-other-state");
    return CWinApp::ExitInstance();
  }
};

CTestApp theApp;
AFX_ATTACH_APP(theApp)

extern "C" __attribute__((visibility("default"))) AFX_MODULE_STATE* TestModuleState() {
  return AfxGetStaticModuleState();
}

extern "C" __attribute__((visibility("default"))) CRuntimeClass* TestModuleDupClass() {
  return RUNTIME_CLASS(CDupName);
}

// Loads a text in the module's own state, as an exported function of a
// library does.
extern "C" __attribute__((visibility("default"))) bool TestModuleLoadString(UINT id, CString* out) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return out->LoadString(id);
}

// Reads one object with the module's state current.
extern "C" __attribute__((visibility("default"))) CObject* TestModuleReadObject(CArchive* ar) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return ar->ReadObject(nullptr);
}
