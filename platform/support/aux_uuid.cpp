#include "platform/support/aux_uuid.h"

#include <uuid/uuid.h>

#include <cstdio>
#include <cstring>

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

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

IMPLEMENT_SERIAL(CAuxUUID, CAuxObject, 1)

CAuxUUID::CAuxUUID() { CreateNew(); }

CAuxUUID::CAuxUUID(const char* text) {
  GUID g;
  Parse(text, g);
  Set(g);
}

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
  std::memcpy(m_text, other.m_text, sizeof m_text);
  std::memcpy(m_stdText, other.m_stdText, sizeof m_stdText);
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
  std::memcpy(buffer, m_text, std::strlen(m_text) + 1);
  return true;
}

bool CAuxUUID::Get(GUID& guid) const {
  guid = m_guid;
  return true;
}

bool CAuxUUID::IsUnknown() const { return IsEqualGUID(m_guid, GUID_NULL); }

void CAuxUUID::SetUnknown() { Set(GUID_NULL); }

CAuxUUID& CAuxUUID::CreateNew() {
  uuid_t u;
  do {
    uuid_generate(u);
  } while (uuid_is_null(u));  // never hand out the unknown value
  Set(FromBytes(u));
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
  guid = GUID_NULL;
  if (!text) return false;
  std::size_t n = std::strlen(text);
  if (n == kTextLength && text[0] == '{' && text[n - 1] == '}') {
    ++text;
    n -= 2;
  }
  if (n != kStdTextLength) return false;
  unsigned char bytes[16];
  int b = 0;
  for (std::size_t i = 0; i < n;) {
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (text[i] != '-') return false;
      ++i;
      continue;
    }
    const int hi = HexValue(text[i]), lo = HexValue(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    bytes[b++] = static_cast<unsigned char>(hi << 4 | lo);
    i += 2;
  }
  guid = FromBytes(bytes);
  return true;
}

void CAuxUUID::Set(const GUID& guid) {
  m_guid = guid;
  UpdateTexts();
}

namespace {

// `digits` hex digits of `value`, most significant first.
char* PutHex(char* out, unsigned long value, int digits, const char* alphabet) {
  for (int i = digits - 1; i >= 0; --i) {
    out[i] = alphabet[value & 0xF];
    value >>= 4;
  }
  return out + digits;
}

// The 36 characters 8-4-4-4-12 of `g` and a NUL (snprintf is several
// times slower, and identifiers are formatted on every row read).
void FormatGuid(const GUID& g, const char* alphabet, char* out) {
  out = PutHex(out, g.Data1, 8, alphabet);
  *out++ = '-';
  out = PutHex(out, g.Data2, 4, alphabet);
  *out++ = '-';
  out = PutHex(out, g.Data3, 4, alphabet);
  *out++ = '-';
  for (int i = 0; i < 8; ++i) {
    if (i == 2) *out++ = '-';
    out = PutHex(out, g.Data4[i], 2, alphabet);
  }
  *out = '\0';
}

}  // namespace

void CAuxUUID::UpdateTexts() {
  if (IsUnknown()) {
    m_text[0] = m_stdText[0] = '\0';
    return;
  }
  FormatGuid(m_guid, "0123456789abcdef", m_stdText);
  m_text[0] = '{';
  FormatGuid(m_guid, "0123456789ABCDEF", m_text + 1);
  m_text[kTextLength - 1] = '}';
  m_text[kTextLength] = '\0';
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
