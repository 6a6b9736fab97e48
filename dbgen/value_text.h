// Texts of values shared by the record formatters and the accessor: the
// text of an undefined value, the number format of a Celsius temperature
// and the text of a date-time.
#pragma once

#include "dbgen/export.h"
#include "platform/format/format_info.h"
#include "platform/mfc/coledatetime.h"
#include "platform/support/string_ex.h"
#include "platform/win/types.h"

namespace DbGen {

// String 8053 ("undefined" in the built-in table) into `text`, with the
// library's module state current, so that the language resource library
// answers when one is installed; with `parentheses` between "(" and ")".
PYXDB_EXPORT void MakeUndefinedText(Aux::CStringEx& text, bool parentheses);

// The number format of a Celsius temperature: "%.1f" without units, the
// export form "%.1f \xB0C" on export, and otherwise string 8079 of the
// library's resource source, loaded with the library's module state current
// on the first call that needs it, from whichever module, and kept for the
// rest of the process. The text stays valid until the library is unloaded.
PYXDB_EXPORT const char* _GetTempCelsiusFormat(const Util::CFormatInfo& info);

// The text of a date-time by the host's options, into `text` (returned):
// the special format when one is on and not empty (an empty one gives the
// default text); else only the date (the locale's date form) or, when only
// the time is asked for, "%H:%M:%S"; only-date wins over only-time; by
// default the date, a blank and "%H:%M:%S".
PYXDB_EXPORT Aux::CStringEx& _FmtVal_DateTime(const COleDateTime& date, Aux::CStringEx& text,
                                              const Util::CFormatInfo& info);

// The same by flags. `flags1` 0: the default text (date, a blank, time).
// 0xFFFFFFFF: the date by `format` when that is neither NULL nor empty,
// else by the locale with `flags2` as VARIANT conversion flags. Any other
// value: with VAR_TIMEVALUEONLY (bit 0) the time by "%H:%M:%S", else the
// date by the locale with `flags1` as conversion flags.
PYXDB_EXPORT Aux::CStringEx& _FmtVal_DateTime(const COleDateTime& date, Aux::CStringEx& text,
                                              ULONG flags1, const char* format, ULONG flags2);

}  // namespace DbGen
