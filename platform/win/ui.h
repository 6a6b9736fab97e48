// The user interface through which the library shows message boxes, asks for
// a data link and finds the active window. A host installs its own; without
// one nothing is shown: a message box answers its default button and the data
// link prompt answers cancel.
#pragma once

#include <string>

#include "platform/win/types.h"

// Message box styles and answers.
#define MB_OK 0x00000000u
#define MB_OKCANCEL 0x00000001u
#define MB_ABORTRETRYIGNORE 0x00000002u
#define MB_YESNOCANCEL 0x00000003u
#define MB_YESNO 0x00000004u
#define MB_RETRYCANCEL 0x00000005u
#define MB_TYPEMASK 0x0000000Fu
#define MB_ICONERROR 0x00000010u
#define MB_ICONHAND MB_ICONERROR
#define MB_ICONSTOP MB_ICONERROR
#define MB_ICONQUESTION 0x00000020u
#define MB_ICONEXCLAMATION 0x00000030u
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONINFORMATION 0x00000040u
#define MB_ICONMASK 0x000000F0u
#define MB_DEFBUTTON1 0x00000000u
#define MB_DEFBUTTON2 0x00000100u
#define MB_DEFBUTTON3 0x00000200u
#define MB_DEFMASK 0x00000F00u

#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

namespace Win {

class IUserInterface {
 public:
  virtual ~IUserInterface() = default;
  // Shows a modal message box; returns the IDxxx of the button chosen.
  virtual int MessageBox(HWND owner, const char* text, const char* caption, UINT style) = 0;
  // The data link prompt: true with an OLE DB initialization string in
  // `initString` when the user chose a data source, false on cancel.
  virtual bool PromptDataLink(HWND owner, std::string& initString) = 0;
  // The window that is active now, or NULL.
  virtual HWND GetActiveWindow() = 0;
};

// Installs the host's interface (not owned; NULL removes it) and returns the
// one installed before.
IUserInterface* SetUserInterface(IUserInterface* ui);
IUserInterface* GetUserInterface();

// The button a message box of this style answers when nobody is asked.
int DefaultMessageBoxAnswer(UINT style);

}  // namespace Win

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT style);
HWND GetActiveWindow();
