// Aux::CStringEx: the support library's string, a CString usable as an
// element of CArray<Aux::CStringEx, const char*>. Its Format, LoadString and
// FindOneOf are CString's: Format replaces the content, LoadString loads from
// the current resource source (FALSE, with the string emptied, when the id is
// not there).
#pragma once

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
};

// Element helpers for the framework's arrays (found by argument-dependent
// lookup): construct and destroy strings in place.
void ConstructElements(CStringEx* elements, int count);
void DestructElements(CStringEx* elements, int count);

}  // namespace Aux
