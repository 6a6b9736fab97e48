// CArray and the pointer arrays.
//
// CArray<TYPE, ARG_TYPE> keeps its elements in one buffer and grows it by
// its grow step: SetSize(n, step) sets the step unless it is -1 (keep the
// current one); step 0, the default, grows a buffer by an eighth of the
// current element count, at least 4 and at most 1024 elements (a request
// larger than that takes exactly what it asks). New elements are zeroed
// (memset) and then constructed with ConstructElements; removed ones are
// destroyed with DestructElements.
//
// The element helpers are templates that a type can overload (declare the
// overload beside the type; it is found by argument-dependent lookup):
//
//   ConstructElements(TYPE*, int)   zero the memory, then default-construct
//   DestructElements(TYPE*, int)    destroy
//   CopyElements(TYPE*, const TYPE*, int)   assign one by one
//   SerializeElements(CArchive&, TYPE*, int)  the elements' raw bytes
//
// Serialize stores the element count in the archive's count form, then
// SerializeElements; loading sizes the array to the count first
// (SetSize(count, -1)). A stored count larger than what is left of the
// archive fails with CArchiveException endOfFile before anything is
// allocated (every element form takes at least one byte), and raw elements
// that end early fail the same way.
//
// Elements move to a new buffer by their move constructor (bytes are copied
// only for trivially copyable types), so any element type is safe. An
// argument of Add, SetAtGrow or InsertAt may refer to an element of the
// same array: it is copied before the buffer moves.
//
// Large buffers (from 1 MiB on) live in a mapping of their own with address
// space reserved behind them: growing one commits further pages in place, so
// the step rule above no longer moves every element again at each step (a
// list of a million keys grown 1024 at a time would otherwise be copied about
// a thousand times), and a growing array never holds its old and new buffer
// at once. Only a growth beyond the reserved room moves the elements. The
// last freed mapping of at most 32 MiB is kept for the next large buffer
// (its pages are then there already, as a heap keeps memory it has used).
//
// Indexes are not checked in release builds; callers stay within
// 0..GetUpperBound() (debug builds assert).
#pragma once

#include <cassert>
#include <cstddef>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>
#include <utility>

#include "platform/mfc/carchive.h"
#include "platform/mfc/cobject.h"

// The mappings of large buffers (carray.cpp).
namespace _CArrayLarge {
inline constexpr std::size_t kMinBytes = std::size_t(1) << 20;
// A buffer of at least `bytes` bytes, aligned for any element; NULL when no
// memory can be had.
void* Allocate(std::size_t bytes);
// Makes the buffer hold at least `bytes` bytes without moving it; false when
// its reserved room is too small or the memory cannot be had.
bool GrowInPlace(void* buffer, std::size_t bytes);
void Free(void* buffer);
}  // namespace _CArrayLarge

template <class TYPE>
inline void ConstructElements(TYPE* elements, int count) {
  if (count <= 0) return;
  std::memset(static_cast<void*>(elements), 0, std::size_t(count) * sizeof(TYPE));
  // The compiler may take the zeros for dead stores, as an object's value
  // begins with its constructor; this keeps them.
  asm volatile("" : : "r"(elements) : "memory");
  for (; count--; ++elements) ::new (static_cast<void*>(elements)) TYPE;
}

template <class TYPE>
inline void DestructElements(TYPE* elements, int count) {
  for (; count-- > 0; ++elements) elements->~TYPE();
}

template <class TYPE>
inline void CopyElements(TYPE* dest, const TYPE* src, int count) {
  while (count-- > 0) *dest++ = *src++;
}

