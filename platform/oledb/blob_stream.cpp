#include "platform/oledb/blob_stream.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace Oledb {

struct BlobBlock {
  explicit BlobBlock(std::size_t n) : capacity(n), bytes(new std::uint8_t[n]) {}  // not zero-filled
  std::size_t capacity;
  std::unique_ptr<std::uint8_t[]> bytes;
};

namespace {

// Rows are read one after the other, each BLOB through a stream of its own.
// A new block for every large BLOB would be memory the allocator may just
// have handed back to the system, faulted in again page by page: the
// largest block released lately waits here for the next stream that fits
// in it. Small BLOBs cost the allocator little and take no part; blocks
// larger than the maximum are not kept.
constexpr std::size_t kMinSpareBytes = std::size_t(4) << 10;
constexpr std::size_t kMaxSpareBytes = std::size_t(4) << 20;
std::atomic<BlobBlock*> g_spare{nullptr};

// The block still waiting when the library goes.
struct SpareRelease {
  ~SpareRelease() { delete g_spare.exchange(nullptr); }
} g_spareRelease;

BlobBlock* TakeBlock(std::size_t size) {
  if (size >= kMinSpareBytes) {
    BlobBlock* block = g_spare.exchange(nullptr, std::memory_order_acquire);
    if (block && block->capacity >= size) return block;
    delete block;  // too small: the one made now takes its place when released
  }
  return new BlobBlock(size);
}

void GiveBack(BlobBlock* block) {
  if (block->capacity < kMinSpareBytes || block->capacity > kMaxSpareBytes) {
    delete block;
    return;
  }
  BlobBlock* old = g_spare.exchange(block, std::memory_order_acq_rel);
  if (old && old->capacity > block->capacity) old = g_spare.exchange(old, std::memory_order_acq_rel);
  delete old;
}

}  // namespace

BlobStream::BlobStream(const void* data, std::size_t size) : m_size(size) {
  if (size == 0) return;
  m_block = TakeBlock(size);
  std::memcpy(m_block->bytes.get(), data, size);
}

BlobStream::~BlobStream() {
  if (m_block) GiveBack(m_block);
}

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
  std::size_t n = std::min<std::size_t>(cb, m_size - m_pos);
  if (n) std::memcpy(pv, m_block->bytes.get() + m_pos, n);
  m_pos += n;
  if (pcbRead) *pcbRead = ULONG(n);
  return n == cb ? S_OK : S_FALSE;
}

HRESULT BlobStream::Write(const void*, ULONG, ULONG* pcbWritten) {
  if (pcbWritten) *pcbWritten = 0;
  return STG_E_ACCESSDENIED;
}

}  // namespace Oledb
