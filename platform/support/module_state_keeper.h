// AuxModuleStateKeeper::CCaller: keeps the caller's module state across a
// function that switches states.
#pragma once

#include "platform/mfc/cwinapp.h"

namespace AuxModuleStateKeeper {

// Remembers the module state that is current when it is built and makes it
// current again when it is destroyed, whatever the code in between switched
// to (exceptions included, as it is a scoped object). Build it before the
// function's own switch so that it is destroyed after that switch is undone.
class CCaller {
 public:
  CCaller() noexcept : m_pCallerState(AfxGetModuleState()) {}
  ~CCaller() { AfxSetModuleState(m_pCallerState); }
  CCaller(const CCaller&) = delete;
  CCaller& operator=(const CCaller&) = delete;

  // The caller's module state.
  AFX_MODULE_STATE* GetCallerState() const { return m_pCallerState; }

 private:
  AFX_MODULE_STATE* m_pCallerState;
};

}  // namespace AuxModuleStateKeeper
