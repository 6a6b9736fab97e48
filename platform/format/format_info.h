// Util::CFormatInfo: the display options with which values become text.
//
// A host builds one, sets the options it wants and hands it, as a const
// reference, to every formatting function:
//
//   Util::CFormatInfo info;          // display form, with units
//   info.SetExport(true);            // language-neutral tokens instead
//   info.SetSpecFmt(true, "%Y-%m-%d");
//
// Options (all off after construction, except the unit):
//   export        the language-neutral export form is wanted
//   unit          values carry their unit (on by default)
//   1st part only a date-time shows only its date
//   2nd part only a date-time shows only its time
//   special format a date-time format of the host's replaces the default one
//
// FormatValue writes one value by a printf format. Formats come from string
// tables, among them those of language resource libraries, so they are
// checked before use: a format may hold at most one conversion, of the
// argument's type (d i u o x X c for an int, f F e E g G a A for a double,
// with flags, a width and a precision of at most three digits each, and no
// '*'), besides "%%". A format that breaks this rule is replaced by "%d" or
// "%g", so that a bad text gives a plain number rather than undefined
// behaviour.
#pragma once

#include <string>

#include "platform/support/string_ex.h"

namespace Util {

class CFormatInfo {
 public:
  CFormatInfo() = default;
  CFormatInfo(bool bExport, bool bUnit) : m_bExport(bExport), m_bUnit(bUnit) {}

  bool IsExport() const { return m_bExport; }
  bool IsUnit() const { return m_bUnit; }
  bool Is1stPartOnly() const { return m_b1stPartOnly; }
  bool Is2ndPartOnly() const { return m_b2ndPartOnly; }
  bool IsSpecFmt() const { return m_bSpecFmt; }
  // The special date-time format; never NULL ("" when none was given).
  const char* GetSpecFmt() const { return m_strSpecFmt.c_str(); }

  void SetExport(bool on) { m_bExport = on; }
  void SetUnit(bool on) { m_bUnit = on; }
  void Set1stPartOnly(bool on) { m_b1stPartOnly = on; }
  void Set2ndPartOnly(bool on) { m_b2ndPartOnly = on; }
  // Turns the special format on or off; `format` (NULL: "") is kept either way.
  void SetSpecFmt(bool on, const char* format = nullptr) {
    m_bSpecFmt = on;
    m_strSpecFmt = format ? format : "";
  }

  // The value by the format (checked, see above) into `text`; returns `text`.
  Aux::CStringEx& FormatValue(Aux::CStringEx& text, const char* format, int value) const;
  Aux::CStringEx& FormatValue(Aux::CStringEx& text, const char* format, double value) const;
  // With units: `formatWithUnit` (the number format, a blank and the unit),
  // else `formatNumber` (the number format alone).
  Aux::CStringEx& FormatValue(Aux::CStringEx& text, const char* formatWithUnit,
                              const char* formatNumber, double value) const;
  // The text of an unknown value, "---" (the same in every language and on
  // export); returns `text`.
  Aux::CStringEx& FormatInvalidValue(Aux::CStringEx& text) const;

  // The text of an unknown value.
  static constexpr const char* kInvalidValueText = "---";

 private:
  bool m_bExport = false;
  bool m_bUnit = true;
  bool m_b1stPartOnly = false;
  bool m_b2ndPartOnly = false;
  bool m_bSpecFmt = false;
  std::string m_strSpecFmt;
};

// Whether `format` may format one argument of the kind: 'i' an int, 'd' a
// double (see above).
bool IsSafeValueFormat(const char* format, char kind);

}  // namespace Util
