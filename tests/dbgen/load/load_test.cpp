// Start-up and shut-down of the library: where its texts come from.
//
// Each case loads libPYXDataBase5.so into a fresh child process with the
// language chosen through the environment, reads texts through the
// library's own module state (the exported DbGen::LibraryModuleState), and
// unloads it. The test language library "TST_PXB5.DLL" lies beside this
// program and marks every text with "[TST] ".
#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "platform/mfc/cwinapp.h"
#include "platform/win/module.h"

namespace {

const char* const kLibraryStateSymbol = "_ZN5DbGen18LibraryModuleStateEv";

std::string LibraryPath() {
  const char* dir = std::getenv("PYX_TEST_BIN_DIR");
  return std::string(dir ? dir : ".") + "/libPYXDataBase5.so";
}

// The library looks for its language library beside the host executable.
std::string LanguageLibraryPath() {
  char exe[4096];
  const DWORD n = GetModuleFileNameA(nullptr, exe, sizeof(exe));
  std::string path(exe, n);
  path.erase(path.rfind('/') + 1);
  return path + "TST_PXB5.DLL";
}

bool IsLoaded(const std::string& path) {
  void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (h) dlclose(h);
  return h != nullptr;
}

std::string Text(UINT id) {
  CString s;
  s.LoadString(id);
  return s.str();
}

// Runs `body` in a child process; its result is "" on success, else what
// went wrong. The parent gets that text back through a pipe.
std::string RunInChild(const std::function<std::string()>& body) {
  int fds[2];
  if (pipe(fds) != 0) return "pipe failed";
  const pid_t pid = fork();
  if (pid < 0) return "fork failed";
  if (pid == 0) {
    close(fds[0]);
    const std::string result = body();
    const char* p = result.data();
    std::size_t left = result.size();
    while (left > 0) {
      const ssize_t w = write(fds[1], p, left);
      if (w <= 0) break;
      p += w;
      left -= std::size_t(w);
    }
    close(fds[1]);
    _exit(result.empty() ? 0 : 1);
  }
  close(fds[1]);
  std::string message;
  char buffer[512];
  for (ssize_t r; (r = read(fds[0], buffer, sizeof(buffer))) > 0;) message.append(buffer, std::size_t(r));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status)) return "child died: " + message;
  if (WEXITSTATUS(status) != 0 && message.empty()) return "child failed";
  return message;
}

struct LoadCase {
  const char* name;
  const char* language;
  const char* prefix;
  bool languageLibrary;  // whether TST_PXB5.DLL answers after start-up
};

std::string LoadAndUnload(const LoadCase& c) {
  setenv("PYX_LANGUAGE", c.language, 1);
  setenv("PYX_LANGUAGE_PREFIX", c.prefix, 1);
  const std::string languagePath = LanguageLibraryPath();
  if (access(languagePath.c_str(), R_OK) != 0) return "missing " + languagePath;
  if (IsLoaded(languagePath)) return "language library loaded before start-up";

  void* library = dlopen(LibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) return std::string("dlopen: ") + dlerror();
  auto libraryState = reinterpret_cast<AFX_MODULE_STATE* (*)()>(dlsym(library, kLibraryStateSymbol));
  if (!libraryState) return "DbGen::LibraryModuleState is not exported";
  AFX_MODULE_STATE* const state = libraryState();
  AFX_MODULE_STATE* const callerState = AfxGetModuleState();
  if (state == callerState) return "the library has no module state of its own";

  const std::string builtIn = "PYX Database";
  const std::string expected = c.languageLibrary ? "[TST] " + builtIn : builtIn;
  {
    AFX_MANAGE_STATE(state);
    if (!AfxGetApp() || AfxAppAttachFailed(state)) return "start-up failed";
    if (Text(8001) != expected) return "string 8001 after start-up: \"" + Text(8001) + "\"";
    if (Text(8053) != (c.languageLibrary ? "[TST] undefined" : "undefined"))
      return "string 8053 after start-up: \"" + Text(8053) + "\"";
    const bool fromLanguageLibrary = AfxGetResourceHandle() != AfxGetInstanceHandle();
    if (fromLanguageLibrary != c.languageLibrary) return "wrong resource handle after start-up";
  }
  if (Text(8001) == expected && c.languageLibrary) return "the caller's state answers from the library";
  if (IsLoaded(languagePath) != c.languageLibrary) return "language library loaded state after start-up";

  if (c.languageLibrary) {
    // Shut-down as the framework runs it at unload, observed before the
    // state itself goes away with the library; the unload below runs it
    // again, which must find nothing left to undo.
    AFX_MANAGE_STATE(state);
    AfxGetApp()->ExitInstance();
    if (AfxGetResourceHandle() != AfxGetInstanceHandle()) return "saved resource handle not restored";
    if (Text(8001) != builtIn) return "string 8001 after shut-down: \"" + Text(8001) + "\"";
    if (IsLoaded(languagePath)) return "language library not freed by shut-down";
  }

  if (dlclose(library) != 0) return std::string("dlclose: ") + dlerror();
  if (IsLoaded(LibraryPath())) return "the library stays loaded after dlclose";
  if (IsLoaded(languagePath)) return "language library still loaded after unload";
  return "";
}

TEST(LibraryLoad, TextsComeFromTheConfiguredLanguage) {
  const LoadCase cases[] = {
      // Language 1 is the built-in one: the file is there and not loaded.
      {"built-in language", "1", "TST", false},
      {"language library present", "2", "TST", true},
      // Start-up succeeds without the file and keeps the built-in texts.
      {"language library missing", "2", "NONE", false},
  };
  for (const LoadCase& c : cases) {
    EXPECT_EQ(RunInChild([&] { return LoadAndUnload(c); }), "") << c.name;
  }
}

}  // namespace
