#include "platform/support/aux_uuid.h"

#include <pthread.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <uuid/uuid.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

// The 16 bytes in text order (big-endian fields).
void ToBytes(const GUID& g, unsigned char out[16]) {
  out[0] = BYTE(g.Data1 >> 24);
  out[1] = BYTE(g.Data1 >> 16);
  out[2] = BYTE(g.Data1 >> 8);
  out[3] = BYTE(g.Data1);
  out[4] = BYTE(g.Data2 >> 8);
  out[5] = BYTE(g.Data2);
  out[6] = BYTE(g.Data3 >> 8);
  out[7] = BYTE(g.Data3);
  std::memcpy(out + 8, g.Data4, 8);
}

GUID FromBytes(const unsigned char b[16]) {
  GUID g;
  g.Data1 = DWORD(b[0]) << 24 | DWORD(b[1]) << 16 | DWORD(b[2]) << 8 | DWORD(b[3]);
  g.Data2 = WORD(b[4] << 8 | b[5]);
  g.Data3 = WORD(b[6] << 8 | b[7]);
  std::memcpy(g.Data4, b + 8, 8);
  return g;
}

// The texts are formatted from the value through tables: the two digits of
// each byte.
struct HexTables {
  char upper[256][2];
  char lower[256][2];
  constexpr HexTables() : upper(), lower() {
    const char* up = "0123456789ABCDEF";
    const char* low = "0123456789abcdef";
    for (int b = 0; b < 256; ++b) {
      upper[b][0] = up[b >> 4];
      upper[b][1] = up[b & 0xF];
      lower[b][0] = low[b >> 4];
      lower[b][1] = low[b & 0xF];
    }
  }
};
constexpr HexTables kHex;

// Where the 16 bytes stand in the 36 characters of the 8-4-4-4-12 form.
constexpr int kBytePos[16] = {0, 2, 4, 6, 9, 11, 14, 16, 19, 21, 24, 26, 28, 30, 32, 34};

bool IsNull(const GUID& g) { return IsEqualGUID(g, GUID_NULL); }

// The two text forms of `g` (both empty for the unknown identifier).
void WriteTexts(const GUID& g, char (&text)[CAuxUUID::kTextLength + 1], char (&stdText)[CAuxUUID::kStdTextLength + 1]) {
  if (IsNull(g)) {
    text[0] = stdText[0] = '\0';
    return;
  }
  unsigned char bytes[16];
  ToBytes(g, bytes);
  char* upper = text + 1;
  text[0] = '{';
  for (int p : {8, 13, 18, 23}) upper[p] = stdText[p] = '-';
  for (int b = 0; b < 16; ++b) {
    std::memcpy(upper + kBytePos[b], kHex.upper[bytes[b]], 2);
    std::memcpy(stdText + kBytePos[b], kHex.lower[bytes[b]], 2);
  }
  text[CAuxUUID::kTextLength - 1] = '}';
  text[CAuxUUID::kTextLength] = '\0';
  stdText[CAuxUUID::kStdTextLength] = '\0';
}

// Reads the 36 characters of the 8-4-4-4-12 form at `form` into `bytes`;
// false when one of them is out of place. Every row read of a key or link
// comes here, so the digits are checked and read by arithmetic over all 32
// of them at once (no branch per digit).
bool ReadForm(const char* form, unsigned char bytes[16]) {
  if (form[8] != '-' || form[13] != '-' || form[18] != '-' || form[23] != '-') return false;
  unsigned char digits[32];
  std::memcpy(digits, form, 8);
  std::memcpy(digits + 8, form + 9, 4);
  std::memcpy(digits + 12, form + 14, 4);
  std::memcpy(digits + 16, form + 19, 4);
  std::memcpy(digits + 20, form + 24, 12);
  unsigned char values[32], bad[32];
  for (int i = 0; i < 32; ++i) {
    const unsigned char c = digits[i];
    const unsigned char digit = static_cast<unsigned char>(c - '0');           // 0-9 for '0'-'9'
    const unsigned char letter = static_cast<unsigned char>((c | 0x20) - 'a');  // 0-5 for 'a'-'f', 'A'-'F'
    bad[i] = static_cast<unsigned char>((digit > 9) & (letter > 5));
    values[i] = static_cast<unsigned char>(digit <= 9 ? digit : letter + 10);
  }
  // The marks of the characters that are no digit, tested a word at a time.
  std::uint64_t anyBad = 0;
  for (int w = 0; w < 4; ++w) {
    std::uint64_t word;
    std::memcpy(&word, bad + 8 * w, 8);
    anyBad |= word;
  }
  if (anyBad) return false;
  for (int b = 0; b < 16; ++b) bytes[b] = static_cast<unsigned char>(values[2 * b] << 4 | values[2 * b + 1]);
  return true;
}

