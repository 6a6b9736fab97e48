#include "platform/mfc/cwnd.h"

#include <map>
#include <memory>

#include "platform/mfc/cwinapp.h"

IMPLEMENT_DYNAMIC(CWnd, CObject)

namespace {
// Windows attached to a CWnd, and the temporary CWnd objects handed out for
// other handles. Used on the host's thread only, like the rest of the UI.
// Never destroyed: a CWnd of static storage may detach after it would be.
std::map<HWND, CWnd*>& Attached() {
  static auto* map = new std::map<HWND, CWnd*>;
  return *map;
}
std::map<HWND, std::unique_ptr<CWnd>>& Temporary() {
  static std::map<HWND, std::unique_ptr<CWnd>> map;
  return map;
}
}  // namespace

CWnd::~CWnd() { Detach(); }

BOOL CWnd::Attach(HWND hwnd) {
  if (!hwnd || m_hWnd) return FALSE;
  m_hWnd = hwnd;
  Attached()[hwnd] = this;
  return TRUE;
}

HWND CWnd::Detach() {
  const HWND hwnd = m_hWnd;
  if (hwnd) {
    auto it = Attached().find(hwnd);
    if (it != Attached().end() && it->second == this) Attached().erase(it);
  }
  m_hWnd = nullptr;
  return hwnd;
}

int CWnd::MessageBox(const char* text, const char* caption, UINT type) {
  return ::MessageBoxA(m_hWnd, text, caption ? caption : AfxGetAppName(), type);
}

CWnd* CWnd::FromHandle(HWND hwnd) {
  if (!hwnd) return nullptr;
  auto it = Attached().find(hwnd);
  if (it != Attached().end()) return it->second;
  std::unique_ptr<CWnd>& temp = Temporary()[hwnd];
  if (!temp) temp = std::make_unique<CWnd>(hwnd);
  return temp.get();
}

CWnd* CWnd::GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
