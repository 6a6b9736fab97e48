#include "pyd/enum_texts.h"

#include "dbgen/enum_text.h"
#include "resources/string_ids.h"

namespace Pyd {

namespace {

const DbGen::EnumText kInstrumentTexts[] = {
    {INSTRUMENT_UNKNOWN, "#^^unknown", IDS_INSTRUMENT_UNKNOWN},
    {INSTRUMENT_PYX_210, "#^^PYX_210", IDS_INSTRUMENT_PYX_210},
    {INSTRUMENT_VOSTRIMAX, "#^^Vostrimax", IDS_INSTRUMENT_VOSTRIMAX},
    {INSTRUMENT_PYX_220, "#^^PYX_220", IDS_INSTRUMENT_PYX_220},
    {INSTRUMENT_PYX_230, "#^^PYX_230", IDS_INSTRUMENT_PYX_230},
    {INSTRUMENT_PYX_220_B, "#^^PYX_220", IDS_INSTRUMENT_PYX_220},
    {INSTRUMENT_BREVANDOR, "#^^Brevandor", IDS_INSTRUMENT_BREVANDOR},
    {INSTRUMENT_PYX_240, "#^^PYX_240", IDS_INSTRUMENT_PYX_240},
};

const DbGen::EnumText kOriginTexts[] = {
    {ORIGIN_ORIGINAL_OLD, nullptr, IDS_ORIGIN_WINDOWS},
    {ORIGIN_ASCII_IMPORT_OLD, nullptr, IDS_ORIGIN_ASCII_IMPORT},
    {ORIGIN_ORIGINAL, nullptr, IDS_ORIGIN_WINDOWS_2},
    {ORIGIN_ASCII_IMPORT, nullptr, IDS_ORIGIN_ASCII_IMPORT_2},
    {ORIGIN_FOREIGN_ASCII_IMPORT, nullptr, IDS_ORIGIN_BREVANDOR_ASCII_IMPORT},
};

const DbGen::EnumText kMmentModeTexts[] = {
    {MMENT_STEP_ISO, "#^^Step_Iso", IDS_MMENT_MODE_STEP_ISO},
    {MMENT_DYNAMIC, "#^^Dynamic", IDS_MMENT_MODE_DYNAMIC},
    {MMENT_DYNAMIC_ISO, "#^^Dynamic_Iso", IDS_MMENT_MODE_DYNAMIC_ISO},
};

const DbGen::EnumText kSwitchTexts[] = {
    {SWITCH_PURGE_GAS, "#^^Purge_Gas", IDS_SWITCH_PURGE_GAS},
};

}  // namespace

DBGEN_DEFINE_ENUM_STRING(INSTRUMENT_TYPE, kInstrumentTexts)

DBGEN_DEFINE_ENUM_STRING(ORIGIN_TYPE, kOriginTexts)

DBGEN_DEFINE_ENUM_STRING(MMENT_MODE, kMmentModeTexts)

DBGEN_DEFINE_ENUM_STRING(SWITCH_TYPE, kSwitchTexts)

}  // namespace Pyd
