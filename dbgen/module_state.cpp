#include "dbgen/module_state.h"

// The library's state, built on first use: the first static object of the
// library that registers a serializable class builds it, so it exists before
// the application object and outlives it.
AFX_DEFINE_MODULE_STATE()

AFX_MODULE_STATE* DbGen::LibraryModuleState() { return AfxGetStaticModuleState(); }
