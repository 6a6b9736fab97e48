// CString: the framework's 8-bit string.
//
// The text is Windows-1252 (the 8-bit code page of the library); case
// mapping and case-blind comparison follow that code page, so that accented
// letters fold as they do on the original platform. Indexes and lengths are
// `int` and count bytes. Embedded NUL bytes are not supported: the text ends
// at the first NUL, as every C API that the string is handed to sees it.
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>

#include "platform/win/types.h"

class CString {
 public:
  CString() = default;
  CString(const CString&) = default;
  CString(CString&&) noexcept = default;
  CString(const char* text);  // NULL gives the empty string
  CString(const char* text, int length);
  CString(const unsigned char* text);
  explicit CString(char ch, int repeat = 1);
  explicit CString(const std::string& text) : m_text(text) {}
  ~CString() = default;

  CString& operator=(const CString&) = default;
  CString& operator=(CString&&) noexcept = default;
  CString& operator=(const char* text);
  CString& operator=(const unsigned char* text);
  CString& operator=(char ch);

  // Size and content.
  int GetLength() const { return int(m_text.size()); }
  BOOL IsEmpty() const { return m_text.empty(); }
  void Empty() { m_text.clear(); }
  operator const char*() const { return m_text.c_str(); }
  const char* GetString() const { return m_text.c_str(); }
  char GetAt(int index) const { return m_text[std::size_t(index)]; }
  char operator[](int index) const { return m_text[std::size_t(index)]; }
  void SetAt(int index, char ch) { m_text[std::size_t(index)] = ch; }

  // Concatenation.
  CString& operator+=(const CString& other);
  CString& operator+=(const char* text);
  CString& operator+=(char ch);
  friend CString operator+(const CString& a, const CString& b);
  friend CString operator+(const CString& a, const char* b);
  friend CString operator+(const char* a, const CString& b);
  friend CString operator+(const CString& a, char b);
  friend CString operator+(char a, const CString& b);

  // Comparison: Compare is byte-wise (strcmp), CompareNoCase folds the case
  // of Windows-1252 letters first. Both answer <0, 0 or >0.
  int Compare(const char* text) const;
  int CompareNoCase(const char* text) const;
  int Collate(const char* text) const { return Compare(text); }
  int CollateNoCase(const char* text) const { return CompareNoCase(text); }

  // Extraction. Counts and starts outside the string are clamped to it.
  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  CString Left(int count) const;
  CString Right(int count) const;
  CString SpanIncluding(const char* charSet) const;
  CString SpanExcluding(const char* charSet) const;

  // Searching: the index of the first match at or after `start`, or -1.
  int Find(char ch, int start = 0) const;
  int Find(const char* sub, int start = 0) const;
  int ReverseFind(char ch) const;
  int FindOneOf(const char* charSet) const;

  // Changes in place.
  CString& MakeUpper();
  CString& MakeLower();
  CString& MakeReverse();
  // Without arguments they remove white space (blank, \t, \n, \v, \f, \r).
  CString& TrimLeft();
  CString& TrimLeft(char target);
  CString& TrimLeft(const char* targets);
  CString& TrimRight();
  CString& TrimRight(char target);
  CString& TrimRight(const char* targets);
  CString& Trim();
  CString& Trim(char target);
  CString& Trim(const char* targets);
  // Each returns the number of replacements or removals made.
  int Replace(char oldCh, char newCh);
  int Replace(const char* oldText, const char* newText);
  int Remove(char ch);
  // Each returns the new length. An index past the end inserts at the end.
  int Insert(int index, char ch);
  int Insert(int index, const char* text);
  int Delete(int index, int count = 1);

  // printf formatting; the result replaces the content.
  void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void FormatV(const char* format, va_list args);
  void AppendFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Formats with the string `formatId` of the current resource source.
  void Format(UINT formatId, ...);

  // Loads string `id` from the current resource source (the module state's
  // resource handle, see cwinapp.h). FALSE, with the string emptied, when
  // the id is not there.
  BOOL LoadString(UINT id);

  // Direct buffer access. GetBuffer gives a writable buffer of at least
  // `minLength` characters plus a NUL, holding the current text;
  // ReleaseBuffer ends the access and sets the length (-1: up to the first
  // NUL). GetBufferSetLength makes the text exactly `length` characters.
  char* GetBuffer(int minLength = 0);
  char* GetBufferSetLength(int length);
  void ReleaseBuffer(int newLength = -1);
  void FreeExtra() { m_text.shrink_to_fit(); }

  // Access for the C++ side of the stand-ins.
  const std::string& str() const { return m_text; }
  std::string_view view() const { return m_text; }

 private:
  std::string m_text;
};

bool operator==(const CString& a, const CString& b);
bool operator==(const CString& a, const char* b);
bool operator==(const char* a, const CString& b);
bool operator!=(const CString& a, const CString& b);
bool operator!=(const CString& a, const char* b);
bool operator!=(const char* a, const CString& b);
bool operator<(const CString& a, const CString& b);
bool operator<(const CString& a, const char* b);
bool operator<(const char* a, const CString& b);
bool operator>(const CString& a, const CString& b);
bool operator>(const CString& a, const char* b);
bool operator>(const char* a, const CString& b);
bool operator<=(const CString& a, const CString& b);
bool operator<=(const CString& a, const char* b);
bool operator<=(const char* a, const CString& b);
bool operator>=(const CString& a, const CString& b);
bool operator>=(const CString& a, const char* b);
bool operator>=(const char* a, const CString& b);

namespace Afx {
// Case mapping of one Windows-1252 byte.
char ToUpper1252(char ch);
char ToLower1252(char ch);
}  // namespace Afx
