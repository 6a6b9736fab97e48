// The library's built-in string table (its own language, number 1).
#include "platform/mfc/string_table.h"
#include "resources/string_ids.h"

namespace {
const AFX_STRING_ENTRY kStrings[] = {
#define PYX_TEXT(id, text) {id, text},
#include "resources/string_texts.inc"
#include "resources/string_texts_added.inc"
#undef PYX_TEXT
};
}  // namespace

AFX_STRING_TABLE(kStrings)
