// A language resource library for the tests: texts only.
#include "platform/mfc/string_table.h"

static const AFX_STRING_ENTRY kStrings[] = {
    {100, "Modultext (Sprache)"},
    {300, "nur in der Sprache"},
};
AFX_STRING_TABLE(kStrings)
