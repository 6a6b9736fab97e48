// CArrayEx2: the framework's CArray made copyable, with its element buffer
// handed out. The library keeps all of its lists in it (point and byte
// arrays, table objects, key lists, name/value pairs).
#pragma once

#include "dbgen/export.h"
#include "platform/mfc/carray.h"

// TYPE is the element, ARG the type in which Add and SetAt take one, VAL the
// element's value type (TYPE in every instance the library uses). No data of
// its own: an instance is exactly the size of its CArray. Default visibility,
// so that an instance is one type for the library and its hosts alike.
template <class TYPE, class ARG, class VAL>
class PYXDB_EXPORT CArrayEx2 : public CArray<TYPE, ARG> {
  using Base = CArray<TYPE, ARG>;

 public:
  using value_type = VAL;

  CArrayEx2() = default;
  CArrayEx2(const CArrayEx2& other) : Base() { Base::Copy(other); }
  // Copy() already ignores a copy onto itself; the test keeps that
  // guarantee here whatever the base does.
  CArrayEx2& operator=(const CArrayEx2& other) {
    if (this != &other) Base::Copy(other);
    return *this;
  }
  ~CArrayEx2() override = default;

  // Element 0 first, contiguous; NULL while the array has no buffer.
  TYPE* GetData() { return this->m_pData; }
  const TYPE* GetData() const { return this->m_pData; }

  // Without a bounds check: callers stay below GetSize().
  TYPE& operator[](int index) { return this->m_pData[index]; }
  const TYPE& operator[](int index) const { return this->m_pData[index]; }
};
