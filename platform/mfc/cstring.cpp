#include "platform/mfc/cstring.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/mfc/cwinapp.h"

namespace {

std::string FromC(const char* text) { return text ? std::string(text) : std::string(); }

// Windows-1252 letters outside ASCII come in pairs 0x20 apart (0xC0-0xDE
// with 0xE0-0xFE, but the multiplication and division signs), plus four
// pairs in the 0x80 block and Y with diaeresis at 0x9F / 0xFF.
unsigned char Upper(unsigned char c) {
  if (c >= 'a' && c <= 'z') return c - 0x20;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
  switch (c) {
    case 0x9A: return 0x8A;
    case 0x9C: return 0x8C;
    case 0x9E: return 0x8E;
    case 0xFF: return 0x9F;
    default: return c;
  }
}

unsigned char Lower(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c + 0x20;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
  switch (c) {
    case 0x8A: return 0x9A;
    case 0x8C: return 0x9C;
    case 0x8E: return 0x9E;
    case 0x9F: return 0xFF;
    default: return c;
  }
}

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

}  // namespace

char Afx::ToUpper1252(char ch) { return char(Upper((unsigned char)ch)); }
char Afx::ToLower1252(char ch) { return char(Lower((unsigned char)ch)); }

CString::CString(const char* text) : m_text(FromC(text)) {}

CString::CString(const char* text, int length) {
  if (text && length > 0) {
    // Stop at a NUL inside the given length, as the text ends there.
    const void* nul = std::memchr(text, 0, std::size_t(length));
    m_text.assign(text, nul ? std::size_t(static_cast<const char*>(nul) - text) : std::size_t(length));
  }
}

CString::CString(const unsigned char* text) : m_text(FromC(reinterpret_cast<const char*>(text))) {}

CString::CString(char ch, int repeat) {
  if (ch && repeat > 0) m_text.assign(std::size_t(repeat), ch);
}

CString& CString::operator=(const char* text) {
  // In place, so that the string keeps its room: assign copies correctly
  // also when `text` points into this string.
  if (text) m_text.assign(text);
  else m_text.clear();
  return *this;
}

CString& CString::operator=(const unsigned char* text) {
  return *this = reinterpret_cast<const char*>(text);
}

CString& CString::operator=(char ch) {
  m_text.assign(ch ? 1 : 0, ch);
  return *this;
}

CString& CString::operator+=(const CString& other) {
  m_text += other.m_text;
  return *this;
}

CString& CString::operator+=(const char* text) {
  if (text) m_text += std::string(text);
  return *this;
}

CString& CString::operator+=(char ch) {
  if (ch) m_text += ch;
  return *this;
}

CString operator+(const CString& a, const CString& b) { return CString(a.m_text + b.m_text); }
CString operator+(const CString& a, const char* b) { return CString(a.m_text + FromC(b)); }
CString operator+(const char* a, const CString& b) { return CString(FromC(a) + b.m_text); }
CString operator+(const CString& a, char b) {
  CString r(a);
  r += b;
  return r;
}
CString operator+(char a, const CString& b) {
  CString r(a);
  r += b;
  return r;
}

int CString::Compare(const char* text) const { return Sign(std::strcmp(m_text.c_str(), text ? text : "")); }

