// The string table of the test language library "TST_PXB5.DLL": every id of
// 8000-8099, each text marked with the prefix "[TST] ", so that a test sees
// which table answered. Like a language library made before ids were added
// beyond 8099, it lacks those (string_texts_added.inc). Its unit "mbar"
// holds '%' and a conversion, as a translated text may, to show that units
// reach number formats only escaped. Ids whose built-in text equals another
// id's carry their number too, so that a test sees which of the two answered.
#include "platform/mfc/string_table.h"
#include "resources/string_ids.h"

namespace {
const AFX_STRING_ENTRY kStrings[] = {
    // The first entry of an id counts: these replace the marked texts below.
    {IDS_UNIT_MBAR, "[TST] 100% mbar (%s)"},
    {IDS_MMENT_YES, "[TST] Yes (8009)"},
    {IDS_MMENT_NO, "[TST] No (8010)"},
    {IDS_ORIGIN_WINDOWS_2, "[TST] VELDRAN - Windows (8050)"},
    {IDS_ORIGIN_ASCII_IMPORT_2, "[TST] VELDRAN - ASCII import (8051)"},
    {IDS_DYNAMIC, "[TST] Dynamic (8055)"},
#define PYX_TEXT(id, text) {id, "[TST] " text},
#include "resources/string_texts.inc"
#undef PYX_TEXT
};
}  // namespace

AFX_STRING_TABLE(kStrings)
