#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "common/scripted_ui.h"
#include "dup_name.h"
#include "platform/mfc/afx.h"

// The program's own texts.
static const AFX_STRING_ENTRY kHostStrings[] = {
    {100, "host text"},
    {200, "only in the host"},
};
AFX_STRING_TABLE(kHostStrings)

// The test module registers a class of the same name in its own list.
IMPLEMENT_SERIAL(CDupName, CObject, 1)

namespace {

using PyxTest::ScriptedUi;

std::string BinDir() {
  if (const char* dir = std::getenv("PYX_TEST_BIN_DIR")) return dir;
  char path[4096];
  const DWORD n = GetModuleFileNameA(nullptr, path, sizeof(path));
  std::string exe(path, n);
  return exe.substr(0, exe.rfind('/'));
}

std::string Events() {
  const char* e = std::getenv("MFC_TEST_EVENTS");
  return e ? e : "";
}

// The host's active window, while a test's interface is installed.
const HWND kActiveWindow = reinterpret_cast<HWND>(0x1234);

// A library with a frame of its own, loaded for one test.
struct TestModule {
  explicit TestModule(const char* variant) {
    setenv("MFC_TEST_EVENTS", "", 1);
    path = BinDir() + "/libmfc_test_module_" + variant + ".so";
    handle = LoadLibraryA(path.c_str());
    if (!handle) ADD_FAILURE() << dlerror();
  }
  ~TestModule() { Unload(); }
  void Unload() {
    if (handle) FreeLibrary(handle);
    handle = nullptr;
  }
  template <class F>
  F* Get(const char* name) {
    return reinterpret_cast<F*>(GetProcAddress(handle, name));
  }
  bool StillLoaded() const { return dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD) != nullptr; }

  std::string path;
  HMODULE handle = nullptr;
};

bool InList(const AFX_MODULE_STATE* state) {
  for (const AFX_MODULE_STATE* s = AfxGetFirstModuleState(); s; s = s->m_pNextModuleState)
    if (s == state) return true;
  return false;
}

TEST(ModuleState, ScopedSwitchIsRestoredOnEveryExit) {
  AFX_MODULE_STATE other(reinterpret_cast<const void*>(&InList));
  AFX_MODULE_STATE* const before = AfxGetModuleState();
  ASSERT_EQ(before, AfxGetAppModuleState());
  ASSERT_EQ(AfxGetStaticModuleState(), AfxGetAppModuleState());  // a program has no state of its own
  const struct {
    const char* how;
    std::function<void()> body;
  } exits[] = {
      {"return", [&] { AFX_MANAGE_STATE(&other); }},
      {"framework exception",
       [&] {
         AFX_MANAGE_STATE(&other);
         AfxThrowArchiveException(CArchiveException::badClass);
       }},
      {"other exception",
       [&] {
         AFX_MANAGE_STATE(&other);
         throw std::runtime_error("x");
       }},
      {"nested, inner throws",
       [&] {
         AFX_MANAGE_STATE(&other);
         try {
           AFX_MANAGE_STATE(AfxGetAppModuleState());
           AfxThrowMemoryException();
         } catch (CException* e) {
           EXPECT_EQ(AfxGetModuleState(), &other);
           e->Delete();
           throw;
         }
       }},
  };
  for (const auto& exit : exits) {
    try {
      exit.body();
    } catch (CException* e) {
      e->Delete();
    } catch (const std::exception&) {
    }
    EXPECT_EQ(AfxGetModuleState(), before) << exit.how;
  }
  {
    AFX_MANAGE_STATE(&other);
    EXPECT_EQ(AfxGetModuleState(), &other);
    EXPECT_EQ(AfxGetApp(), nullptr);
  }
  EXPECT_TRUE(InList(&other));
}

TEST(ModuleState, StringsComeFromTheCurrentResourceModule) {
  CString s;
  EXPECT_TRUE(s.LoadString(100));
  EXPECT_STREQ(s, "host text");
  EXPECT_FALSE(s.LoadString(999));
  EXPECT_TRUE(s.IsEmpty());
  // The framework's own texts stand behind every module.
  EXPECT_TRUE(s.LoadString(AFX_IDP_NO_ERROR_AVAILABLE));
  EXPECT_FALSE(s.IsEmpty());
  char small[5];
  EXPECT_EQ(AfxLoadString(200, small, sizeof(small)), 4);
  EXPECT_STREQ(small, "only");

  const std::string langPath = BinDir() + "/MFCT_PXB5.DLL";
  HMODULE lang = LoadLibraryA(langPath.c_str());
  ASSERT_NE(lang, nullptr) << dlerror();
  const HINSTANCE saved = AfxGetResourceHandle();
  AfxSetResourceHandle(lang);
  EXPECT_TRUE(s.LoadString(100));
  EXPECT_STREQ(s, "Modultext (Sprache)");
  EXPECT_FALSE(s.LoadString(200));  // not in the language library: no text
  AfxSetResourceHandle(saved);
  EXPECT_TRUE(s.LoadString(100));
  EXPECT_STREQ(s, "host text");
  char buf[64];
  EXPECT_EQ(LoadStringA(lang, 300, buf, sizeof(buf)), 18);
  EXPECT_STREQ(buf, "nur in der Sprache");
  EXPECT_EQ(LoadStringA(lang, 200, buf, sizeof(buf)), 0);
  EXPECT_STREQ(buf, "");
  FreeLibrary(lang);
}

