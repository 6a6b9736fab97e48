// CDBPropSet: one OLE DB property set that owns its properties.
//
// It is a DBPROPSET (so &set, or an array of sets, goes wherever a DBPROPSET*
// is expected) whose rgProperties array and the BSTRs inside it belong to the
// object: they are freed by the destructor and copied by the copy operations.
#pragma once

#include "platform/oledb/oledb.h"
#include "platform/win/guid.h"
#include "platform/win/oleauto.h"
#include "platform/win/types.h"

namespace ATL {

class CDBPropSet : public DBPROPSET {
 public:
  CDBPropSet();
  explicit CDBPropSet(const GUID& guid);
  CDBPropSet(const CDBPropSet& other);
  CDBPropSet& operator=(const CDBPropSet& other);
  ~CDBPropSet();

  void SetGUID(const GUID& guid) { guidPropertySet = guid; }

  // Each adds one property with the column id DB_NULLID and returns false
  // when no memory could be had (the set is then unchanged). Text comes as
  // 8-bit text of the ANSI code page or as wide text; a NULL text gives a
  // NULL BSTR.
  bool AddProperty(DWORD dwPropertyID, const VARIANT& value,
                   DBPROPOPTIONS propOptions = DBPROPOPTIONS_REQUIRED);
  bool AddProperty(DWORD dwPropertyID, bool value,
                   DBPROPOPTIONS propOptions = DBPROPOPTIONS_REQUIRED);
  bool AddProperty(DWORD dwPropertyID, short value,
                   DBPROPOPTIONS propOptions = DBPROPOPTIONS_REQUIRED);
  bool AddProperty(DWORD dwPropertyID, LONG value,
                   DBPROPOPTIONS propOptions = DBPROPOPTIONS_REQUIRED);
  // A native long is 64 bits here; it is stored as the 32-bit LONG it stands for.
  bool AddProperty(DWORD dwPropertyID, long value,
                   DBPROPOPTIONS propOptions = DBPROPOPTIONS_REQUIRED) {
    return AddProperty(dwPropertyID, LONG(value), propOptions);
  }
  bool AddProperty(DWORD dwPropertyID, const char* value,
                   DBPROPOPTIONS propOptions = DBPROPOPTIONS_REQUIRED);
  bool AddProperty(DWORD dwPropertyID, const WCHAR* value,
                   DBPROPOPTIONS propOptions = DBPROPOPTIONS_REQUIRED);

  // Frees every property; the GUID stays.
  void RemoveAll();

 private:
  // Appends a property that takes over `value` (not copied). On failure the
  // value is cleared and false returned.
  bool Append(DWORD dwPropertyID, VARIANT& value, DBPROPOPTIONS propOptions);
  void CopyFrom(const CDBPropSet& other);
};

static_assert(sizeof(CDBPropSet) == sizeof(DBPROPSET), "an array of sets must be an array of DBPROPSET");

}  // namespace ATL
