#include "platform/mfc/carray.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>

namespace _CArrayLarge {
namespace {

// A mapping starts with this header; the buffer follows at kHeaderBytes.
struct Header {
  std::size_t reserved;   // bytes of address space, header included
  std::size_t committed;  // bytes readable and writable from the start
};
constexpr std::size_t kHeaderBytes = 64;
// Room reserved for a new buffer: eight times what it needs, at least 256 MiB
// of address space (not memory: pages are committed as the buffer grows).
constexpr std::size_t kMinReserve = std::size_t(256) << 20;

// The last freed mapping that committed at most kKeepBytes, kept for the next
// buffer: a list built again and again (a key listing run in a loop) then
// finds its pages in place instead of having the kernel fault in and zero
// every page anew, as the C library's heap keeps the memory it has used.
constexpr std::size_t kKeepBytes = std::size_t(32) << 20;
std::atomic<Header*> g_spare{nullptr};

std::size_t PageRound(std::size_t bytes) {
  static const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
  return (bytes + page - 1) / page * page;
}

Header* HeaderOf(void* buffer) { return reinterpret_cast<Header*>(static_cast<char*>(buffer) - kHeaderBytes); }

// What to commit for `needed` bytes: a quarter more, so that the next steps
// need no call; untouched pages cost no memory.
std::size_t CommitFor(std::size_t needed, std::size_t reserved) {
  return std::min(reserved, PageRound(needed + needed / 4));
}

}  // namespace

void* Allocate(std::size_t bytes) {
  const std::size_t needed = kHeaderBytes + bytes;
  if (needed < bytes) return nullptr;
  if (Header* spare = g_spare.exchange(nullptr)) {
    void* buffer = reinterpret_cast<char*>(spare) + kHeaderBytes;
    if (GrowInPlace(buffer, bytes)) return buffer;
    munmap(spare, spare->reserved);
  }
  const std::size_t reserve = PageRound(std::max(kMinReserve, needed > SIZE_MAX / 8 ? needed : needed * 8));
  void* base = mmap(nullptr, reserve, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (base == MAP_FAILED) return nullptr;
  const std::size_t commit = CommitFor(needed, reserve);
  if (mprotect(base, commit, PROT_READ | PROT_WRITE) != 0) {
    munmap(base, reserve);
    return nullptr;
  }
  Header* h = static_cast<Header*>(base);
  h->reserved = reserve;
  h->committed = commit;
  return static_cast<char*>(base) + kHeaderBytes;
}

bool GrowInPlace(void* buffer, std::size_t bytes) {
  Header* h = HeaderOf(buffer);
  const std::size_t needed = kHeaderBytes + bytes;
  if (needed < bytes || needed > h->reserved) return false;
  if (needed <= h->committed) return true;
  const std::size_t commit = CommitFor(needed, h->reserved);
  char* base = reinterpret_cast<char*>(h);
  if (mprotect(base + h->committed, commit - h->committed, PROT_READ | PROT_WRITE) != 0) return false;
  h->committed = commit;
  return true;
}

void Free(void* buffer) {
  Header* h = HeaderOf(buffer);
  if (h->committed <= kKeepBytes) h = g_spare.exchange(h);
  if (h) munmap(h, h->reserved);
}

}  // namespace _CArrayLarge

IMPLEMENT_DYNAMIC(CPtrArray, CObject)

CPtrArray::~CPtrArray() = default;

void CPtrArray::Serialize(CArchive& ar) { CObject::Serialize(ar); }
