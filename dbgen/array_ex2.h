// CArrayEx2: the framework's CArray made copyable, with its element buffer
// handed out. The library keeps all of its lists in it (point and byte
// arrays, table objects, key lists, name/value pairs).
#pragma once

#include <cstddef>
#include <limits>
#include <new>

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

  // Appends one new element (zeroed, then default-built, as SetSize makes
  // them) and returns it. For lists filled one element at a time whose
  // length is not known ahead (key listings): the room doubles instead of
  // growing by the grow step (which stays as it is), and a buffer that
  // would pass kAppendHeapBytes becomes a large one at once (see
  // platform/mfc/carray.h), which grows in place. So the elements move only
  // while they are few, and the memory the list holds is about what its
  // elements take.
  TYPE& AppendNew() {
    if (this->m_nSize == this->m_nMaxSize) {
      constexpr int kMaxCount = std::numeric_limits<int>::max();
      const int size = this->m_nSize;
      int newMax = size < 4 ? 4 : (size > kMaxCount / 2 ? kMaxCount : 2 * size);
      if (newMax <= size) throw std::bad_alloc();
      if (!Base::IsLarge(newMax) && std::size_t(newMax) * sizeof(TYPE) > kAppendHeapBytes)
        newMax = static_cast<int>((_CArrayLarge::kMinBytes + sizeof(TYPE) - 1) / sizeof(TYPE));
      this->GrowRoom(newMax);
    }
    TYPE* element = this->m_pData + this->m_nSize;
    ConstructElements(element, 1);
    ++this->m_nSize;
    return *element;
  }
  static constexpr std::size_t kAppendHeapBytes = std::size_t(16) << 10;

  // Without a bounds check: callers stay below GetSize().
  TYPE& operator[](int index) { return this->m_pData[index]; }
  const TYPE& operator[](int index) const { return this->m_pData[index]; }
};
