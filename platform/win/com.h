// COM start and stop, and the task memory allocator.
//
// There is no COM runtime here. CoInitialize keeps a process-wide count so
// that the library's own start/stop bookkeeping behaves as on the original
// platform: the first call answers S_OK, further ones S_FALSE ("already
// initialized"), and each CoUninitialize ends one of them.
#pragma once

#include "platform/win/hresult.h"
#include "platform/win/types.h"

HRESULT CoInitialize(void* reserved);
void CoUninitialize();

void* CoTaskMemAlloc(SIZE_T size);
void* CoTaskMemRealloc(void* block, SIZE_T size);
void CoTaskMemFree(void* block);

namespace Win {
// Current depth of CoInitialize calls not yet ended by CoUninitialize.
int ComInitializeDepth();
}  // namespace Win
