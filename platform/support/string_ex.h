// Aux::CStringEx: the support library's string, a CString with a few
// conveniences, usable as an element of CArray<Aux::CStringEx, const char*>.
#pragma once

#include <cstdarg>
#include <utility>

#include "platform/mfc/cstring.h"

namespace Aux {

class CStringEx : public CString {
 public:
  CStringEx() = default;
  CStringEx(const char* text) : CString(text) {}  // NULL gives the empty string
  CStringEx(const CString& text) : CString(text) {}
  CStringEx(CString&& text) noexcept : CString(std::move(text)) {}
  CStringEx(const CStringEx&) = default;
  CStringEx(CStringEx&&) noexcept = default;
  ~CStringEx() = default;

  CStringEx& operator=(const char* text) {
    CString::operator=(text);
    return *this;
  }
  CStringEx& operator=(const CString& text) {
    CString::operator=(text);
    return *this;
  }
  CStringEx& operator=(const CStringEx&) = default;
  CStringEx& operator=(CStringEx&&) noexcept = default;

  // printf formatting (the usual %-conversions); the result replaces the
  // content.
  using CString::Format;
  void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // String `id` of the current resource source (the current module state's
  // resource handle); FALSE, with the string emptied, when it is not there.
  BOOL LoadString(UINT id) { return CString::LoadString(id); }
  // The first index of a character of `charSet`, or -1.
  int FindOneOf(const char* charSet) const { return CString::FindOneOf(charSet); }
};

// Element helpers for the framework's arrays (found by argument-dependent
// lookup): construct and destroy strings in place.
void ConstructElements(CStringEx* elements, int count);
void DestructElements(CStringEx* elements, int count);

}  // namespace Aux
