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

// Identifiers are parsed and formatted for every key and link a row read
// delivers, so both go through tables: the value of each hex digit (-1 for
// any other character), and the two digits of each byte.
struct HexTables {
  signed char value[256];
  char upper[256][2];
  char lower[256][2];
  constexpr HexTables() : value(), upper(), lower() {
    for (int c = 0; c < 256; ++c) value[c] = -1;
    for (int d = 0; d < 10; ++d) value['0' + d] = static_cast<signed char>(d);
    for (int d = 0; d < 6; ++d) {
      value['a' + d] = static_cast<signed char>(10 + d);
      value['A' + d] = static_cast<signed char>(10 + d);
    }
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
  if (text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-') return false;
  unsigned char bytes[16];
  for (int b = 0; b < 16; ++b) {
    const int hi = kHex.value[static_cast<unsigned char>(text[kBytePos[b]])];
    const int lo = kHex.value[static_cast<unsigned char>(text[kBytePos[b] + 1])];
    if ((hi | lo) < 0) return false;
    bytes[b] = static_cast<unsigned char>(hi << 4 | lo);
  }
  guid = FromBytes(bytes);
  return true;
}

void CAuxUUID::Set(const GUID& guid) {
  m_guid = guid;
  UpdateTexts();
}

void CAuxUUID::UpdateTexts() {
  if (IsUnknown()) {
    m_text[0] = m_stdText[0] = '\0';
    return;
  }
  unsigned char bytes[16];
  ToBytes(m_guid, bytes);
  char* upper = m_text + 1;
  m_text[0] = '{';
  for (int p : {8, 13, 18, 23}) upper[p] = m_stdText[p] = '-';
  for (int b = 0; b < 16; ++b) {
    std::memcpy(upper + kBytePos[b], kHex.upper[bytes[b]], 2);
    std::memcpy(m_stdText + kBytePos[b], kHex.lower[bytes[b]], 2);
  }
  m_text[kTextLength - 1] = '}';
  m_text[kTextLength] = '\0';
  m_stdText[kStdTextLength] = '\0';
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
