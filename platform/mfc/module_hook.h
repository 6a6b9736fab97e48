// How code finds the module state of the module it is compiled into.
//
// A module with a state of its own defines the hook below once, with
// AFX_DEFINE_MODULE_STATE() (cwinapp.h). The declaration is weak and hidden:
// every module sees only its own definition, and a module without one (a
// host executable, a plain library) sees none and uses the application's
// state. Afx::ThisModuleState has internal linkage, so that the test is
// compiled into each module and never bound to another module's copy.
#pragma once

struct AFX_MODULE_STATE;

extern "C" __attribute__((weak, visibility("hidden"))) AFX_MODULE_STATE* AfxThisModuleStateHook();

// The state of the process's main program (the host).
AFX_MODULE_STATE* AfxGetAppModuleState();

namespace Afx {
static inline AFX_MODULE_STATE* ThisModuleState() {
  return AfxThisModuleStateHook ? AfxThisModuleStateHook() : AfxGetAppModuleState();
}
}  // namespace Afx
