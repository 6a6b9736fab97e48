#include "dbgen/value_text.h"

#include "dbgen/library_text.h"
#include "dbgen/module_state.h"
#include "resources/string_ids.h"

namespace DbGen {

namespace {

constexpr const char* kTimeFormat = "%H:%M:%S";
constexpr ULONG kAllFlags = 0xFFFFFFFFu;

}  // namespace

void MakeUndefinedText(Aux::CStringEx& text, bool parentheses) {
  AFX_MANAGE_STATE(LibraryModuleState());
  text.LoadString(IDS_UNDEFINED);
  if (parentheses) {
    text += ")";
    text.Insert(0, '(');
  }
}

const char* _GetTempCelsiusFormat(const Util::CFormatInfo& info) {
  if (!info.IsUnit()) return "%.1f";
  if (info.IsExport()) return "%.1f \xB0" "C";
  // Loaded once, in the library's module state whoever calls first (the
  // host's state would give an empty text, kept for good); a later change
  // of the resource source keeps this text.
  static const Aux::CStringEx format = [] {
    Aux::CStringEx loaded;
    return LoadLibraryText(loaded, IDS_FMT_TEMP_CELSIUS);
  }();
  return format;
}

Aux::CStringEx& _FmtVal_DateTime(const COleDateTime& date, Aux::CStringEx& text,
                                 const Util::CFormatInfo& info) {
  if (info.IsSpecFmt()) {
    const char* format = info.GetSpecFmt();
    if (format != nullptr && *format != '\0') return _FmtVal_DateTime(date, text, kAllFlags, format, 0);
    return _FmtVal_DateTime(date, text, 0, nullptr, 0);
  }
  if (info.Is1stPartOnly()) return _FmtVal_DateTime(date, text, VAR_DATEVALUEONLY, nullptr, VAR_DATEVALUEONLY);
  if (info.Is2ndPartOnly()) return _FmtVal_DateTime(date, text, VAR_TIMEVALUEONLY, nullptr, VAR_TIMEVALUEONLY);
  return _FmtVal_DateTime(date, text, 0, nullptr, 0);
}

Aux::CStringEx& _FmtVal_DateTime(const COleDateTime& date, Aux::CStringEx& text, ULONG flags1,
                                 const char* format, ULONG flags2) {
  if (flags1 == 0) {
    text = date.Format(VAR_DATEVALUEONLY, LANG_USER_DEFAULT);
    text += " ";
    text += date.Format(kTimeFormat);
  } else if (flags1 == kAllFlags) {
    if (format != nullptr && *format != '\0')
      text = date.Format(format);
    else
      text = date.Format(DWORD(flags2), LANG_USER_DEFAULT);
  } else if ((flags1 & VAR_TIMEVALUEONLY) != 0) {
    text = date.Format(kTimeFormat);
  } else {
    text = date.Format(DWORD(flags1), LANG_USER_DEFAULT);
  }
  return text;
}

}  // namespace DbGen
