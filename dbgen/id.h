// Identifiers of records and databases.
//
// CID is the identifier with which the library names a record or a
// database: a CAuxUUID (platform/support/aux_uuid.h) with no data of its
// own, whose text form (at most 40 characters; buffers hold 41 bytes) is
// what every Id column stores. Unlike a default-built CAuxUUID, which is a
// new identifier, a default-built CID is the unknown identifier (the one of
// the empty text): that is how a closed accessor's database identifier reads.
//
// Both classes are serializable under the names "CID" and "CIID_Database"
// (schema 0) and are entered in the library's class list when it is loaded.
// Their archive form is that of CAuxUUID, nothing more. Registry values hold
// the text form.
#pragma once

#include "dbgen/export.h"
#include "dbgen/holders.h"
#include "platform/mfc/carchive.h"
#include "platform/support/aux_uuid.h"
#include "platform/win/guid.h"
#include "platform/win/types.h"

namespace DbGen {

class PYXDB_EXPORT CID : public CAuxUUID {
  DECLARE_DYNCREATE(CID)

 public:
  CID();                  // the unknown identifier
  CID(const char* text);  // from the text form ("" or unparsable: unknown)
  CID(const CID& other);
  CID(const CAuxUUID& other);
  ~CID() override;
  CID& operator=(const CID& other);

  // Comparisons, order, text forms, Get(char*), Get(GUID&), IsUnknown,
  // SetUnknown and Serialize are CAuxUUID's.

  // Makes this a new identifier; returns the object.
  CID& CreateNew();

  CAuxUUID& GetBase() { return *this; }
  const CAuxUUID& GetBase() const { return *this; }

  // Stores the text form as the string value `valueName` of the key
  // `keyPath` under the root key `root`. Failures are not reported.
  void WriteToRegistry(const char* keyPath, const char* valueName, HKEY root) const;
  // Reads that value back. False, with the identifier unchanged, when the
  // key cannot be opened or the value is missing or empty; otherwise the
  // identifier becomes the one the text names (unknown when it names none).
  bool ReadFromRegistry(const char* keyPath, const char* valueName, HKEY root);

 protected:
  operator const char*() const { return GetString(); }
};

// The identifier of one open database: the key of its version row with the
// highest version number.
class PYXDB_EXPORT CIID_Database : public CID {
  DECLARE_DYNCREATE(CIID_Database)

 public:
  CIID_Database();  // the unknown identifier
  CIID_Database(const CIID_Database& other);
  CIID_Database(const CAuxUUID& other);
  ~CIID_Database() override;
  CIID_Database& operator=(const CIID_Database& other);
};

// Read one object of the class or of a class derived from it, with the
// library's module state current (an unknown or unrelated class raises
// CArchiveException badClass). The caller owns the object; NULL for the
// null object.
PYXDB_EXPORT CArchive& operator>>(CArchive& ar, CID*& object);
PYXDB_EXPORT CArchive& operator>>(CArchive& ar, CIID_Database*& object);

}  // namespace DbGen

// Equal identifiers hash equally (the hash of CAuxUUID).
PYXDB_EXPORT UINT HashKey(const DbGen::CID& id);
PYXDB_EXPORT UINT HashKey(DbGen::CID& id);
PYXDB_EXPORT UINT HashKey(const DbGen::CIID_Database& id);
PYXDB_EXPORT UINT HashKey(DbGen::CIID_Database& id);

DECLARE_POH_FUNCTIONS(DbGen::CID)
DECLARE_POH_FUNCTIONS(DbGen::CIID_Database)
