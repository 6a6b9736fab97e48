// Start-up of the formatting library.
#pragma once

// Called once by a user of the library at its start-up, right after
// Aux_InitExtDll; further calls do nothing. Nothing needs setting up on this
// platform, so this only records that the call was made.
void Util_InitExtDll();

namespace Util {
// Whether Util_InitExtDll has been called in this process.
bool IsExtDllInitialized();
}  // namespace Util
