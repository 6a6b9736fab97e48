// Text conversion between the three encodings in play:
//   8-bit  - the "ANSI code page", Windows-1252 (the degree sign is 0xB0);
//   wide   - UTF-16 (WCHAR), as OLE DB and BSTR carry it;
//   UTF-8  - how database files store text.
// Characters that the target cannot hold become '?'. Malformed input never
// reads outside the given range.
#pragma once

#include <string>
#include <string_view>

#include "platform/win/types.h"

namespace Win {

std::u16string AnsiToWide(std::string_view ansi);
std::string WideToAnsi(std::u16string_view wide);
std::string WideToUtf8(std::u16string_view wide);
std::u16string Utf8ToWide(std::string_view utf8);
std::string AnsiToUtf8(std::string_view ansi);
std::string Utf8ToAnsi(std::string_view utf8);

// Length of a NUL-terminated wide string.
std::size_t WideLength(const WCHAR* text);

}  // namespace Win

#define CP_ACP 0u

// The Windows conversion calls, for code that is written against them. Only
// CP_ACP (Windows-1252) is known. A length of -1 means "up to and including
// the NUL". With a zero output size they return the size needed.
int MultiByteToWideChar(UINT codePage, DWORD flags, const char* src, int srcLength, WCHAR* dst,
                        int dstLength);
int WideCharToMultiByte(UINT codePage, DWORD flags, const WCHAR* src, int srcLength, char* dst,
                        int dstLength, const char* defaultChar, BOOL* usedDefault);