template <class TYPE>
inline void SerializeElements(CArchive& ar, TYPE* elements, int count) {
  if (count <= 0) return;
  const ULONGLONG bytes = ULONGLONG(count) * sizeof(TYPE);
  if (ar.IsStoring()) {
    ar.Write(elements, UINT(bytes));
  } else if (ar.Read(elements, UINT(bytes)) != bytes) {
    AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
  }
}

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject {
 public:
  CArray() = default;
  CArray(const CArray&) = delete;
  CArray& operator=(const CArray&) = delete;
  ~CArray() override { Release(); }

  int GetSize() const { return m_nSize; }
  int GetCount() const { return m_nSize; }
  BOOL IsEmpty() const { return m_nSize == 0; }
  int GetUpperBound() const { return m_nSize - 1; }
  void SetSize(int newSize, int growBy = -1);
  void FreeExtra();
  void RemoveAll() { SetSize(0, -1); }

  TYPE GetAt(int index) const {
    assert(index >= 0 && index < m_nSize);
    return m_pData[index];
  }
  void SetAt(int index, ARG_TYPE element) {
    assert(index >= 0 && index < m_nSize);
    m_pData[index] = element;
  }
  TYPE& ElementAt(int index) {
    assert(index >= 0 && index < m_nSize);
    return m_pData[index];
  }
  const TYPE& ElementAt(int index) const {
    assert(index >= 0 && index < m_nSize);
    return m_pData[index];
  }
  TYPE& operator[](int index) { return ElementAt(index); }
  const TYPE& operator[](int index) const { return ElementAt(index); }
  TYPE* GetData() { return m_pData; }
  const TYPE* GetData() const { return m_pData; }

  void SetAtGrow(int index, ARG_TYPE element);
  int Add(ARG_TYPE element) {
    const int index = m_nSize;
    SetAtGrow(index, element);
    return index;
  }
  // Appends a copy of `src`'s elements; returns the index of the first.
  int Append(const CArray& src);
  void Copy(const CArray& src);

  void InsertAt(int index, ARG_TYPE element, int count = 1);
  void InsertAt(int startIndex, CArray* newArray);
  void RemoveAt(int index, int count = 1);

  void Serialize(CArchive& ar) override;

  // Exchanges the elements (buffer, count and room) with `other`, without
  // touching them; each array keeps its own grow step.
  void SwapElements(CArray& other) noexcept {
    std::swap(m_pData, other.m_pData);
    std::swap(m_nSize, other.m_nSize);
    std::swap(m_nMaxSize, other.m_nMaxSize);
  }

 protected:
  // A buffer is large exactly when its capacity is: the kind never changes
  // while a buffer lives, as capacity only grows in place from large to larger.
  static bool IsLarge(int capacity) { return std::size_t(capacity) * sizeof(TYPE) >= _CArrayLarge::kMinBytes; }
  // Gives the buffer room for `newMax` elements (more than it has), in
  // place where it can, else by moving the elements to a new buffer; the
  // count and the grow step stay.
  void GrowRoom(int newMax) {
    if (m_pData && IsLarge(m_nMaxSize) && _CArrayLarge::GrowInPlace(m_pData, std::size_t(newMax) * sizeof(TYPE))) {
      m_nMaxSize = newMax;
      return;
    }
    TYPE* newData = Allocate(newMax);
    if (m_pData) {
      Relocate(newData, m_pData, m_nSize);
      Free(m_pData, m_nMaxSize);
    }
    m_pData = newData;
    m_nMaxSize = newMax;
  }

  TYPE* m_pData = nullptr;
  int m_nSize = 0;
  int m_nMaxSize = 0;
  int m_nGrowBy = 0;

 private:
  static TYPE* Allocate(int capacity) {
    static_assert(alignof(TYPE) <= 64, "large buffers are aligned to 64 bytes");
    const std::size_t bytes = std::size_t(capacity) * sizeof(TYPE);
    if (IsLarge(capacity)) {
      void* p = _CArrayLarge::Allocate(bytes);
      if (!p) throw std::bad_alloc();
      return static_cast<TYPE*>(p);
    }
    return static_cast<TYPE*>(::operator new(bytes, std::align_val_t(alignof(TYPE))));
  }
  static void Free(TYPE* p, int capacity) {
    if (!p) return;
    if (IsLarge(capacity))
      _CArrayLarge::Free(p);
    else
      ::operator delete(static_cast<void*>(p), std::align_val_t(alignof(TYPE)));
  }
  // Moves `count` constructed elements from `from` into raw memory `to`;
  // `from` holds no constructed elements afterwards.
  static void Relocate(TYPE* to, TYPE* from, int count) {
    if constexpr (std::is_trivially_copyable_v<TYPE>) {
      if (count > 0) std::memcpy(static_cast<void*>(to), static_cast<const void*>(from), std::size_t(count) * sizeof(TYPE));
    } else {
      for (int i = 0; i < count; ++i) {
        ::new (static_cast<void*>(to + i)) TYPE(std::move(from[i]));
        from[i].~TYPE();
      }
    }
  }
  void Release() {
    if (m_pData) {
      DestructElements(m_pData, m_nSize);
      Free(m_pData, m_nMaxSize);
      m_pData = nullptr;
    }
    m_nSize = m_nMaxSize = 0;
  }
};

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::SetSize(int newSize, int growBy) {
  assert(newSize >= 0);
  if (growBy != -1) m_nGrowBy = growBy;
  if (newSize <= 0) {
    Release();
  } else if (!m_pData) {
    m_pData = Allocate(newSize);
    ConstructElements(m_pData, newSize);
    m_nSize = m_nMaxSize = newSize;
  } else if (newSize <= m_nMaxSize) {
    if (newSize > m_nSize)
      ConstructElements(&m_pData[m_nSize], newSize - m_nSize);
    else if (newSize < m_nSize)
      DestructElements(&m_pData[newSize], m_nSize - newSize);
    m_nSize = newSize;
  } else {
    int step = m_nGrowBy;
    if (step == 0) {
      step = m_nSize / 8;
      step = step < 4 ? 4 : (step > 1024 ? 1024 : step);
    }
    GrowRoom(newSize < m_nMaxSize + step ? m_nMaxSize + step : newSize);
    ConstructElements(&m_pData[m_nSize], newSize - m_nSize);
    m_nSize = newSize;
  }
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::FreeExtra() {
  if (m_nSize == m_nMaxSize) return;
  TYPE* newData = nullptr;
  if (m_nSize > 0) {
    newData = Allocate(m_nSize);
    Relocate(newData, m_pData, m_nSize);
  }
  Free(m_pData, m_nMaxSize);
  m_pData = newData;
  m_nMaxSize = m_nSize;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::SetAtGrow(int index, ARG_TYPE element) {
  assert(index >= 0);
  if (index >= m_nSize) {
    if constexpr (std::is_constructible_v<TYPE, ARG_TYPE>) {
      TYPE value(element);  // `element` may live in the buffer that moves
      SetSize(index + 1, -1);
      m_pData[index] = std::move(value);
      return;
    } else {
      SetSize(index + 1, -1);
    }
  }
  m_pData[index] = element;
}

template <class TYPE, class ARG_TYPE>
int CArray<TYPE, ARG_TYPE>::Append(const CArray& src) {
  const int oldSize = m_nSize;
  const int count = src.m_nSize;
  SetSize(oldSize + count, -1);
  CopyElements(m_pData + oldSize, src.m_pData, count);  // src may be this array
  return oldSize;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::Copy(const CArray& src) {
  if (this == &src) return;
  SetSize(src.m_nSize, -1);
  CopyElements(m_pData, src.m_pData, src.m_nSize);
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::InsertAt(int index, ARG_TYPE element, int count) {
  assert(index >= 0 && count > 0);
  if (count <= 0) return;
  auto insert = [&](auto&& value) {
    if (index >= m_nSize) {
      SetSize(index + count, -1);
    } else {
      const int oldSize = m_nSize;
      SetSize(m_nSize + count, -1);
      // Shift [index, oldSize) up by `count` into the new tail.
      if constexpr (std::is_trivially_copyable_v<TYPE>) {
        std::memmove(static_cast<void*>(&m_pData[index + count]), static_cast<const void*>(&m_pData[index]),
                     std::size_t(oldSize - index) * sizeof(TYPE));
        ConstructElements(&m_pData[index], count);
      } else {
        std::move_backward(&m_pData[index], &m_pData[oldSize], &m_pData[oldSize + count]);
      }
    }
    for (int i = 0; i < count; ++i) m_pData[index + i] = value;
  };
  if constexpr (std::is_constructible_v<TYPE, ARG_TYPE>) {
    const TYPE value(element);  // `element` may live in the buffer that moves
    insert(value);
  } else {
    insert(element);
  }
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::InsertAt(int startIndex, CArray* newArray) {
  assert(newArray && startIndex >= 0);
  if (!newArray || newArray->GetSize() <= 0) return;
  if (newArray == this) {
    // Inserting an array into itself: insert a snapshot.
    CArray copy;
    copy.Copy(*this);
    InsertAt(startIndex, &copy);
    return;
  }
  InsertAt(startIndex, newArray->GetAt(0), newArray->GetSize());
  for (int i = 0; i < newArray->GetSize(); ++i) SetAt(startIndex + i, newArray->GetAt(i));
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::RemoveAt(int index, int count) {
  assert(index >= 0 && count >= 0 && index + count <= m_nSize);
  if (count <= 0) return;
  const int moveCount = m_nSize - (index + count);
  if constexpr (std::is_trivially_copyable_v<TYPE>) {
    DestructElements(&m_pData[index], count);
    if (moveCount)
      std::memmove(static_cast<void*>(&m_pData[index]), static_cast<const void*>(&m_pData[index + count]),
                   std::size_t(moveCount) * sizeof(TYPE));
  } else {
    std::move(&m_pData[index + count], &m_pData[m_nSize], &m_pData[index]);
    DestructElements(&m_pData[m_nSize - count], count);
  }
  m_nSize -= count;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::Serialize(CArchive& ar) {
  CObject::Serialize(ar);
  if (ar.IsStoring()) {
    ar.WriteCount(DWORD(m_nSize));
  } else {
    const DWORD count = ar.ReadCount();
    if (count > DWORD(std::numeric_limits<int>::max()))
      AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    ar.CheckRemaining(count);
    SetSize(int(count), -1);
  }
  SerializeElements(ar, m_pData, m_nSize);
}

// An array of untyped pointers (not serializable).
class CPtrArray : public CArray<void*, void*> {
  DECLARE_DYNAMIC(CPtrArray)
 public:
  CPtrArray() = default;
  ~CPtrArray() override;
  void Serialize(CArchive& ar) override;  // stores nothing, as CObject's
};

// A typed view of a pointer array: BASE_CLASS is CPtrArray (or another
// array of pointers), TYPE the pointer type of its elements.
template <class BASE_CLASS, class TYPE>
class CTypedPtrArray : public BASE_CLASS {
 public:
  TYPE GetAt(int index) const { return static_cast<TYPE>(BASE_CLASS::GetAt(index)); }
  TYPE& ElementAt(int index) { return reinterpret_cast<TYPE&>(BASE_CLASS::ElementAt(index)); }
  void SetAt(int index, TYPE element) { BASE_CLASS::SetAt(index, element); }
  void SetAtGrow(int index, TYPE element) { BASE_CLASS::SetAtGrow(index, element); }
  int Add(TYPE element) { return BASE_CLASS::Add(element); }
  int Append(const CTypedPtrArray& src) { return BASE_CLASS::Append(src); }
  void Copy(const CTypedPtrArray& src) { BASE_CLASS::Copy(src); }
  void InsertAt(int index, TYPE element, int count = 1) { BASE_CLASS::InsertAt(index, element, count); }
  void InsertAt(int startIndex, CTypedPtrArray* newArray) { BASE_CLASS::InsertAt(startIndex, newArray); }
  TYPE operator[](int index) const { return GetAt(index); }
  TYPE& operator[](int index) { return ElementAt(index); }
  TYPE* GetData() { return reinterpret_cast<TYPE*>(BASE_CLASS::GetData()); }
};
