#include "platform/win/text.h"

#include <cstring>

namespace {

// Windows-1252 bytes 0x80..0x9F; the rest of the code page is Latin-1.
// The five undefined bytes map to themselves (as the platform's own
// conversion does), so every byte round-trips.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t AnsiChar(unsigned char c) { return c >= 0x80 && c < 0xA0 ? kHigh[c - 0x80] : c; }

// The 8-bit byte of a code point, or -1 when the code page lacks it.
int AnsiByte(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return int(cp);
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] == cp) return 0x80 + i;
  return -1;
}

// Decodes one code point of UTF-16 at `i`, advancing it; lone surrogates
// decode as U+FFFD.
char32_t NextWide(std::u16string_view s, std::size_t& i) {
  char32_t c = s[i++];
  if (c >= 0xD800 && c <= 0xDBFF) {
    if (i < s.size() && s[i] >= 0xDC00 && s[i] <= 0xDFFF) {
      return 0x10000 + ((c - 0xD800) << 10) + (char32_t(s[i++]) - 0xDC00);
    }
    return 0xFFFD;
  }
  if (c >= 0xDC00 && c <= 0xDFFF) return 0xFFFD;
  return c;
}

// Decodes one code point of UTF-8 at `i`, advancing it; malformed or
// truncated sequences decode as U+FFFD and consume one byte.
char32_t NextUtf8(std::string_view s, std::size_t& i) {
  const unsigned char b0 = s[i];
  int extra;
  char32_t cp;
  if (b0 < 0x80) {
    ++i;
    return b0;
  } else if ((b0 & 0xE0) == 0xC0) {
    extra = 1, cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2, cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3, cp = b0 & 0x07;
  } else {
    ++i;
    return 0xFFFD;
  }
  if (i + extra >= s.size()) {  // truncated sequence
    ++i;
    return 0xFFFD;
  }
  for (int k = 1; k <= extra; ++k) {
    const unsigned char b = s[i + k];
    if ((b & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  static const char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return 0xFFFD;
  }
  i += extra + 1;
  return cp;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

// Bytes of a file name that are no UTF-8 travel in wide text as this plus
// the byte: lone low surrogates, which no valid UTF-16 text holds.
constexpr char16_t kEscapedByte = 0xDC00;

void AppendWide(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out += char16_t(cp);
  } else {
    cp -= 0x10000;
    out += char16_t(0xD800 + (cp >> 10));
    out += char16_t(0xDC00 + (cp & 0x3FF));
  }
}

}  // namespace

namespace Win {

std::u16string AnsiToWide(std::string_view ansi) {
  std::u16string out;
  out.reserve(ansi.size());
  for (unsigned char c : ansi) out += AnsiChar(c);
  return out;
}

std::string WideToAnsi(std::u16string_view wide) {
  std::string out;
  out.reserve(wide.size());
  for (std::size_t i = 0; i < wide.size();) {
    const int b = AnsiByte(NextWide(wide, i));
    out += b < 0 ? '?' : char(b);
  }
  return out;
}

std::string WideToUtf8(std::u16string_view wide) {
  std::string out;
  out.reserve(wide.size());
  for (std::size_t i = 0; i < wide.size();) AppendUtf8(out, NextWide(wide, i));
  return out;
}

std::u16string Utf8ToWide(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) AppendWide(out, NextUtf8(utf8, i));
  return out;
}

std::string AnsiToUtf8(std::string_view ansi) {
  std::string out;
  out.reserve(ansi.size());
  for (unsigned char c : ansi) {
    if (c < 0x80) out += char(c);
    else AppendUtf8(out, AnsiChar(c));
  }
  return out;
}

std::string Utf8ToAnsi(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    if (static_cast<unsigned char>(utf8[i]) < 0x80) {
      out += utf8[i++];
      continue;
    }
    const int b = AnsiByte(NextUtf8(utf8, i));
    out += b < 0 ? '?' : char(b);
  }
  return out;
}

std::u16string FileNameToWide(std::string_view name) {
  std::u16string out;
  out.reserve(name.size());
  for (std::size_t i = 0; i < name.size();) {
    const unsigned char b = name[i];
    if (b < 0x80) {
      out += char16_t(b);
      ++i;
      continue;
    }
    const std::size_t at = i;
    const char32_t cp = NextUtf8(name, i);
    // A malformed sequence decodes as U+FFFD and consumes one byte; a real
    // U+FFFD takes three.
    if (cp == 0xFFFD && i == at + 1)
      out += char16_t(kEscapedByte + b);
    else
      AppendWide(out, cp);
  }
  return out;
}

std::string WideToFileName(std::u16string_view wide) {
  std::string out;
  out.reserve(wide.size());
  for (std::size_t i = 0; i < wide.size();) {
    const char16_t c = wide[i];
    if (c >= kEscapedByte + 0x80 && c <= kEscapedByte + 0xFF) {
      out += char(c - kEscapedByte);
      ++i;
      continue;
    }
    AppendUtf8(out, NextWide(wide, i));
  }
  return out;
}

std::size_t WideLength(const WCHAR* text) {
  std::size_t n = 0;
  if (text)
    while (text[n]) ++n;
  return n;
}

std::size_t CopyText(std::string_view text, char* buffer, std::size_t size) {
  if (!buffer || size == 0) return 0;
  const std::size_t n = text.size() < size ? text.size() : size - 1;
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return n;
}

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

std::string FoldAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = FoldAscii(c);
  return out;
}

bool EqualNoCaseAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  return true;
}

}  // namespace Win

int MultiByteToWideChar(UINT, DWORD, const char* src, int srcLength, WCHAR* dst, int dstLength) {
  if (!src) return 0;
  const std::size_t n = srcLength < 0 ? std::strlen(src) + 1 : std::size_t(srcLength);
  const std::u16string wide = Win::AnsiToWide(std::string_view(src, n));
  if (dstLength == 0) return int(wide.size());
  if (!dst || std::size_t(dstLength) < wide.size()) return 0;
  std::memcpy(dst, wide.data(), wide.size() * sizeof(WCHAR));
  return int(wide.size());
}

int WideCharToMultiByte(UINT, DWORD, const WCHAR* src, int srcLength, char* dst, int dstLength,
                        const char*, BOOL* usedDefault) {
  if (usedDefault) *usedDefault = FALSE;
  if (!src) return 0;
  const std::size_t n = srcLength < 0 ? Win::WideLength(src) + 1 : std::size_t(srcLength);
  const std::string ansi = Win::WideToAnsi(std::u16string_view(src, n));
  if (dstLength == 0) return int(ansi.size());
  if (!dst || std::size_t(dstLength) < ansi.size()) return 0;
  std::memcpy(dst, ansi.data(), ansi.size());
  return int(ansi.size());
}
