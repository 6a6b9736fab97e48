#include "platform/support/file_path.h"

bool AuxUtil::FilePath2FileName(const CString& path, CString& out, unsigned /*flags*/) {
  const int slash = path.ReverseFind('/');
  const int backslash = path.ReverseFind('\\');
  const int last = slash > backslash ? slash : backslash;
  CString name = path.Mid(last + 1);  // a copy first: `out` may be `path`
  out = name;
  return !out.IsEmpty();
}
