// Texts of a model's enumerations, driven by a table per enumeration.
//
// A model lists the values of an enumeration that have a text, each with
// its export token ("#^^..."; NULL when the value shows its string-table
// text on export too) and its string id, and forwards its GetEnumString
// overload:
//
//   const DbGen::EnumText kModeTexts[] = {
//       {MMENT_STEP_ISO, "#^^Step_Iso", IDS_MMENT_MODE_STEP_ISO},
//       {MMENT_DYNAMIC, "#^^Dynamic", IDS_MMENT_MODE_DYNAMIC},
//   };
//
//   Aux::CStringEx& GetEnumString(Aux::CStringEx& text, MMENT_MODE mode,
//                                 const Util::CFormatInfo& info) {
//     return DbGen::GetEnumText(text, mode, kModeTexts, info);
//   }
//
// Several values may share a text (two entries with the same id). A value
// that the table does not list leaves the caller's text as it was, so a host
// can put its own text there first; an empty table leaves every text.
#pragma once

#include <cstdint>
#include <span>

#include "dbgen/export.h"
#include "platform/format/format_info.h"
#include "platform/support/string_ex.h"
#include "platform/win/types.h"

namespace DbGen {

struct EnumText {
  std::int32_t value;
  const char* token;  // export form; NULL: the string-table text on export too
  UINT id;            // string-table text of the display form
};

// The entry of `value` (the first, should the table list it twice), or NULL.
PYXDB_EXPORT const EnumText* FindEnumText(std::span<const EnumText> table, std::int32_t value);

// The text of `value` into `text` (returned): on export its token, else
// (or when it has no token) its string-table text, loaded with the
// library's module state current (LoadLibraryText). An unlisted value
// leaves `text` unchanged.
PYXDB_EXPORT Aux::CStringEx& GetEnumText(Aux::CStringEx& text, std::int32_t value,
                                         std::span<const EnumText> table, const Util::CFormatInfo& info);

}  // namespace DbGen

// Defines a model's GetEnumString overload for `Enum` over its table.
#define DBGEN_DEFINE_ENUM_STRING(Enum, table)                                                           \
  Aux::CStringEx& GetEnumString(Aux::CStringEx& text, Enum value, const Util::CFormatInfo& info) {      \
    return ::DbGen::GetEnumText(text, value, table, info);                                              \
  }
