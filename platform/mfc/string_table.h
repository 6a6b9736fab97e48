// String tables: how a module carries its texts (id -> 8-bit text).
//
// A module (the system library, a language resource library, a host)
// defines its table once, in one source file, and exports it with
// AFX_STRING_TABLE:
//
//   #include "platform/mfc/string_table.h"
//   static const AFX_STRING_ENTRY kStrings[] = {
//       {8000, "First text"},
//       {8001, "Second text"},
//   };
//   AFX_STRING_TABLE(kStrings)
//
// The macro defines the exported C function AfxModuleStringTable (name in
// AFX_STRING_TABLE_SYMBOL), which returns the first entry and writes the
// number of entries. This header needs nothing else: a resource-only
// library includes it and links against no library of the framework.
//
// CString::LoadString, AfxLoadString and AfxMessageBox(UINT) look an id up
// in the module whose handle is the current resource handle (cwinapp.h):
// the function is found with dlsym on that handle and used only when it
// belongs to that very module (a module without a table of its own does
// not borrow the table of a library it links against). An executable is
// searched only when it exports its dynamic symbols (CMake ENABLE_EXPORTS,
// -rdynamic). Texts are Windows-1252; when an id appears twice, the first
// entry counts. Ids from 0xF000 up are the framework's own texts, used when
// the module does not have them.
#pragma once

#include "platform/win/types.h"

struct AFX_STRING_ENTRY {
  UINT id;
  const char* text;
};

#define AFX_STRING_TABLE_SYMBOL "AfxModuleStringTable"

extern "C" {
typedef const AFX_STRING_ENTRY* (*AFX_STRING_TABLE_PROC)(UINT* count);
}

#define AFX_STRING_TABLE(entries)                                                        \
  extern "C" __attribute__((visibility("default"), used)) const AFX_STRING_ENTRY*        \
  AfxModuleStringTable(UINT* count) {                                                    \
    if (count) *count = UINT(sizeof(entries) / sizeof((entries)[0]));                   \
    return (entries);                                                                    \
  }
