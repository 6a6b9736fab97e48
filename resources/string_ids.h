// Ids of the library's string table (8000-8099). The built-in table holds the
// English texts; a language resource library holds the same ids in another
// language. Load them with CString::LoadString (or AfxLoadString) while the
// library's module state is current, so that the language library is used
// when one is installed.
#pragma once

#include "platform/win/types.h"

// Messages and captions of the opening paths and the database exception.
inline constexpr UINT IDS_ASK_USE_FOREIGN_DATABASE = 8000;
inline constexpr UINT IDS_DATABASE_CAPTION = 8001;
inline constexpr UINT IDS_ERR_CREATE_STRUCTURE = 8002;
inline constexpr UINT IDS_ERR_GENERAL_DATABASE = 8016;
inline constexpr UINT IDS_ERR_ACCESS_DATABASE = 8078;

// Measurement modes.
inline constexpr UINT IDS_MMENT_MODE_STEP_ISO = 8004;
inline constexpr UINT IDS_MMENT_MODE_DYNAMIC = 8005;
inline constexpr UINT IDS_MMENT_MODE_DYNAMIC_ISO = 8006;

// Flags of a measurement.
inline constexpr UINT IDS_MMENT_YES = 8009;
inline constexpr UINT IDS_MMENT_NO = 8010;

// Origins of a measurement.
inline constexpr UINT IDS_ORIGIN_WINDOWS = 8048;
inline constexpr UINT IDS_ORIGIN_ASCII_IMPORT = 8049;
inline constexpr UINT IDS_ORIGIN_WINDOWS_2 = 8050;
inline constexpr UINT IDS_ORIGIN_ASCII_IMPORT_2 = 8051;
inline constexpr UINT IDS_ORIGIN_BREVANDOR_ASCII_IMPORT = 8071;

// Values of shots and sub-steps.
inline constexpr UINT IDS_UNDEFINED = 8053;
inline constexpr UINT IDS_ISOTHERMAL = 8054;
inline constexpr UINT IDS_DYNAMIC = 8055;
inline constexpr UINT IDS_YES = 8056;
inline constexpr UINT IDS_NO = 8057;
inline constexpr UINT IDS_MINUS_INFINITY = 8065;
inline constexpr UINT IDS_PLUS_INFINITY = 8066;

// Instrument types.
inline constexpr UINT IDS_INSTRUMENT_UNKNOWN = 8058;
inline constexpr UINT IDS_INSTRUMENT_PYX_210 = 8059;
inline constexpr UINT IDS_INSTRUMENT_VOSTRIMAX = 8060;
inline constexpr UINT IDS_INSTRUMENT_PYX_220 = 8061;
inline constexpr UINT IDS_INSTRUMENT_PYX_230 = 8062;
inline constexpr UINT IDS_INSTRUMENT_BREVANDOR = 8070;
inline constexpr UINT IDS_INSTRUMENT_PYX_240 = 8087;
inline constexpr UINT IDS_INSTRUMENT_HOX_310 = 8099;

// Switch types.
inline constexpr UINT IDS_SWITCH_PURGE_GAS = 8088;

// Number formats and units. The degree and micro signs are the single bytes
// 0xB0 and 0xB5 of the 8-bit text.
inline constexpr UINT IDS_FMT_TEMP_CELSIUS = 8079;  // "%.1f °C"
inline constexpr UINT IDS_FMT_RESULT = 8084;        // "%.1f mm^2/s"
inline constexpr UINT IDS_FMT_ACQ_TIME = 8085;      // "%.1f µs"
inline constexpr UINT IDS_UNIT_CELSIUS = 8080;
inline constexpr UINT IDS_UNIT_CM2_PER_S = 8081;
inline constexpr UINT IDS_UNIT_K_PER_MIN = 8083;
inline constexpr UINT IDS_UNIT_MICROSECONDS = 8086;
inline constexpr UINT IDS_UNIT_MM = 8091;
inline constexpr UINT IDS_UNIT_G_PER_CM3 = 8092;
inline constexpr UINT IDS_UNIT_MIN = 8093;
inline constexpr UINT IDS_UNIT_S = 8094;
inline constexpr UINT IDS_UNIT_ML_PER_MIN = 8095;
inline constexpr UINT IDS_UNIT_MS = 8096;
inline constexpr UINT IDS_UNIT_V = 8097;
inline constexpr UINT IDS_UNIT_MBAR = 8098;

// Texts added beyond the ids 8000-8099 that every language resource library
// holds; their built-in texts are in string_texts_added.inc. A language
// library made for the older table lacks them, and the library then shows
// the built-in text (DbGen::LoadLibraryText). Ranges: 8120-8139 the
// laser-flash display texts; another part of the library that adds texts
// takes a range of its own (8140 and up).
inline constexpr UINT IDS_UNIT_MM2_PER_S = 8120;  // "mm^2/s", a shot's result
