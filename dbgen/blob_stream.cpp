#include "dbgen/blob_stream.h"

#include <cstring>

#include "platform/win/com.h"

namespace DbGen {

CISSHelper::CISSHelper()
    : m_pBuffer(nullptr), m_ulLength(0), m_ulStatus(0), m_ulRefCount(0), m_ulReadPos(0), m_ulWritePos(0) {}

CISSHelper::~CISSHelper() { Clear(); }

HRESULT CISSHelper::QueryInterface(REFIID riid, void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_ISequentialStream)) {
    *ppv = static_cast<ISequentialStream*>(this);
    AddRef();
    return S_OK;
  }
  return E_NOINTERFACE;
}

// The count is bookkeeping only: the code that created the stream destroys it,
// so the provider's releases during an insert or update cannot free it early.
ULONG CISSHelper::AddRef() { return ++m_ulRefCount; }
ULONG CISSHelper::Release() { return --m_ulRefCount; }

HRESULT CISSHelper::Read(void* pv, ULONG cb, ULONG* pcbRead) {
  if (pcbRead != nullptr) *pcbRead = 0;
  if (pv == nullptr) return STG_E_INVALIDPOINTER;
  if (cb == 0) return S_OK;
  const ULONG available = m_ulLength - m_ulReadPos;
  if (available == 0) return S_FALSE;
  const ULONG n = cb < available ? cb : available;
  std::memcpy(pv, m_pBuffer + m_ulReadPos, n);
  m_ulReadPos += n;
  if (pcbRead != nullptr) *pcbRead = n;
  return n == cb ? S_OK : S_FALSE;
}

HRESULT CISSHelper::Write(const void* pv, ULONG cb, ULONG* pcbWritten) {
  if (pv == nullptr) return STG_E_INVALIDPOINTER;
  if (pcbWritten != nullptr) *pcbWritten = 0;
  if (cb == 0) return S_OK;
  // A length that would wrap past 4 GiB cannot be held; treat it as an
  // allocation that fails rather than growing a buffer that is too small.
  if (cb > 0xFFFFFFFFu - m_ulLength) {
    Clear();
    return E_OUTOFMEMORY;
  }
  const ULONG newLength = m_ulLength + cb;
  void* grown = CoTaskMemRealloc(m_pBuffer, newLength);
  if (grown == nullptr) {
    Clear();
    return E_OUTOFMEMORY;
  }
  m_pBuffer = static_cast<BYTE*>(grown);
  m_ulLength = newLength;
  std::memcpy(m_pBuffer + m_ulWritePos, pv, cb);
  m_ulWritePos += cb;
  if (pcbWritten != nullptr) *pcbWritten = cb;
  return S_OK;
}

void CISSHelper::Clear() {
  CoTaskMemFree(m_pBuffer);
  m_pBuffer = nullptr;
  m_ulLength = 0;
  m_ulStatus = 0;
  m_ulRefCount = 0;
  m_ulReadPos = 0;
  m_ulWritePos = 0;
}

}  // namespace DbGen
