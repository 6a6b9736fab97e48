// OLE DB types and constants: data types, binding status values, property
// sets and their identifiers, transaction and prompt constants.
//
// The counting types follow the 32-bit data model (DBLENGTH and DBORDINAL are
// ULONG), so a row buffer's length member, a ULONG, is what a binding points
// at on every build.
#pragma once

#include "platform/oledb/oledberr.h"
#include "platform/win/guid.h"
#include "platform/win/hresult.h"
#include "platform/win/oleauto.h"
#include "platform/win/types.h"
#include "platform/win/unknown.h"

// ---------------------------------------------------------------------------
// Basic counting types

using DBLENGTH = ULONG;
using DBORDINAL = ULONG;
using DBCOUNTITEM = ULONG;
using DBROWCOUNT = LONG;
using DBBYTEOFFSET = ULONG;
using HROW = ULONG_PTR;
using HACCESSOR = ULONG_PTR;
using HCHAPTER = ULONG_PTR;

#define DB_NULL_HROW ((HROW)0)
#define DB_NULL_HACCESSOR ((HACCESSOR)0)
#define DB_NULL_HCHAPTER ((HCHAPTER)0)

// ---------------------------------------------------------------------------
// Data types

using DBTYPE = WORD;

enum DBTYPEENUM : DBTYPE {
  DBTYPE_EMPTY = 0,
  DBTYPE_NULL = 1,
  DBTYPE_I2 = 2,
  DBTYPE_I4 = 3,
  DBTYPE_R4 = 4,
  DBTYPE_R8 = 5,
  DBTYPE_CY = 6,
  DBTYPE_DATE = 7,
  DBTYPE_BSTR = 8,
  DBTYPE_IDISPATCH = 9,
  DBTYPE_ERROR = 10,
  DBTYPE_BOOL = 11,  // VARIANT_BOOL: VARIANT_TRUE (-1) or VARIANT_FALSE (0)
  DBTYPE_VARIANT = 12,
  DBTYPE_IUNKNOWN = 13,
  DBTYPE_DECIMAL = 14,
  DBTYPE_I1 = 16,
  DBTYPE_UI1 = 17,
  DBTYPE_UI2 = 18,
  DBTYPE_UI4 = 19,
  DBTYPE_I8 = 20,
  DBTYPE_UI8 = 21,
  DBTYPE_GUID = 72,
  DBTYPE_BYTES = 128,
  DBTYPE_STR = 129,   // 8-bit text of the ANSI code page, NUL-terminated
  DBTYPE_WSTR = 130,  // UTF-16 text, NUL-terminated
  DBTYPE_NUMERIC = 131,
  DBTYPE_UDT = 132,
  DBTYPE_DBDATE = 133,
  DBTYPE_DBTIME = 134,
  DBTYPE_DBTIMESTAMP = 135,
};

// Modifiers that may be combined with a type.
#define DBTYPE_VECTOR ((DBTYPE)0x1000)
#define DBTYPE_ARRAY ((DBTYPE)0x2000)
#define DBTYPE_BYREF ((DBTYPE)0x4000)
#define DBTYPE_RESERVED ((DBTYPE)0x8000)

// ---------------------------------------------------------------------------
// Status of one bound value

using DBSTATUS = DWORD;

enum DBSTATUSENUM : DBSTATUS {
  DBSTATUS_S_OK = 0,
  DBSTATUS_E_BADACCESSOR = 1,
  DBSTATUS_E_CANTCONVERTVALUE = 2,
  DBSTATUS_S_ISNULL = 3,
  DBSTATUS_S_TRUNCATED = 4,
  DBSTATUS_E_SIGNMISMATCH = 5,
  DBSTATUS_E_DATAOVERFLOW = 6,
  DBSTATUS_E_CANTCREATE = 7,
  DBSTATUS_E_UNAVAILABLE = 8,
  DBSTATUS_E_PERMISSIONDENIED = 9,
  DBSTATUS_E_INTEGRITYVIOLATION = 10,
  DBSTATUS_E_SCHEMAVIOLATION = 11,
  DBSTATUS_E_BADSTATUS = 12,
  DBSTATUS_S_DEFAULT = 13,
  DBSTATUS_S_IGNORE = 15,
};

// ---------------------------------------------------------------------------
// Bindings

using DBPARAMIO = DWORD;
enum DBPARAMIOENUM : DBPARAMIO {
  DBPARAMIO_NOTPARAM = 0,
  DBPARAMIO_INPUT = 1,
  DBPARAMIO_OUTPUT = 2,
};

