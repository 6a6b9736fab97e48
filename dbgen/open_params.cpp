#include "dbgen/open_params.h"

#include <string>

#include "dbgen/module_state.h"
#include "dbgen/registry_text.h"
#include "platform/mfc/cwinapp.h"
#include "platform/support/file_path.h"

namespace DbGen {

// Without IMPLEMENT_SERIAL's archive reader, which would not switch to the
// library's module state (see operator>> below).
AFX_IMPLEMENT_SERIAL_CLASS(CI_DbOpenParams, CObject, 0)

CI_DbOpenParams::CI_DbOpenParams() = default;
CI_DbOpenParams::CI_DbOpenParams(const CI_DbOpenParams& other) : CObject() { Copy(other); }
CI_DbOpenParams::~CI_DbOpenParams() = default;

CI_DbOpenParams& CI_DbOpenParams::operator=(const CI_DbOpenParams& other) {
  Copy(other);
  return *this;
}

void CI_DbOpenParams::Copy(const CI_DbOpenParams& other) { m_strInitString = other.m_strInitString; }

bool CI_DbOpenParams::operator==(const CI_DbOpenParams& other) const {
  return m_strInitString.Compare(other.m_strInitString) == 0;
}

void CI_DbOpenParams::Empty() { m_strInitString.Empty(); }

bool CI_DbOpenParams::IsEmpty() const { return m_strInitString.IsEmpty(); }

void CI_DbOpenParams::Serialize(CArchive& ar) {
  if (ar.IsStoring())
    ar << m_strInitString;
  else
    ar >> m_strInitString;
}

void CI_DbOpenParams::WriteToRegistry_CurrentUser(const char* keyPath, const char* valueName) const {
  WriteRegistryText(HKEY_CURRENT_USER, keyPath, valueName, m_strInitString);
}

bool CI_DbOpenParams::ReadFromRegistry_CurrentUser(const char* keyPath, const char* valueName) {
  std::string value;
  if (!ReadRegistryText(HKEY_CURRENT_USER, keyPath, valueName, value)) return false;
  m_strInitString = value.c_str();
  return true;
}

namespace {

struct DescriptionKey {
  const char* name;  // with its "="
  bool namesFile;
};

// In the order in which they are looked for.
constexpr DescriptionKey kDescriptionKeys[] = {
    {"Data Source=", true},
    {"DATABASE=", false},
    {"Initial Catalog=", false},
    {"DBQ=", true},
};

constexpr unsigned kWholePath = 0x1;

}  // namespace

bool CI_DbOpenParams::GetDatabaseDescription(Aux::CStringEx& description, unsigned flags) const {
  const CString& text = m_strInitString;
  for (const DescriptionKey& key : kDescriptionKeys) {
    const int found = text.Find(key.name);
    if (found < 0) continue;
    const int start = found + int(std::char_traits<char>::length(key.name));
    int end = text.Find(';', start);
    if (end < 0) end = text.Find('"', start);
    if (end < 0) end = text.GetLength();
    if (end == start) continue;

    description = text.Mid(start, end - start);
    if (key.namesFile && description.Find('\\') >= 0) {
      if ((flags & kWholePath) == 0) {
        AuxUtil::FilePath2FileName(description, description, 0);
        description.MakeLower();
      }
      return true;
    }
    // A server or catalog name: it is all there is, and it is no path.
    return (flags & kWholePath) == 0;
  }
  return false;
}

void CI_DbOpenParams::GetInfoStrings(CArrInfoStrings& strings) const {
  static constexpr char kExtended[] = "Extended Properties=\"";
  constexpr int kExtendedLength = int(sizeof(kExtended) - 1);

  const CString& text = m_strInitString;
  const int found = text.Find(kExtended);
  if (found < 0) {
    FillInfoStrings(text, strings);
    return;
  }
  FillInfoStrings(text.Left(found), strings);

  const int innerStart = found + kExtendedLength;
  const int innerEnd = text.Find('"', innerStart);
  if (innerEnd < 0) return;
  const CString inner = text.Mid(innerStart, innerEnd - innerStart);
  if (inner.IsEmpty()) {
    strings.Add("Extended Properties");
    strings.Add("None");
  } else {
    strings.Add("");
    strings.Add("");
    strings.Add("Extended Properties:");
    strings.Add("");
    FillInfoStrings(inner, strings);
  }

  CString tail = text.Mid(innerEnd + 1);
  tail.TrimLeft(';');
  if (tail.IsEmpty()) return;
  if (!inner.IsEmpty()) {
    strings.Add("");
    strings.Add("");
  }
  FillInfoStrings(tail, strings);
}

void CI_DbOpenParams::FillInfoStrings(const char* text, CArrInfoStrings& strings) {
  CString rest = text;
  while (!rest.IsEmpty()) {
    CString item;
    const int semicolon = rest.Find(';');
    if (semicolon >= 0) {
      item = rest.Left(semicolon + 1);
      rest = rest.Mid(semicolon + 1);
    } else {
      item = rest;
      rest.Empty();
    }
    item.TrimRight("\";");
    const int equals = item.Find('=');
    if (equals < 0) continue;
    CString value = item.Mid(equals + 1);
    value.TrimLeft('"');
    strings.Add(item.Left(equals));
    strings.Add(value);
  }
}

CArchive& operator>>(CArchive& ar, CI_DbOpenParams*& object) {
  object = static_cast<CI_DbOpenParams*>(_ReadObjectOfClass(ar, RUNTIME_CLASS(CI_DbOpenParams)));
  return ar;
}

}  // namespace DbGen

IMPLEMENT_POH_FUNCTIONS(DbGen::CI_DbOpenParams)
