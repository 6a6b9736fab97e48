#include "platform/format/format_info.h"

#include <cstring>

namespace Util {

namespace {

constexpr int kMaxDigits = 3;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Skips up to kMaxDigits digits; false when there are more.
bool SkipNumber(const char*& p) {
  int n = 0;
  while (IsDigit(*p)) {
    if (++n > kMaxDigits) return false;
    ++p;
  }
  return true;
}

}  // namespace

bool IsSafeValueFormat(const char* format, char kind) {
  if (!format) return false;
  const char* conversions = kind == 'i' ? "diouxXc" : "fFeEgGaA";
  int count = 0;
  for (const char* p = format; *p; ++p) {
    if (*p != '%') continue;
    ++p;
    if (*p == '%') continue;
    while (*p && std::strchr("-+ #0'", *p)) ++p;
    if (!SkipNumber(p)) return false;
    if (*p == '.') {
      ++p;
      if (!SkipNumber(p)) return false;
    }
    // Length modifiers that keep the argument's type: h and hh promote to
    // int, l does nothing to a double conversion.
    if (kind == 'i') {
      while (*p == 'h') ++p;
    } else if (*p == 'l') {
      ++p;
    }
    if (!*p || !std::strchr(conversions, *p)) return false;
    if (++count > 1) return false;
  }
  return true;
}

Aux::CStringEx& CFormatInfo::FormatValue(Aux::CStringEx& text, const char* format,
                                         int value) const {
  text.Format(IsSafeValueFormat(format, 'i') ? format : "%d", value);
  return text;
}

Aux::CStringEx& CFormatInfo::FormatValue(Aux::CStringEx& text, const char* format,
                                         double value) const {
  text.Format(IsSafeValueFormat(format, 'd') ? format : "%g", value);
  return text;
}

Aux::CStringEx& CFormatInfo::FormatValue(Aux::CStringEx& text, const char* formatWithUnit,
                                         const char* formatNumber, double value) const {
  return FormatValue(text, IsUnit() ? formatWithUnit : formatNumber, value);
}

Aux::CStringEx& CFormatInfo::FormatInvalidValue(Aux::CStringEx& text) const {
  text = kInvalidValueText;
  return text;
}

}  // namespace Util
