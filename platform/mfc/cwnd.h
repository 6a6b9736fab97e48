// CWnd: a window, as far as the library needs one (an owner for message
// boxes). Windows themselves belong to the host's UI (platform/win/ui.h);
// a CWnd only carries the handle.
#pragma once

#include "platform/mfc/cobject.h"
#include "platform/win/types.h"
#include "platform/win/ui.h"

class CWnd : public CObject {
  DECLARE_DYNAMIC(CWnd)
 public:
  CWnd() = default;
  explicit CWnd(HWND hwnd) : m_hWnd(hwnd) {}
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;
  ~CWnd() override;

  // Do not call through a null pointer; use AfxGetSafeHwnd(pWnd) there.
  HWND GetSafeHwnd() const { return m_hWnd; }
  operator HWND() const { return m_hWnd; }

  BOOL Attach(HWND hwnd);
  HWND Detach();

  // A message box owned by this window; a NULL caption gives the
  // application's name. Returns the button chosen.
  int MessageBox(const char* text, const char* caption = nullptr, UINT type = MB_OK);

  // The CWnd attached to `hwnd`, else a temporary one kept for the rest of
  // the process (one per handle). NULL for a NULL handle.
  static CWnd* FromHandle(HWND hwnd);
  // The active window as a CWnd, or NULL.
  static CWnd* GetActiveWindow();

  HWND m_hWnd = nullptr;
};

// The handle of `wnd`, NULL for a NULL pointer.
inline HWND AfxGetSafeHwnd(const CWnd* wnd) { return wnd ? wnd->m_hWnd : nullptr; }
