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

// File names, and the initialization strings that carry them. Their 8-bit
// form is what the file system gets, byte for byte: UTF-8 on Linux, or
// whatever bytes the host or its user gave. FileNameToWide reads it as UTF-8
// and carries each byte that is not part of a UTF-8 character as U+DC80 +
// (byte - 0x80), a code unit that valid UTF-16 text never holds alone;
// WideToFileName writes those back as the bytes they came from and every
// other character as UTF-8. So any byte string survives the trip to wide
// text and back, and text that is really wide (a prompt's answer) reaches
// the file system as UTF-8. Record text and archives stay Windows-1252
// (AnsiToWide, WideToAnsi).
std::u16string FileNameToWide(std::string_view name);
std::string WideToFileName(std::u16string_view wide);

// Length of a NUL-terminated wide string.
std::size_t WideLength(const WCHAR* text);

// Copies `text` with a NUL into `buffer` of `size` bytes, cut to size - 1
// bytes when it does not fit: the form in which the C-style calls hand text
// out. Returns the bytes copied without the NUL; 0, with nothing written,
// for a NULL buffer or a size of 0.
std::size_t CopyText(std::string_view text, char* buffer, std::size_t size);

// Case folding of the ASCII letters alone, as names compare where only A-Z
// and a-z are letters (SQL names, registry keys); every other byte is kept.
char FoldAscii(char c);
std::string FoldAscii(std::string_view text);
bool EqualNoCaseAscii(std::string_view a, std::string_view b);

}  // namespace Win

#define CP_ACP 0u

// The Windows conversion calls, for code that is written against them. Only
// CP_ACP (Windows-1252) is known. A length of -1 means "up to and including
// the NUL". With a zero output size they return the size needed.
int MultiByteToWideChar(UINT codePage, DWORD flags, const char* src, int srcLength, WCHAR* dst,
                        int dstLength);
int WideCharToMultiByte(UINT codePage, DWORD flags, const WCHAR* src, int srcLength, char* dst,
                        int dstLength, const char* defaultChar, BOOL* usedDefault);
