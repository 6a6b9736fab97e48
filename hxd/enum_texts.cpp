#include "hxd/enum_texts.h"

#include "dbgen/enum_text.h"
#include "resources/string_ids.h"

namespace Hxd {

namespace {

const DbGen::EnumText kInstrumentTexts[] = {
    {INSTRUMENT_UNKNOWN, "#^^unknown", IDS_INSTRUMENT_UNKNOWN},
    {INSTRUMENT_HOX_310, "#^^HOX_310", IDS_INSTRUMENT_HOX_310},
};

const DbGen::EnumText kOriginTexts[] = {
    {ORIGIN_ORIGINAL, nullptr, IDS_ORIGIN_WINDOWS},
    {ORIGIN_ASCII_IMPORT, nullptr, IDS_ORIGIN_ASCII_IMPORT},
};

}  // namespace

DBGEN_DEFINE_ENUM_STRING(INSTRUMENT_TYPE, kInstrumentTexts)

DBGEN_DEFINE_ENUM_STRING(ORIGIN_TYPE, kOriginTexts)

Aux::CStringEx& GetEnumString(Aux::CStringEx& text, MMENT_MODE value, const Util::CFormatInfo& info) {
  // No measurement mode has a text: an empty table leaves every text.
  return DbGen::GetEnumText(text, value, {}, info);
}

}  // namespace Hxd
