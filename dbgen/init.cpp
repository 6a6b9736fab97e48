#include "dbgen/init.h"

#include "dbgen/module_state.h"
#include "platform/win/com.h"
#include "platform/win/types.h"

namespace {
// How many more times Init succeeded than Exit was called.
LONG g_comCount = 0;
}  // namespace

bool DbGen::Init() {
  AFX_MANAGE_STATE(LibraryModuleState());
  if (g_comCount > 0) {
    ++g_comCount;
  } else if (SUCCEEDED(CoInitialize(nullptr))) {
    // S_FALSE (COM already started on this thread by the host) counts as
    // success: our CoUninitialize later balances this very call.
    g_comCount = 1;
  }
  return g_comCount > 0;
}

void DbGen::Exit() {
  AFX_MANAGE_STATE(LibraryModuleState());
  if (g_comCount > 0 && --g_comCount == 0) CoUninitialize();
}
