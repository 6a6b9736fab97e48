#include "platform/format/util_init.h"

namespace {
bool g_initialized = false;
}

void Util_InitExtDll() { g_initialized = true; }

bool Util::IsExtDllInitialized() { return g_initialized; }
