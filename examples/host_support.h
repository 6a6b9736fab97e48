// What both sample hosts share: message boxes on the terminal, the text of
// a failure, and the test for a file that is to become a new database.
#pragma once

#include <cstdio>
#include <string>
#include <sys/stat.h>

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

}  // namespace HostSupport
