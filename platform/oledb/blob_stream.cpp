#include "platform/oledb/blob_stream.h"

#include <algorithm>
#include <cstring>

namespace Oledb {

BlobStream::BlobStream(const void* data, std::size_t size)
    : m_data(static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + size) {}

HRESULT BlobStream::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (riid == IID_IUnknown || riid == IID_ISequentialStream) {
    *ppv = static_cast<ISequentialStream*>(this);
    AddRef();
    return S_OK;
  }
  return E_NOINTERFACE;
}

ULONG BlobStream::AddRef() { return ++m_refs; }

ULONG BlobStream::Release() {
  ULONG left = --m_refs;
  if (left == 0) delete this;
  return left;
}

HRESULT BlobStream::Read(void* pv, ULONG cb, ULONG* pcbRead) {
  if (pcbRead) *pcbRead = 0;
  if (!pv) return STG_E_INVALIDPOINTER;
  std::size_t n = std::min<std::size_t>(cb, m_data.size() - m_pos);
  if (n) std::memcpy(pv, m_data.data() + m_pos, n);
  m_pos += n;
  if (pcbRead) *pcbRead = ULONG(n);
  return n == cb ? S_OK : S_FALSE;
}

HRESULT BlobStream::Write(const void*, ULONG, ULONG* pcbWritten) {
  if (pcbWritten) *pcbWritten = 0;
  return STG_E_ACCESSDENIED;
}

}  // namespace Oledb