TEST(ModuleState, LibraryFrameLoadsAndUnloads) {
  ScriptedUi ui;
  ui.active = kActiveWindow;
  TestModule module("ok");
  ASSERT_TRUE(module.handle);
  // InitInstance ran at load, in the library's own state, with its texts.
  EXPECT_EQ(Events(), "init-in-own-state,text=module text");
  AFX_MODULE_STATE* state = module.Get<AFX_MODULE_STATE*()>("TestModuleState")();
  ASSERT_NE(state, nullptr);
  EXPECT_NE(state, AfxGetAppModuleState());
  EXPECT_TRUE(InList(state));
  EXPECT_EQ(state->m_hCurrentInstanceHandle, module.handle);
  EXPECT_EQ(state->m_hCurrentResourceHandle, module.handle);
  ASSERT_NE(state->m_pCurrentWinApp, nullptr);
  EXPECT_FALSE(AfxAppAttachFailed(state));
  EXPECT_EQ(AfxGetModuleState(), AfxGetAppModuleState());

  // Its exported functions switch to its state and back.
  auto loadString = module.Get<bool(UINT, CString*)>("TestModuleLoadString");
  CString text;
  EXPECT_TRUE(loadString(101, &text));
  EXPECT_STREQ(text, "second module text");
  EXPECT_FALSE(loadString(200, &text));  // the host's text is not the library's
  EXPECT_EQ(AfxGetModuleState(), AfxGetAppModuleState());

  // A language library installed as the library's resource handle.
  HMODULE lang = LoadLibraryA((BinDir() + "/MFCT_PXB5.DLL").c_str());
  ASSERT_NE(lang, nullptr);
  {
    AFX_MANAGE_STATE(state);
    AfxSetResourceHandle(lang);
  }
  EXPECT_TRUE(loadString(100, &text));
  EXPECT_STREQ(text, "Modultext (Sprache)");
  EXPECT_TRUE(text.LoadString(100));
  EXPECT_STREQ(text, "host text");  // the host's state is untouched
  {
    AFX_MANAGE_STATE(state);
    AfxSetResourceHandle(state->m_hCurrentInstanceHandle);
    // Message boxes carry the current application's name.
    AfxMessageBox("from the library");
  }
  FreeLibrary(lang);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].caption, "libmfc_test_module_ok");

  // Classes: the current state's list first, then the others.
  auto moduleDup = module.Get<CRuntimeClass*()>("TestModuleDupClass")();
  ASSERT_NE(moduleDup, RUNTIME_CLASS(CDupName));
  EXPECT_EQ(CRuntimeClass::FromName("CDupName"), RUNTIME_CLASS(CDupName));
  ASSERT_NE(CRuntimeClass::FromName("CModuleOnly"), nullptr);
  {
    AFX_MANAGE_STATE(state);
    EXPECT_EQ(CRuntimeClass::FromName("CDupName"), moduleDup);
  }
  CDupName host;
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    ar << &host;
  }
  file.SeekToBegin();
  {
    CArchive ar(&file, CArchive::load);
    CObject* read = module.Get<CObject*(CArchive*)>("TestModuleReadObject")(&ar);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetRuntimeClass(), moduleDup);
    delete read;
  }

  // Unloading runs ExitInstance in the library's state and drops the state.
  module.Unload();
  EXPECT_FALSE(module.StillLoaded());
  EXPECT_EQ(Events(), "init-in-own-state,text=module text,exit-in-own-state");
  EXPECT_FALSE(InList(state));
  EXPECT_EQ(CRuntimeClass::FromName("CModuleOnly"), nullptr);
  EXPECT_EQ(CRuntimeClass::FromName("CDupName"), RUNTIME_CLASS(CDupName));
}

