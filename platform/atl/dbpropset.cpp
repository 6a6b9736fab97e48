#include "platform/atl/dbpropset.h"

#include <string>

#include "platform/win/com.h"
#include "platform/win/text.h"

namespace ATL {

CDBPropSet::CDBPropSet() : CDBPropSet(GUID_NULL) {}

CDBPropSet::CDBPropSet(const GUID& guid) : DBPROPSET() {
  rgProperties = nullptr;
  cProperties = 0;
  guidPropertySet = guid;
}

CDBPropSet::CDBPropSet(const CDBPropSet& other) : CDBPropSet(other.guidPropertySet) {
  CopyFrom(other);
}

CDBPropSet& CDBPropSet::operator=(const CDBPropSet& other) {
  if (this != &other) {
    RemoveAll();
    guidPropertySet = other.guidPropertySet;
    CopyFrom(other);
  }
  return *this;
}

CDBPropSet::~CDBPropSet() { RemoveAll(); }

void CDBPropSet::RemoveAll() {
  for (ULONG i = 0; i < cProperties; ++i) VariantClear(&rgProperties[i].vValue);
  CoTaskMemFree(rgProperties);
  rgProperties = nullptr;
  cProperties = 0;
}

void CDBPropSet::CopyFrom(const CDBPropSet& other) {
  // A property whose value cannot be copied (no memory) is left out rather
  // than half copied.
  for (ULONG i = 0; i < other.cProperties; ++i) {
    const DBPROP& source = other.rgProperties[i];
    VARIANT value;
    VariantInit(&value);
    if (VariantCopy(&value, &source.vValue) != S_OK) continue;
    if (Append(source.dwPropertyID, value, source.dwOptions)) {
      DBPROP& copy = rgProperties[cProperties - 1];
      copy.dwStatus = source.dwStatus;
      copy.colid = source.colid;
    }
  }
}

bool CDBPropSet::Append(DWORD dwPropertyID, VARIANT& value, DBPROPOPTIONS propOptions) {
  // The array grows four properties at a time (its room follows from the
  // count), so the usual set of a few properties costs one allocation.
  constexpr ULONG kStep = 4;
  if (cProperties % kStep == 0) {
    void* grown = CoTaskMemRealloc(rgProperties, sizeof(DBPROP) * (std::size_t(cProperties) + kStep));
    if (!grown) {
      VariantClear(&value);
      return false;
    }
    rgProperties = static_cast<DBPROP*>(grown);
  }
  DBPROP& prop = rgProperties[cProperties];
  prop.dwPropertyID = dwPropertyID;
  prop.dwOptions = propOptions;
  prop.dwStatus = DBPROPSTATUS_OK;
  prop.colid = DB_NULLID;
  prop.vValue = value;  // the set now owns what the variant held
  ++cProperties;
  return true;
}

bool CDBPropSet::AddProperty(DWORD dwPropertyID, const VARIANT& value, DBPROPOPTIONS propOptions) {
  VARIANT copy;
  VariantInit(&copy);
  if (VariantCopy(&copy, &value) != S_OK) return false;
  return Append(dwPropertyID, copy, propOptions);
}

namespace {

// A variant of type vt holding a number in its member `member`.
template <class T>
VARIANT Number(VARTYPE vt, T VARIANT::*member, T value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = vt;
  v.*member = value;
  return v;
}

}  // namespace

bool CDBPropSet::AddProperty(DWORD dwPropertyID, bool value, DBPROPOPTIONS propOptions) {
  VARIANT v = Number(VT_BOOL, &VARIANT::boolVal, VARIANT_BOOL(value ? VARIANT_TRUE : VARIANT_FALSE));
  return Append(dwPropertyID, v, propOptions);
}

bool CDBPropSet::AddProperty(DWORD dwPropertyID, short value, DBPROPOPTIONS propOptions) {
  VARIANT v = Number(VT_I2, &VARIANT::iVal, SHORT(value));
  return Append(dwPropertyID, v, propOptions);
}

bool CDBPropSet::AddProperty(DWORD dwPropertyID, LONG value, DBPROPOPTIONS propOptions) {
  VARIANT v = Number(VT_I4, &VARIANT::lVal, value);
  return Append(dwPropertyID, v, propOptions);
}

bool CDBPropSet::AddProperty(DWORD dwPropertyID, const WCHAR* value, DBPROPOPTIONS propOptions) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = nullptr;
  if (value) {
    v.bstrVal = SysAllocString(value);
    if (!v.bstrVal) return false;
  }
  return Append(dwPropertyID, v, propOptions);
}

bool CDBPropSet::AddProperty(DWORD dwPropertyID, const char* value, DBPROPOPTIONS propOptions) {
  if (!value) return AddProperty(dwPropertyID, static_cast<const WCHAR*>(nullptr), propOptions);
  const std::u16string wide = Win::AnsiToWide(value);
  return AddProperty(dwPropertyID, wide.c_str(), propOptions);
}

}  // namespace ATL