int CString::CompareNoCase(const char* text) const {
  const unsigned char* a = reinterpret_cast<const unsigned char*>(m_text.c_str());
  const unsigned char* b = reinterpret_cast<const unsigned char*>(text ? text : "");
  for (;; ++a, ++b) {
    const int ca = Lower(*a), cb = Lower(*b);
    if (ca != cb) return ca < cb ? -1 : 1;
    if (!ca) return 0;
  }
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const {
  const int len = GetLength();
  if (first < 0) first = 0;
  if (count < 0) count = 0;
  if (first >= len) return CString();
  if (count > len - first) count = len - first;
  return CString(m_text.substr(std::size_t(first), std::size_t(count)));
}

CString CString::Left(int count) const {
  if (count <= 0) return CString();
  return CString(m_text.substr(0, std::size_t(count)));
}

CString CString::Right(int count) const {
  const int len = GetLength();
  if (count <= 0) return CString();
  if (count >= len) return *this;
  return CString(m_text.substr(std::size_t(len - count)));
}

CString CString::SpanIncluding(const char* charSet) const {
  const std::size_t n = m_text.find_first_not_of(FromC(charSet));
  return CString(m_text.substr(0, n));
}

CString CString::SpanExcluding(const char* charSet) const {
  const std::size_t n = m_text.find_first_of(FromC(charSet));
  return CString(m_text.substr(0, n));
}

int CString::Find(char ch, int start) const {
  if (start < 0) start = 0;
  if (start >= GetLength() || !ch) return -1;
  const std::size_t n = m_text.find(ch, std::size_t(start));
  return n == std::string::npos ? -1 : int(n);
}

int CString::Find(const char* sub, int start) const {
  if (!sub) return -1;
  if (start < 0) start = 0;
  if (start > GetLength()) return -1;
  const std::size_t n = m_text.find(sub, std::size_t(start));
  return n == std::string::npos ? -1 : int(n);
}

int CString::ReverseFind(char ch) const {
  if (!ch) return -1;
  const std::size_t n = m_text.rfind(ch);
  return n == std::string::npos ? -1 : int(n);
}

int CString::FindOneOf(const char* charSet) const {
  if (!charSet || !*charSet) return -1;
  const std::size_t n = m_text.find_first_of(charSet);
  return n == std::string::npos ? -1 : int(n);
}

CString& CString::MakeUpper() {
  for (char& c : m_text) c = Afx::ToUpper1252(c);
  return *this;
}

CString& CString::MakeLower() {
  for (char& c : m_text) c = Afx::ToLower1252(c);
  return *this;
}

CString& CString::MakeReverse() {
  std::reverse(m_text.begin(), m_text.end());
  return *this;
}

CString& CString::TrimLeft() {
  std::size_t i = 0;
  while (i < m_text.size() && IsSpace(m_text[i])) ++i;
  m_text.erase(0, i);
  return *this;
}

CString& CString::TrimLeft(char target) {
  std::size_t i = 0;
  while (i < m_text.size() && m_text[i] == target) ++i;
  m_text.erase(0, i);
  return *this;
}

CString& CString::TrimLeft(const char* targets) {
  if (!targets || !*targets) return *this;
  const std::size_t n = m_text.find_first_not_of(targets);
  m_text.erase(0, n);
  return *this;
}

CString& CString::TrimRight() {
  std::size_t n = m_text.size();
  while (n > 0 && IsSpace(m_text[n - 1])) --n;
  m_text.resize(n);
  return *this;
}

CString& CString::TrimRight(char target) {
  std::size_t n = m_text.size();
  while (n > 0 && m_text[n - 1] == target) --n;
  m_text.resize(n);
  return *this;
}

CString& CString::TrimRight(const char* targets) {
  if (!targets || !*targets) return *this;
  const std::size_t n = m_text.find_last_not_of(targets);
  m_text.resize(n == std::string::npos ? 0 : n + 1);
  return *this;
}

CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(char target) { return TrimRight(target).TrimLeft(target); }
CString& CString::Trim(const char* targets) { return TrimRight(targets).TrimLeft(targets); }

int CString::Replace(char oldCh, char newCh) {
  if (!oldCh) return 0;
  int count = 0;
  for (char& c : m_text) {
    if (c == oldCh) {
      c = newCh;
      ++count;
    }
  }
  // Replacing by NUL ends the text there, as a C string would see it.
  if (!newCh && count) m_text.resize(std::strlen(m_text.c_str()));
  return count;
}

int CString::Replace(const char* oldText, const char* newText) {
  if (!oldText || !*oldText) return 0;
  const std::string from(oldText), to(FromC(newText));
  std::string out;
  int count = 0;
  std::size_t pos = 0;
  for (;;) {
    const std::size_t hit = m_text.find(from, pos);
    if (hit == std::string::npos) break;
    out.append(m_text, pos, hit - pos);
    out += to;
    pos = hit + from.size();
    ++count;
  }
  if (count) {
    out.append(m_text, pos, std::string::npos);
    m_text.swap(out);
  }
  return count;
}

int CString::Remove(char ch) {
  const std::size_t before = m_text.size();
  m_text.erase(std::remove(m_text.begin(), m_text.end(), ch), m_text.end());
  return int(before - m_text.size());
}

int CString::Insert(int index, char ch) {
  if (!ch) return GetLength();
  if (index < 0) index = 0;
  if (index > GetLength()) index = GetLength();
  m_text.insert(std::size_t(index), 1, ch);
  return GetLength();
}

int CString::Insert(int index, const char* text) {
  if (!text) return GetLength();
  if (index < 0) index = 0;
  if (index > GetLength()) index = GetLength();
  m_text.insert(std::size_t(index), std::string(text));
  return GetLength();
}

int CString::Delete(int index, int count) {
  if (index < 0) index = 0;
  if (count > 0 && index < GetLength()) m_text.erase(std::size_t(index), std::size_t(count));
  return GetLength();
}

void CString::FormatV(const char* format, va_list args) {
  if (!format) {
    m_text.clear();
    return;
  }
  va_list copy;
  va_copy(copy, args);
  char small[256];
  const int n = std::vsnprintf(small, sizeof(small), format, copy);
  va_end(copy);
  if (n < 0) {
    m_text.clear();
  } else if (std::size_t(n) < sizeof(small)) {
    m_text.assign(small, std::size_t(n));
  } else {
    std::string big(std::size_t(n) + 1, '\0');
    std::vsnprintf(big.data(), big.size(), format, args);
    big.resize(std::size_t(n));
    m_text.swap(big);
  }
}

void CString::Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  FormatV(format, args);
  va_end(args);
}

