// The storage object through which a consumer reads a BLOB column: a
// read-only sequential stream over a copy of the column's bytes, so that it
// stays valid after the row set moves on or closes. It is created with one
// reference, which the consumer owns and Releases.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/win/unknown.h"

namespace Oledb {

// The memory that holds a stream's copy (blob_stream.cpp).
struct BlobBlock;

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

  std::size_t Size() const { return m_size; }

 private:
  ~BlobStream();
  std::atomic<ULONG> m_refs{1};
  BlobBlock* m_block = nullptr;  // NULL for an empty stream
  std::size_t m_size = 0;
  std::size_t m_pos = 0;
};

}  // namespace Oledb
