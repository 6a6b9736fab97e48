// Display texts of the hot-wire enumerations.
//
// For a listed value the text becomes its string-table text, or on export
// its "#^^" token (the origins have none: their text also on export). A
// value outside the list leaves the text as it was; the measurement modes
// have no texts. Returns `text`.
#pragma once

#include "dbgen/export.h"
#include "hxd/enums.h"
#include "platform/format/format_info.h"
#include "platform/support/string_ex.h"

namespace Hxd {

PYXDB_EXPORT Aux::CStringEx& GetEnumString(Aux::CStringEx& text, INSTRUMENT_TYPE value,
                                           const Util::CFormatInfo& info);
PYXDB_EXPORT Aux::CStringEx& GetEnumString(Aux::CStringEx& text, ORIGIN_TYPE value, const Util::CFormatInfo& info);
PYXDB_EXPORT Aux::CStringEx& GetEnumString(Aux::CStringEx& text, MMENT_MODE value, const Util::CFormatInfo& info);

}  // namespace Hxd
