// The string table of the test language library "TST_PXB5.DLL": every id of
// the built-in table, each text marked with the prefix "[TST] ", so that a
// test sees which table answered.
#include "platform/mfc/string_table.h"
#include "resources/string_ids.h"

namespace {
const AFX_STRING_ENTRY kStrings[] = {
#define PYX_TEXT(id, text) {id, "[TST] " text},
#include "resources/string_texts.inc"
#undef PYX_TEXT
};
}  // namespace

AFX_STRING_TABLE(kStrings)