// Reads a text form: the 16 bytes into `bytes` and the first of its 36
// characters of the 8-4-4-4-12 form, or NULL when the text is none.
const char* ReadText(const char* text, unsigned char bytes[16]) {
  if (!text) return nullptr;
  std::size_t n = strnlen(text, CAuxUUID::kTextLength + 1);
  if (n == CAuxUUID::kTextLength && text[0] == '{' && text[n - 1] == '}') {
    ++text;
    n -= 2;
  }
  if (n != CAuxUUID::kStdTextLength) return nullptr;
  return ReadForm(text, bytes) ? text : nullptr;
}

// The same for a text in a buffer of at least kTextLength + 1 readable
// bytes, without measuring it: a text form has no NUL among its characters
// (ReadForm refuses one), so the NUL that must follow them is the length
// check. A text starting with '{' can only be the braced form.
const char* ReadTextIn(const char (&buffer)[41], unsigned char bytes[16]) {
  static_assert(CAuxUUID::kTextLength < 41, "the buffer holds the braced form and its NUL");
  const char* form = buffer;
  if (buffer[0] == '{') {
    if (buffer[CAuxUUID::kTextLength - 1] != '}' || buffer[CAuxUUID::kTextLength] != '\0') return nullptr;
    ++form;
  } else if (buffer[CAuxUUID::kStdTextLength] != '\0') {
    return nullptr;
  }
  return ReadForm(form, bytes) ? form : nullptr;
}

// New identifiers are random (version 4): every record with a link makes
// one, so their bytes come from the kernel in bulk, 64 identifiers per
// call, into a pool of the thread's own.
//
// A forked child must never hand out the bytes its parent had buffered (two
// processes would make the same identifiers). The pool lives in a page that
// the kernel wipes in a child (MADV_WIPEONFORK), where a wiped pool is an
// empty one; and every fork through the C library moves a generation on
// that each pool compares with its own, for kernels without wiping.
constexpr int kPoolIds = 64;

struct PoolPage {
  unsigned left;       // identifiers not yet handed out; 0 also when wiped
  unsigned generation; // g_forkGeneration when the pool was filled
  unsigned char bytes[kPoolIds][16];
};

std::atomic<unsigned> g_forkGeneration{1};

void OnForkChild() { g_forkGeneration.fetch_add(1, std::memory_order_relaxed); }

void RegisterForkHandler() {
  static std::once_flag once;
  std::call_once(once, [] { pthread_atfork(nullptr, nullptr, OnForkChild); });
}

// Fills `out` from the kernel's random source; false when it cannot.
bool KernelRandom(unsigned char* out, std::size_t size) {
  while (size > 0) {
    const ssize_t n = getrandom(out, size, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    out += n;
    size -= std::size_t(n);
  }
  return true;
}

class IdPool {
 public:
  IdPool() {
    RegisterForkHandler();
    void* page = mmap(nullptr, sizeof(PoolPage), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED) return;  // every identifier then comes from libuuid
    madvise(page, sizeof(PoolPage), MADV_WIPEONFORK);  // where unknown, the generation guards
    m_page = static_cast<PoolPage*>(page);
  }
  IdPool(const IdPool&) = delete;
  IdPool& operator=(const IdPool&) = delete;
  ~IdPool() {
    if (m_page) munmap(m_page, sizeof(PoolPage));
  }

  // The 16 bytes of a new identifier, in text order, with the version and
  // variant bits set.
  void Next(unsigned char out[16]) {
    const unsigned generation = g_forkGeneration.load(std::memory_order_relaxed);
    if (!m_page || ((m_page->left == 0 || m_page->generation != generation) && !Refill(generation))) {
      uuid_t u;
      do {
        uuid_generate(u);
      } while (uuid_is_null(u));
      std::memcpy(out, u, 16);
      return;
    }
    const unsigned index = --m_page->left;
    std::memcpy(out, m_page->bytes[index], 16);
    std::memset(m_page->bytes[index], 0, 16);  // handed out once, kept nowhere
    out[6] = static_cast<unsigned char>((out[6] & 0x0F) | 0x40);  // version 4
    out[8] = static_cast<unsigned char>((out[8] & 0x3F) | 0x80);  // variant 10
  }

 private:
  bool Refill(unsigned generation) {
    m_page->left = 0;
    if (!KernelRandom(&m_page->bytes[0][0], sizeof m_page->bytes)) return false;
    m_page->generation = generation;
    m_page->left = kPoolIds;
    return true;
  }

  PoolPage* m_page = nullptr;
};

}  // namespace