using DBPART = DWORD;
enum DBPARTENUM : DBPART {
  DBPART_INVALID = 0,
  DBPART_VALUE = 1,
  DBPART_LENGTH = 2,
  DBPART_STATUS = 4,
};

// How a column is reached through a storage object (DBTYPE_IUNKNOWN).
struct DBOBJECT {
  DWORD dwFlags;  // STGM_ mode
  IID iid;        // interface asked for: IID_ISequentialStream
};

// ---------------------------------------------------------------------------
// Column and property identifiers

using DBKIND = DWORD;
enum DBKINDENUM : DBKIND {
  DBKIND_GUID_NAME = 0,
  DBKIND_GUID_PROPID = 1,
  DBKIND_NAME = 2,
  DBKIND_PGUID_NAME = 3,
  DBKIND_PGUID_PROPID = 4,
  DBKIND_PROPID = 5,
  DBKIND_GUID = 6,
};

struct DBID {
  union {
    GUID guid;
    GUID* pguid;
  } uGuid;
  DBKIND eKind;
  union {
    LPOLESTR pwszName;
    ULONG ulPropid;
  } uName;
};

inline constexpr DBID DB_NULLID = {{{0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}}}, DBKIND_GUID_PROPID, {nullptr}};

// ---------------------------------------------------------------------------
// Properties

using DBPROPID = DWORD;
using DBPROPOPTIONS = DWORD;
using DBPROPSTATUS = DWORD;

enum DBPROPOPTIONSENUM : DBPROPOPTIONS {
  DBPROPOPTIONS_REQUIRED = 0,
  DBPROPOPTIONS_SETIFCHEAP = 1,
  DBPROPOPTIONS_OPTIONAL = 1,
};

enum DBPROPSTATUSENUM : DBPROPSTATUS {
  DBPROPSTATUS_OK = 0,
  DBPROPSTATUS_NOTSUPPORTED = 1,
  DBPROPSTATUS_BADVALUE = 2,
  DBPROPSTATUS_BADOPTION = 3,
  DBPROPSTATUS_BADCOLUMN = 4,
  DBPROPSTATUS_NOTALLSETTABLE = 5,
  DBPROPSTATUS_NOTSETTABLE = 6,
  DBPROPSTATUS_NOTSET = 7,
  DBPROPSTATUS_CONFLICTING = 8,
  DBPROPSTATUS_NOTAVAILABLE = 9,
};

struct DBPROP {
  DBPROPID dwPropertyID;
  DBPROPOPTIONS dwOptions;
  DBPROPSTATUS dwStatus;  // written by the provider
  DBID colid;
  VARIANT vValue;
};

struct DBPROPSET {
  DBPROP* rgProperties;
  ULONG cProperties;
  GUID guidPropertySet;
};

// Property sets.
inline constexpr GUID DBPROPSET_DBINIT = {
    0xC8B522BC, 0x5CF3, 0x11CE, {0xAD, 0xE5, 0x00, 0xAA, 0x00, 0x44, 0x77, 0x3D}};
inline constexpr GUID DBPROPSET_ROWSET = {
    0xC8B522BE, 0x5CF3, 0x11CE, {0xAD, 0xE5, 0x00, 0xAA, 0x00, 0x44, 0x77, 0x3D}};

// Command dialects. Both name the one SQL dialect the provider speaks.
inline constexpr GUID DBGUID_DEFAULT = {
    0xC8B521FB, 0x5CF3, 0x11CE, {0xAD, 0xE5, 0x00, 0xAA, 0x00, 0x44, 0x77, 0x3D}};
inline constexpr GUID DBGUID_SQL = {
    0xC8B521FA, 0x5CF3, 0x11CE, {0xAD, 0xE5, 0x00, 0xAA, 0x00, 0x44, 0x77, 0x3D}};

