#include "dbgen/enum_text.h"

#include "dbgen/library_text.h"

namespace DbGen {

const EnumText* FindEnumText(std::span<const EnumText> table, std::int32_t value) {
  for (const EnumText& entry : table)
    if (entry.value == value) return &entry;
  return nullptr;
}

Aux::CStringEx& GetEnumText(Aux::CStringEx& text, std::int32_t value, std::span<const EnumText> table,
                            const Util::CFormatInfo& info) {
  const EnumText* entry = FindEnumText(table, value);
  if (entry == nullptr) return text;
  if (info.IsExport() && entry->token != nullptr) {
    text = entry->token;
    return text;
  }
  return LoadLibraryText(text, entry->id);
}

}  // namespace DbGen
