#include "platform/win/ui.h"

namespace {
Win::IUserInterface* g_ui = nullptr;
}

Win::IUserInterface* Win::SetUserInterface(IUserInterface* ui) {
  IUserInterface* previous = g_ui;
  g_ui = ui;
  return previous;
}

Win::IUserInterface* Win::GetUserInterface() { return g_ui; }

int Win::DefaultMessageBoxAnswer(UINT style) {
  const UINT type = style & MB_TYPEMASK;
  const UINT button = (style & MB_DEFMASK) >> 8;  // 0, 1, 2: first, second, third
  static const int kButtons[][3] = {
      {IDOK, IDOK, IDOK},              // MB_OK
      {IDOK, IDCANCEL, IDCANCEL},      // MB_OKCANCEL
      {IDABORT, IDRETRY, IDIGNORE},    // MB_ABORTRETRYIGNORE
      {IDYES, IDNO, IDCANCEL},         // MB_YESNOCANCEL
      {IDYES, IDNO, IDNO},             // MB_YESNO
      {IDRETRY, IDCANCEL, IDCANCEL},   // MB_RETRYCANCEL
  };
  if (type > MB_RETRYCANCEL || button > 2) return IDOK;
  return kButtons[type][button];
}

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT style) {
  if (g_ui) return g_ui->MessageBox(owner, text ? text : "", caption ? caption : "", style);
  return Win::DefaultMessageBoxAnswer(style);
}

HWND GetActiveWindow() { return g_ui ? g_ui->GetActiveWindow() : nullptr; }
