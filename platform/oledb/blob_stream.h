// The storage object through which a consumer reads a BLOB column: a
// read-only sequential stream over a copy of the column's bytes, so that it
// stays valid after the row set moves on or closes. It is created with one
// reference, which the consumer owns and Releases.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/win/unknown.h"

namespace Oledb {

class BlobStream final : public ISequentialStream {
 public:
  BlobStream(const void* data, std::size_t size);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  // S_OK when cb bytes were delivered, S_FALSE when fewer (0 at the end).
  HRESULT STDMETHODCALLTYPE Read(void* pv, ULONG cb, ULONG* pcbRead) override;
  // The stream is read-only: STG_E_ACCESSDENIED.
  HRESULT STDMETHODCALLTYPE Write(const void* pv, ULONG cb, ULONG* pcbWritten) override;

  std::size_t Size() const { return m_data.size(); }

 private:
  ~BlobStream() = default;
  std::atomic<ULONG> m_refs{1};
  std::vector<std::uint8_t> m_data;
  std::size_t m_pos = 0;
};

}  // namespace Oledb
