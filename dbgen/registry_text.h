// The registry form of the library's objects that live there as one text
// (identifiers, open parameters): a string value of a key under a root key.
// Used inside the library only.
#pragma once

#include <string>

#include "platform/win/types.h"

namespace DbGen {

// Stores `text` as the string value `valueName` of `keyPath` under `root`,
// creating the key when it is missing. Failures are not reported.
void WriteRegistryText(HKEY root, const char* keyPath, const char* valueName, const char* text);

// The string value `valueName` of `keyPath` under `root` into `text`. False,
// with `text` unchanged, when the key cannot be opened or the value is
// missing or empty.
bool ReadRegistryText(HKEY root, const char* keyPath, const char* valueName, std::string& text);

}  // namespace DbGen
