// COM start and stop for the host, on a process-wide count.
//
// A host calls DbGen::Init before its first database work and DbGen::Exit
// after its last; the library itself calls neither. Only the first
// successful Init starts COM and only the Exit that ends the last Init stops
// it. Not thread-safe: the library serves the thread that initialized COM.
#pragma once

#include "dbgen/export.h"

namespace DbGen {

// Starts COM unless an earlier Init still holds it. True when COM is held
// after the call; a failed start leaves the count at 0, and the next call
// tries again.
PYXDB_EXPORT bool Init();

// Ends one Init; the last one stops COM. Without a held Init it does nothing.
PYXDB_EXPORT void Exit();

}  // namespace DbGen