// DBPROPSET_DBINIT: authentication and initialization.
#define DBPROP_AUTH_CACHE_AUTHINFO 0x05u
#define DBPROP_AUTH_ENCRYPT_PASSWORD 0x06u
#define DBPROP_AUTH_INTEGRATED 0x07u
#define DBPROP_AUTH_MASK_PASSWORD 0x08u
#define DBPROP_AUTH_PASSWORD 0x09u
#define DBPROP_AUTH_PERSIST_ENCRYPTED 0x0Au
#define DBPROP_AUTH_PERSIST_SENSITIVE_AUTHINFO 0x0Bu
#define DBPROP_AUTH_USERID 0x0Cu
#define DBPROP_INIT_DATASOURCE 0x3Bu
#define DBPROP_INIT_HWND 0x3Cu
#define DBPROP_INIT_IMPERSONATION_LEVEL 0x3Du
#define DBPROP_INIT_LOCATION 0x3Eu
#define DBPROP_INIT_MODE 0x3Fu
#define DBPROP_INIT_PROMPT 0x40u
#define DBPROP_INIT_PROTECTION_LEVEL 0x41u
#define DBPROP_INIT_TIMEOUT 0x42u
#define DBPROP_INIT_PROVIDERSTRING 0xA0u
#define DBPROP_INIT_LCID 0xBAu
#define DBPROP_INIT_CATALOG 0xE9u
#define DBPROP_INIT_OLEDBSERVICES 0xF8u

// DBPROPSET_ROWSET.
#define DBPROP_DELAYSTORAGEOBJECTS 0x2Bu
#define DBPROP_UPDATABILITY 0x75u
#define DBPROP_IRowset 0x7Eu
#define DBPROP_IRowsetChange 0x7Fu
#define DBPROP_IRowsetUpdate 0x83u
#define DBPROP_LOCKMODE 0xECu

// Values of DBPROP_INIT_MODE (DB_MODE_SHARE_DENY_NONE is "share deny none").
#define DB_MODE_READ 0x01
#define DB_MODE_WRITE 0x02
#define DB_MODE_READWRITE 0x03
#define DB_MODE_SHARE_DENY_READ 0x04
#define DB_MODE_SHARE_DENY_WRITE 0x08
#define DB_MODE_SHARE_EXCLUSIVE 0x0C
#define DB_MODE_SHARE_DENY_NONE 0x10

// Values of DBPROP_INIT_PROMPT.
#define DBPROMPT_PROMPT 0x01
#define DBPROMPT_COMPLETE 0x02
#define DBPROMPT_COMPLETEREQUIRED 0x03
#define DBPROMPT_NOPROMPT 0x04

// Values of DBPROP_UPDATABILITY.
#define DBPROPVAL_UP_CHANGE 0x01
#define DBPROPVAL_UP_DELETE 0x02
#define DBPROPVAL_UP_INSERT 0x04

// Values of DBPROP_LOCKMODE.
#define DBPROPVAL_LM_NONE 0x01
#define DBPROPVAL_LM_SINGLEROW 0x02

// ---------------------------------------------------------------------------
// Local transactions

using ISOLEVEL = LONG;
#define ISOLATIONLEVEL_UNSPECIFIED ((ISOLEVEL)0xFFFFFFFF)
#define ISOLATIONLEVEL_CHAOS ((ISOLEVEL)0x00000010)
#define ISOLATIONLEVEL_READUNCOMMITTED ((ISOLEVEL)0x00000100)
#define ISOLATIONLEVEL_BROWSE ISOLATIONLEVEL_READUNCOMMITTED
#define ISOLATIONLEVEL_READCOMMITTED ((ISOLEVEL)0x00001000)
#define ISOLATIONLEVEL_CURSORSTABILITY ISOLATIONLEVEL_READCOMMITTED
#define ISOLATIONLEVEL_REPEATABLEREAD ((ISOLEVEL)0x00010000)
#define ISOLATIONLEVEL_SERIALIZABLE ((ISOLEVEL)0x00100000)
#define ISOLATIONLEVEL_ISOLATED ISOLATIONLEVEL_SERIALIZABLE

// Commit flags (grfTC).
#define XACTTC_NONE 0x0
#define XACTTC_SYNC_PHASEONE 0x1
#define XACTTC_SYNC_PHASETWO 0x2
#define XACTTC_SYNC 0x2
#define XACTTC_ASYNC_PHASEONE 0x4
#define XACTTC_ASYNC 0x4

// The reason of an abort.
struct BOID {
  BYTE rgb[16];
};

// ---------------------------------------------------------------------------
// The Data Link prompt

using DBPROMPTOPTIONS = DWORD;
#define DBPROMPTOPTIONS_NONE 0x00
#define DBPROMPTOPTIONS_WIZARDSHEET 0x01
#define DBPROMPTOPTIONS_PROPERTYSHEET 0x02
#define DBPROMPTOPTIONS_BROWSEONLY 0x08
#define DBPROMPTOPTIONS_DISABLE_PROVIDER_SELECTION 0x10

