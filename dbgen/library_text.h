// The library's own texts by string id.
//
// Display texts of both models come from the string table through the
// library's module state, whoever calls: the host's state would look the id
// up in the host's resources and give an empty text.
#pragma once

#include "dbgen/export.h"
#include "platform/support/string_ex.h"
#include "platform/win/types.h"

namespace DbGen {

// String `id` into `text` (returned), with the library's module state
// current: from the language resource library when start-up installed one,
// else from the built-in table. A text that the language library lacks
// comes from the built-in table, so that ids added after a language library
// was made still show a text. Empty when neither table has the id.
PYXDB_EXPORT Aux::CStringEx& LoadLibraryText(Aux::CStringEx& text, UINT id);

}  // namespace DbGen
