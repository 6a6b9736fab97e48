#include "platform/win/com.h"

#include <cstdlib>

namespace {
int g_comDepth = 0;
}

HRESULT CoInitialize(void*) { return g_comDepth++ == 0 ? S_OK : S_FALSE; }

void CoUninitialize() {
  if (g_comDepth > 0) --g_comDepth;
}

void* CoTaskMemAlloc(SIZE_T size) { return std::malloc(size ? size : 1); }

void* CoTaskMemRealloc(void* block, SIZE_T size) {
  if (size == 0) {
    std::free(block);
    return nullptr;
  }
  return std::realloc(block, size);
}

void CoTaskMemFree(void* block) { std::free(block); }

int Win::ComInitializeDepth() { return g_comDepth; }
