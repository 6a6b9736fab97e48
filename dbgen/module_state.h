// The library's own module state.
//
// Exported functions that load string-table texts, show message boxes or
// read objects from an archive by runtime class make it current for their
// duration and give the caller's back on every exit:
//
//   AFX_MANAGE_STATE(DbGen::LibraryModuleState());
//
// While it is current, texts come from the language resource library when
// start-up installed one, else from the library's built-in table.
#pragma once

#include "dbgen/export.h"
#include "platform/mfc/cwinapp.h"

namespace DbGen {

// Defined in the library (not inline), so that it is the library's state
// also when the call is compiled into a host, from a template or an inline
// function of a public header.
PYXDB_EXPORT AFX_MODULE_STATE* LibraryModuleState();

}  // namespace DbGen
