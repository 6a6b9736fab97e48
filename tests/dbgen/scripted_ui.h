// The scripted user interface now lives in common/scripted_ui.h; this name
// stays for the test programs that still include it from here.
#pragma once

#include "common/scripted_ui.h"
