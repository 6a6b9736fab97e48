// Aux::CMemArchiver: the image of one object in memory.
//
// The image is exactly what CArchive::WriteObject stores for the object in a
// fresh archive: the class record on first appearance (the new-class tag
// 0xFFFF, the schema, the class name), then the object's Serialize data; the
// null object is the tag 0x0000 alone. So images are interchangeable with
// archives of the framework, equal objects give equal images, and an image
// can be compared byte by byte.
#pragma once

#include <vector>

#include "platform/mfc/cobject.h"
#include "platform/win/types.h"

namespace Aux {

class CMemArchiver {
 public:
  CMemArchiver() = default;
  CMemArchiver(const CMemArchiver&) = default;
  CMemArchiver& operator=(const CMemArchiver&) = default;
  CMemArchiver(CMemArchiver&&) noexcept = default;
  CMemArchiver& operator=(CMemArchiver&&) noexcept = default;
  ~CMemArchiver() = default;

  // Replaces the image by that of `object` (NULL: the null object). An
  // exception of the object's Serialize passes to the caller and leaves the
  // image empty.
  void WriteObject(const CObject* object);
  // A new object of the stored class (the caller owns it) in `object`, NULL
  // for the null object; true when an object was read. The class must be
  // registered (serializable) in some module. Raises CArchiveException for
  // an empty, truncated or damaged image, and for an unknown class; `object`
  // is then NULL. Bytes after the object are not looked at.
  bool ReadObject(CObject*& object) const;

  int GetSize() const { return int(m_data.size()); }
  // The image's bytes (NULL when it is empty), writable so that a reader can
  // fill an image sized by SetSize.
  BYTE* GetData() { return m_data.empty() ? nullptr : m_data.data(); }
  const BYTE* GetData() const { return m_data.empty() ? nullptr : m_data.data(); }
  // Makes the image n bytes long (a negative n counts as 0). With `keep` the
  // bytes that were there stay as far as they fit; every other byte is 0.
  void SetSize(int n, bool keep);
  // Empties the image and frees its memory.
  void Reset();

  bool operator==(const CMemArchiver& other) const { return m_data == other.m_data; }
  bool operator!=(const CMemArchiver& other) const { return m_data != other.m_data; }

 private:
  std::vector<BYTE> m_data;
};

}  // namespace Aux
