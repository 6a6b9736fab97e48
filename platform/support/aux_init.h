// Start-up of the support library.
#pragma once

// Called once by a user of the library at its start-up, before any other
// use; further calls do nothing. The library needs no set-up of its own on
// this platform (its serializable classes are registered when it is loaded),
// so this only records that the call was made.
void Aux_InitExtDll();

namespace Aux {
// Whether Aux_InitExtDll has been called in this process.
bool IsExtDllInitialized();
}  // namespace Aux
