#include "platform/support/aux_init.h"

namespace {
bool g_initialized = false;
}

void Aux_InitExtDll() { g_initialized = true; }

bool Aux::IsExtDllInitialized() { return g_initialized; }
