#include "dbgen/open_params.h"

#include <string>

#include "dbgen/module_state.h"
#include "dbgen/registry_text.h"
#include "platform/mfc/cwinapp.h"
#include "platform/support/file_path.h"
#include "platform/win/text.h"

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
  bool odbc;  // a key of the ODBC string inside the extended properties
};

// In the order in which they are looked for.
constexpr DescriptionKey kDescriptionKeys[] = {
    {"Data Source=", true, false},
    {"DATABASE=", false, true},
    {"Initial Catalog=", false, false},
    {"DBQ=", true, true},
};

constexpr unsigned kWholePath = 0x1;

// The value that starts at `start`. A quoted value (as an initialization
// string is built when the value holds ";" or quotes, or starts with "=")
// runs to its closing quote, a doubled quote standing for one; so does a
// value of an ODBC string in braces. Any other value ends before the first
// ";" or double quote, whichever comes first: a DBQ value that is the last
// entry of quoted extended properties ends at their closing quote even when
// a ";" follows it.
CString ValueAt(const CString& text, int start, bool odbc) {
  const std::string_view rest = text.view().substr(std::size_t(start));
  const char open = rest.empty() ? '\0' : rest.front();
  const char close = open == '"' || open == '\'' ? open : (odbc && open == '{' ? '}' : '\0');
  std::string value;
  if (close != '\0') {
    for (std::size_t i = 1; i < rest.size(); ++i) {
      if (rest[i] == close) {
        if (i + 1 < rest.size() && rest[i + 1] == close) {
          value += close;
          ++i;
          continue;
        }
        break;
      }
      value += rest[i];
    }
  } else {
    value = rest.substr(0, rest.find_first_of(";\""));
  }
  return CString(value.c_str());
}

// A path's folders are separated by '/' (Linux) or '\\'.
bool IsPath(const CString& value) { return value.Find('/') >= 0 || value.Find('\\') >= 0; }

}  // namespace

bool CI_DbOpenParams::GetDatabaseDescription(Aux::CStringEx& description, unsigned flags) const {
  const CString& text = m_strInitString;
  for (const DescriptionKey& key : kDescriptionKeys) {
    const int found = text.Find(key.name);
    if (found < 0) continue;
    const int start = found + int(std::char_traits<char>::length(key.name));
    const CString value = ValueAt(text, start, key.odbc);
    if (value.IsEmpty()) continue;

    description = value;
    if (key.namesFile && IsPath(value)) {
      if ((flags & kWholePath) == 0) {
        AuxUtil::FilePath2FileName(description, description, 0);
        // A-Z only: a file name's bytes are UTF-8, whose characters a
        // code-page case mapping would tear apart.
        description = Win::FoldAscii(description.view()).c_str();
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