IMPLEMENT_SERIAL(CAuxUUID, CAuxObject, 1)

CAuxUUID::CAuxUUID() { CreateNew(); }

CAuxUUID::CAuxUUID(const char* text) { SetString(text); }

CAuxUUID::CAuxUUID(const GUID& guid) { Set(guid); }

// Copies take the other's texts as they are: formatting them again would
// cost more than everything else a copy does.
CAuxUUID::CAuxUUID(const CAuxUUID& other) : CAuxObject(other) { CopyFrom(other); }

CAuxUUID& CAuxUUID::operator=(const CAuxUUID& other) {
  if (this != &other) CopyFrom(other);
  return *this;
}

void CAuxUUID::CopyFrom(const CAuxUUID& other) {
  m_guid = other.m_guid;
  if (other.m_textState.load(std::memory_order_acquire) != kTextsWritten) {
    m_textState.store(kTextsUnwritten, std::memory_order_relaxed);
    return;
  }
  std::memcpy(m_text, other.m_text, sizeof m_text);
  std::memcpy(m_stdText, other.m_stdText, sizeof m_stdText);
  m_textState.store(kTextsWritten, std::memory_order_relaxed);
}

void CAuxUUID::WriteTextsOnce() const {
  unsigned char state = kTextsUnwritten;
  if (m_textState.compare_exchange_strong(state, kTextsWriting, std::memory_order_acquire)) {
    WriteTexts(m_guid, m_text, m_stdText);
    m_textState.store(kTextsWritten, std::memory_order_release);
    return;
  }
  while (m_textState.load(std::memory_order_acquire) != kTextsWritten) std::this_thread::yield();
}

CAuxUUID::~CAuxUUID() = default;

bool CAuxUUID::operator==(const CAuxUUID& other) const {
  return IsEqualGUID(m_guid, other.m_guid);
}

int CAuxUUID::RawCmp(const CAuxUUID& other) const {
  unsigned char a[16], b[16];
  ToBytes(m_guid, a);
  ToBytes(other.m_guid, b);
  const int c = std::memcmp(a, b, 16);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool CAuxUUID::Get(char* buffer) const {
  if (!buffer) return false;
  const char* text = GetString();
  std::memcpy(buffer, text, std::strlen(text) + 1);
  return true;
}

bool CAuxUUID::Get(GUID& guid) const {
  guid = m_guid;
  return true;
}

bool CAuxUUID::IsUnknown() const { return IsNull(m_guid); }

void CAuxUUID::SetUnknown() { Set(GUID_NULL); }

CAuxUUID& CAuxUUID::CreateNew() {
  thread_local IdPool pool;
  unsigned char bytes[16];
  pool.Next(bytes);  // never the unknown value: the version bits are set
  Set(FromBytes(bytes));
  return *this;
}

void CAuxUUID::Serialize(CArchive& ar) {
  CAuxObject::Serialize(ar);
  if (ar.IsStoring()) {
    ar << DWORD(m_guid.Data1) << WORD(m_guid.Data2) << WORD(m_guid.Data3);
    ar.Write(m_guid.Data4, 8);
  } else {
    GUID g;
    DWORD d1;
    WORD d2, d3;
    ar >> d1 >> d2 >> d3;
    if (ar.Read(g.Data4, 8) != 8)
      AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
    g.Data1 = d1;
    g.Data2 = d2;
    g.Data3 = d3;
    Set(g);
  }
}

Aux::CObj* CAuxUUID::Clone() const { return new CAuxUUID(*this); }

bool CAuxUUID::Assign(const Aux::CObj& other) {
  const CAuxUUID* id = dynamic_cast<const CAuxUUID*>(&other);
  if (!id) return false;
  *this = *id;
  return true;
}

bool CAuxUUID::Parse(const char* text, GUID& guid) {
  unsigned char bytes[16];
  const char* digits = ReadText(text, bytes);
  guid = digits ? FromBytes(bytes) : GUID_NULL;
  return digits != nullptr;
}

void CAuxUUID::SetString(const char* text) {
  unsigned char bytes[16];
  Set(ReadText(text, bytes) ? FromBytes(bytes) : GUID_NULL);
}

void CAuxUUID::SetStringIn(const char (&buffer)[41]) {
  unsigned char bytes[16];
  Set(ReadTextIn(buffer, bytes) ? FromBytes(bytes) : GUID_NULL);
}

UINT HashKey(const CAuxUUID& id) {
  GUID g;
  id.Get(g);
  unsigned char bytes[16];
  ToBytes(g, bytes);
  UINT h = 2166136261u;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

UINT HashKey(CAuxUUID& id) { return HashKey(static_cast<const CAuxUUID&>(id)); }
