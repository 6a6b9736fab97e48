// A new folder under $TMPDIR (or /tmp) named <prefix>-XXXXXX, made on first
// use; the benchmark removes it when it ends.
#pragma once

#include <stdlib.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace Bench {

inline std::string MakeTempFolder(const char* prefix) {
  const char* base = getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + prefix + "-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return std::string(buffer.data());
}

}  // namespace Bench
