// File-path helpers of the support library.
#pragma once

#include "platform/mfc/cstring.h"

namespace AuxUtil {

// The file-name part of `path`: what follows its last '\' or '/' (the whole
// path when it has neither). `out` may be the very string `path`. `flags` is
// reserved: pass 0. True when the name is not empty; a path that ends with a
// separator gives the empty name and false.
bool FilePath2FileName(const CString& path, CString& out, unsigned flags);

}  // namespace AuxUtil
