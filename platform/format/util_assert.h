// Reporting a failed check.
#pragma once

class CWnd;

namespace Util {

// Does nothing when `condition` holds. Otherwise shows the message box
// "Internal check failed (code <code>)." with the current application's name
// as caption and MB_OK | MB_ICONEXCLAMATION, owned by `parent` (NULL: the
// active window), through the host's UI interface (nothing is shown without
// one), and returns. `flags` is reserved: pass 0.
void Assert(bool condition, int code, CWnd* parent, unsigned flags);

}  // namespace Util
