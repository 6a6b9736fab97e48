// What both sample hosts share: message boxes on the terminal, the text of
// a failure, the test for a file that is to become a new database, and the
// frame of the program.
#pragma once

#include <cstdio>
#include <fstream>
#include <string>
#include <sys/stat.h>

#include "dbgen/exception.h"
#include "dbgen/init.h"
#include "platform/oledb/oledb.h"
#include "platform/win/error_info.h"
#include "platform/win/text.h"
#include "platform/win/ui.h"

namespace HostSupport {

// Message boxes on the terminal; each answers its default button, since
// nobody sits at this host to answer.
class TerminalUi : public Win::IUserInterface {
 public:
  int MessageBox(HWND, const char* text, const char* caption, UINT style) override {
    std::printf("[%s] %s\n", caption ? caption : "", text ? text : "");
    return Win::DefaultMessageBoxAnswer(style);
  }
  bool PromptDataLink(HWND, std::string&) override { return false; }
  HWND GetActiveWindow() override { return nullptr; }
};

// "0x80004005: file is not a database": the HRESULT of a failure and the
// engine's text beside it, taken from the thread's error object (just the
// number when the failure left no text).
inline std::string DescribeFailure(LONG hr) {
  char number[16];
  std::snprintf(number, sizeof number, "0x%08X", static_cast<unsigned>(hr));
  std::string description = number;
  IErrorInfo* info = nullptr;
  if (GetErrorInfo(0, &info) == S_OK) {
    BSTR text = nullptr;
    if (SUCCEEDED(info->GetDescription(&text)) && SysStringLen(text) > 0)
      description += ": " + Win::WideToFileName(std::u16string_view(text, SysStringLen(text)));
    SysFreeString(text);
    info->Release();
  }
  return description;
}

inline bool IsMissingOrEmpty(const char* file) {
  struct stat st;
  return stat(file, &st) != 0 || st.st_size == 0;
}

// The frame of a host program "<program> <database file>": the terminal UI,
// the library started and stopped, a missing file made an empty one (an
// empty file is an empty database, on which the structure is made; never
// truncated, since another host may be making it at the same moment), then
// work(file) -> exit status. A database failure is printed and ends with 1.
template <class Work>
int RunHost(int argc, char** argv, const char* model, Work work) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <database file>\n", argv[0]);
    return 2;
  }
  const char* file = argv[1];
  TerminalUi ui;
  Win::SetUserInterface(&ui);
  if (!DbGen::Init()) {
    std::fprintf(stderr, "COM could not be started.\n");
    return 1;
  }
  int status = 0;
  try {
    if (IsMissingOrEmpty(file)) {
      std::ofstream(file, std::ios::binary | std::ios::app);
      std::printf("Creating a new %s database: %s\n", model, file);
    } else {
      std::printf("Opening the %s database: %s\n", model, file);
    }
    status = work(file);
  } catch (DbGen::CException* e) {
    std::fprintf(stderr, "Database error %s\n", DescribeFailure(e->m_hr).c_str());
    e->Delete();
    status = 1;
  }
  DbGen::Exit();
  Win::SetUserInterface(nullptr);
  return status;
}

}  // namespace HostSupport
