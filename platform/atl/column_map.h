// Column and parameter maps of a row class.
//
// A row class lists, inside its own definition, which of its members are
// bound to which column (by ordinal) and, optionally, to which parameter:
//
//   struct Layer {
//     char IdSample[41];
//     short nIndex;
//     DBSTATUS dwIdMaterialStatus;
//     char IdMaterial[41];
//     ...
//     BEGIN_ACCESSOR_MAP(Layer, 2)
//       BEGIN_ACCESSOR(0, false)
//         COLUMN_ENTRY_TYPE_SIZE(1, DBTYPE_STR, 41, IdSample)
//         COLUMN_ENTRY(2, nIndex)
//         COLUMN_ENTRY_STATUS(3, IdMaterial, dwIdMaterialStatus)
//       END_ACCESSOR()
//       BEGIN_ACCESSOR(1, false)
//         COLUMN_ENTRY_TYPE_SIZE(1, DBTYPE_STR, 41, IdSample)
//         COLUMN_ENTRY(2, nIndex)
//       END_ACCESSOR()
//     END_ACCESSOR_MAP()
//     BEGIN_PARAM_MAP(Layer)
//       SET_PARAM_TYPE(DBPARAMIO_INPUT)
//       COLUMN_ENTRY(1, IdSample)
//       COLUMN_ENTRY(2, nIndex)
//     END_PARAM_MAP()
//     DEFINE_COMMAND(Layer, "SELECT * FROM Layer")
//   };
//
// The maps expand into static member functions that report each entry, with
// the absolute addresses of its value, length and status members in the row
// object being bound, to a collector (ATL::_BindCollector). Addresses are taken
// on the actual object, never computed with offsetof, so a map may name
// members of members (COLUMN_ENTRY(12, m_Shot.Id) in a row made of several
// table rows) and works in classes of any layout.
//
// A class derived from a row class inherits its maps; when it declares its
// own BEGIN_PARAM_MAP, that parameter map replaces the base's while the
// inherited column map stays in force.
//
// In a map, `data`, `length` and `status` are member names (or member paths)
// of the row class; the length member is a ULONG and the status member a
// DBSTATUS.
#pragma once

#include <string>
#include <type_traits>

#include "platform/atl/bind_collector.h"

// ---------------------------------------------------------------------------
// Column maps

#define BEGIN_ACCESSOR_MAP(x, num)                                              \
 public:                                                                         \
  static constexpr int _GetNumAccessorsDeclared() { return (num); }             \
  static void _GetBindEntries(::ATL::_BindCollector& _atlCollector, x* _atlRow) { \
    (void)_atlRow;                                                               \
    _atlCollector.BeginMap(_GetNumAccessorsDeclared());

#define BEGIN_ACCESSOR(num, bAuto) _atlCollector.BeginAccessor((num), (bAuto));

#define END_ACCESSOR() _atlCollector.EndAccessor();

#define END_ACCESSOR_MAP() \
  _atlCollector.EndMap();  \
  }

// One accessor, automatic: every move fetches all the columns of the map.
#define BEGIN_COLUMN_MAP(x) \
  BEGIN_ACCESSOR_MAP(x, 1)  \
  BEGIN_ACCESSOR(0, true)

#define END_COLUMN_MAP() \
  END_ACCESSOR()         \
  END_ACCESSOR_MAP()

// ---------------------------------------------------------------------------
// Parameter maps. The entries are the column entries below; their ordinals
// are parameter ordinals. SET_PARAM_TYPE applies to the entries after it.

#define BEGIN_PARAM_MAP(x)                                                       \
 public:                                                                          \
  static void _GetParamEntries(::ATL::_BindCollector& _atlCollector, x* _atlRow) { \
    (void)_atlRow;                                                                \
    _atlCollector.BeginParams();

#define SET_PARAM_TYPE(type) _atlCollector.SetParamType(type);

#define END_PARAM_MAP() \
  _atlCollector.EndMap(); \
  }

// ---------------------------------------------------------------------------
// Entries

// The OLE DB type and size are those of the member's C++ type
// (ATL::_OleDbType): char[n] is DBTYPE_STR of n bytes, short DBTYPE_I2,
// LONG DBTYPE_I4, double DBTYPE_R8 and so on.
#define COLUMN_ENTRY(nOrdinal, data)                                                        \
  _atlCollector.Add((nOrdinal), ::ATL::_OleDbTypeOf(&_atlRow->data), sizeof(_atlRow->data), \
                    0, 0, &_atlRow->data, nullptr, nullptr);