TEST(ModuleState, FailedInitInstanceEndsTheApplicationAtOnce) {
  TestModule module("fail");
  ASSERT_TRUE(module.handle);
  EXPECT_EQ(Events(), "init-in-own-state,text=module text,exit-in-own-state");
  AFX_MODULE_STATE* state = module.Get<AFX_MODULE_STATE*()>("TestModuleState")();
  EXPECT_TRUE(AfxAppAttachFailed(state));
  EXPECT_EQ(state->m_pCurrentWinApp, nullptr);
  module.Unload();
  EXPECT_FALSE(module.StillLoaded());
  EXPECT_EQ(Events(), "init-in-own-state,text=module text,exit-in-own-state");  // nothing more
}

TEST(MessageBoxes, GoThroughTheUserInterface) {
  // Without an interface nobody is asked: the default button answers.
  EXPECT_EQ(AfxMessageBox("unseen", MB_YESNO | MB_DEFBUTTON2), IDNO);
  EXPECT_EQ(AfxMessageBox("unseen", MB_OKCANCEL), IDOK);

  ScriptedUi ui;
  ui.active = kActiveWindow;
  ui.answers = {IDNO, IDOK};
  EXPECT_EQ(AfxMessageBox("Question?", MB_YESNO | MB_ICONQUESTION), IDNO);
  EXPECT_EQ(AfxMessageBox(100), IDOK);
  CWnd owner(reinterpret_cast<HWND>(0x77));
  owner.MessageBox("owned", "Caption", MB_ICONERROR);
  owner.MessageBox("default caption");
  CArchiveException archiveError(CArchiveException::badClass, "shots.dat");
  archiveError.ReportError();
  CException plain;
  plain.ReportError(MB_OK, 200);
  plain.ReportError();

  ASSERT_EQ(ui.boxes.size(), 7u);
  const ScriptedUi::Box& q = ui.boxes[0];
  EXPECT_EQ(q.owner, ui.active);
  EXPECT_EQ(q.text, "Question?");
  EXPECT_EQ(q.caption, "test_platform_mfc");
  EXPECT_EQ(q.style, MB_YESNO | MB_ICONQUESTION);
  EXPECT_EQ(ui.boxes[1].text, "host text");
  EXPECT_EQ(ui.boxes[2].owner, reinterpret_cast<HWND>(0x77));
  EXPECT_EQ(ui.boxes[2].caption, "Caption");
  EXPECT_EQ(ui.boxes[2].style, MB_ICONERROR);
  EXPECT_EQ(ui.boxes[3].caption, "test_platform_mfc");
  EXPECT_NE(ui.boxes[4].text.find("shots.dat"), std::string::npos) << ui.boxes[4].text;
  EXPECT_EQ(ui.boxes[5].text, "only in the host");
  EXPECT_EQ(ui.boxes[6].text, AfxFindString(AFX_IDP_NO_ERROR_AVAILABLE));

  EXPECT_EQ(CWnd::FromHandle(reinterpret_cast<HWND>(0x77)), CWnd::FromHandle(reinterpret_cast<HWND>(0x77)));
  EXPECT_EQ(CWnd::GetActiveWindow()->GetSafeHwnd(), ui.active);
  EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);
  CWnd attached;
  ASSERT_TRUE(attached.Attach(reinterpret_cast<HWND>(0x88)));
  EXPECT_EQ(CWnd::FromHandle(reinterpret_cast<HWND>(0x88)), &attached);
  EXPECT_EQ(AfxGetSafeHwnd(nullptr), nullptr);
}

TEST(Exceptions, DeleteFreesOnlyWhatWasAllocatedForTheThrow) {
  CMemoryException* first = nullptr;
  CMemoryException* second = nullptr;
  try {
    AfxThrowMemoryException();
  } catch (CMemoryException* e) {
    first = e;
    e->Delete();  // the one static object stays
  }
  try {
    AfxThrowMemoryException();
  } catch (CException* e) {
    second = static_cast<CMemoryException*>(e);
    EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CMemoryException)));
    e->Delete();
  }
  EXPECT_EQ(first, second);
  char text[64];
  EXPECT_TRUE(first->GetErrorMessage(text, sizeof(text)));

  try {
    AfxThrowFileException(CFileException::accessDenied, 13, "/x/y");
  } catch (CException* e) {
    ASSERT_TRUE(e->IsKindOf(RUNTIME_CLASS(CFileException)));
    CFileException* fe = static_cast<CFileException*>(e);
    EXPECT_EQ(fe->m_lOsError, 13);
    EXPECT_TRUE(fe->GetErrorMessage(text, sizeof(text)));
    EXPECT_NE(std::string(text).find("/x/y"), std::string::npos);
    e->Delete();  // freed: the sanitizer run sees no leak
  }
}

}  // namespace
