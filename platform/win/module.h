// Module loading and the host executable's path.
#pragma once

#include "platform/win/types.h"

// Loads a shared object (dlopen, symbols resolved at once, kept local).
// Returns NULL when it cannot be loaded.
HMODULE LoadLibraryA(const char* fileName);
BOOL FreeLibrary(HMODULE module);
void* GetProcAddress(HMODULE module, const char* name);

// With a NULL module: the path of the host's executable (/proc/self/exe).
// With the handle of a loaded module: that module's file. Returns the number
// of characters written (without the NUL), 0 on failure; a result that does
// not fit is cut to size - 1 characters.
DWORD GetModuleFileNameA(HMODULE module, char* buffer, DWORD size);

namespace Win {
// The handle of the loaded module that contains `address` (a function or
// object of that module), NULL if none does. Not reference-counted: the
// handle stays valid while that module stays loaded.
HMODULE ModuleOfAddress(const void* address);
}  // namespace Win