#define COLUMN_ENTRY_TYPE(nOrdinal, wType, data) \
  _atlCollector.Add((nOrdinal), (wType), sizeof(_atlRow->data), 0, 0, &_atlRow->data, nullptr, nullptr);

#define COLUMN_ENTRY_TYPE_SIZE(nOrdinal, wType, nLength, data) \
  _atlCollector.Add((nOrdinal), (wType), (nLength), 0, 0, &_atlRow->data, nullptr, nullptr);

#define COLUMN_ENTRY_TYPE_STATUS(nOrdinal, wType, data, status)                                    \
  _atlCollector.Add((nOrdinal), (wType), sizeof(_atlRow->data), 0, 0, &_atlRow->data, nullptr, \
                    &_atlRow->status);

#define COLUMN_ENTRY_TYPE_SIZE_STATUS(nOrdinal, wType, nLength, data, status)               \
  _atlCollector.Add((nOrdinal), (wType), (nLength), 0, 0, &_atlRow->data, nullptr, &_atlRow->status);

#define COLUMN_ENTRY_STATUS(nOrdinal, data, status)                                         \
  _atlCollector.Add((nOrdinal), ::ATL::_OleDbTypeOf(&_atlRow->data), sizeof(_atlRow->data), \
                    0, 0, &_atlRow->data, nullptr, &_atlRow->status);

#define COLUMN_ENTRY_LENGTH(nOrdinal, data, length)                                         \
  _atlCollector.Add((nOrdinal), ::ATL::_OleDbTypeOf(&_atlRow->data), sizeof(_atlRow->data), \
                    0, 0, &_atlRow->data, &_atlRow->length, nullptr);

#define COLUMN_ENTRY_LENGTH_STATUS(nOrdinal, data, length, status)                          \
  _atlCollector.Add((nOrdinal), ::ATL::_OleDbTypeOf(&_atlRow->data), sizeof(_atlRow->data), \
                    0, 0, &_atlRow->data, &_atlRow->length, &_atlRow->status);

#define COLUMN_ENTRY_EX(nOrdinal, wType, nLength, nPrecision, nScale, data, length, status) \
  _atlCollector.Add((nOrdinal), (wType), (nLength), (nPrecision), (nScale), &_atlRow->data,  \
                    &_atlRow->length, &_atlRow->status);

// A column read or written through a storage object: `data` is an interface
// pointer (ISequentialStream* for the image columns), `iid` the interface the
// object is asked for and `flags` its STGM_ mode.
#define BLOB_ENTRY(nOrdinal, iid, flags, data) \
  _atlCollector.AddObject((nOrdinal), (iid), (flags), sizeof(_atlRow->data), &_atlRow->data, nullptr, nullptr);

#define BLOB_ENTRY_STATUS(nOrdinal, iid, flags, data, status)                                   \
  _atlCollector.AddObject((nOrdinal), (iid), (flags), sizeof(_atlRow->data), &_atlRow->data, nullptr, \
                          &_atlRow->status);

#define BLOB_ENTRY_LENGTH(nOrdinal, iid, flags, data, length)                                   \
  _atlCollector.AddObject((nOrdinal), (iid), (flags), sizeof(_atlRow->data), &_atlRow->data,     \
                          &_atlRow->length, nullptr);

#define BLOB_ENTRY_LENGTH_STATUS(nOrdinal, iid, flags, data, length, status)                    \
  _atlCollector.AddObject((nOrdinal), (iid), (flags), sizeof(_atlRow->data), &_atlRow->data,     \
                          &_atlRow->length, &_atlRow->status);

// ---------------------------------------------------------------------------
// The command a row class is opened with when a command is opened without a
// text. The text may be 8-bit (ANSI code page) or wide.

#define DEFINE_COMMAND(x, szCommand)                                                      \
 public:                                                                                  \
  static HRESULT GetDefaultCommand(LPCWSTR* ppszCommand) {                               \
    static const std::u16string _atlCommandText = ::ATL::_CommandTextToWide(szCommand);  \
    *ppszCommand = _atlCommandText.c_str();                                               \
    return S_OK;                                                                          \
  }