void CString::AppendFormat(const char* format, ...) {
  CString tail;
  va_list args;
  va_start(args, format);
  tail.FormatV(format, args);
  va_end(args);
  m_text += tail.m_text;
}

void CString::Format(UINT formatId, ...) {
  CString format;
  format.LoadString(formatId);
  va_list args;
  va_start(args, formatId);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  FormatV(format.GetString(), args);
#pragma GCC diagnostic pop
  va_end(args);
}

BOOL CString::LoadString(UINT id) {
  const char* text = AfxFindString(id);
  m_text = FromC(text);
  return text != nullptr;
}

char* CString::GetBuffer(int minLength) {
  if (minLength > GetLength()) m_text.resize(std::size_t(minLength));
  return m_text.data();
}

char* CString::GetBufferSetLength(int length) {
  m_text.resize(length > 0 ? std::size_t(length) : 0);
  return m_text.data();
}

void CString::ReleaseBuffer(int newLength) {
  if (newLength < 0)
    m_text.resize(std::strlen(m_text.c_str()));
  else
    m_text.resize(std::min<std::size_t>(std::size_t(newLength), m_text.size()));
}

bool operator==(const CString& a, const CString& b) { return a.str() == b.str(); }
bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
bool operator==(const char* a, const CString& b) { return b.Compare(a) == 0; }
bool operator!=(const CString& a, const CString& b) { return !(a == b); }
bool operator!=(const CString& a, const char* b) { return !(a == b); }
bool operator!=(const char* a, const CString& b) { return !(a == b); }
bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
bool operator<(const CString& a, const char* b) { return a.Compare(b) < 0; }
bool operator<(const char* a, const CString& b) { return b.Compare(a) > 0; }
bool operator>(const CString& a, const CString& b) { return a.Compare(b) > 0; }
bool operator>(const CString& a, const char* b) { return a.Compare(b) > 0; }
bool operator>(const char* a, const CString& b) { return b.Compare(a) < 0; }
bool operator<=(const CString& a, const CString& b) { return a.Compare(b) <= 0; }
bool operator<=(const CString& a, const char* b) { return a.Compare(b) <= 0; }
bool operator<=(const char* a, const CString& b) { return b.Compare(a) >= 0; }
bool operator>=(const CString& a, const CString& b) { return a.Compare(b) >= 0; }
bool operator>=(const CString& a, const char* b) { return a.Compare(b) >= 0; }
bool operator>=(const char* a, const CString& b) { return b.Compare(a) <= 0; }
