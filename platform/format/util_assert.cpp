#include "platform/format/util_assert.h"

#include <cstdio>

#include "platform/mfc/cwinapp.h"
#include "platform/mfc/cwnd.h"
#include "platform/win/ui.h"

void Util::Assert(bool condition, int code, CWnd* parent, unsigned /*flags*/) {
  if (condition) return;
  char text[64];
  std::snprintf(text, sizeof text, "Internal check failed (code %d).", code);
  HWND owner = parent ? parent->GetSafeHwnd() : nullptr;
  if (!owner) owner = ::GetActiveWindow();
  MessageBoxA(owner, text, AfxGetAppName(), MB_OK | MB_ICONEXCLAMATION);
}
