// Data sources: the two provider names, their properties and initialization
// strings, and the data link prompt.
#include <string>

#include "platform/oledb/engine.h"
#include "platform/oledb/error_object.h"
#include "platform/oledb/init_string.h"
#include "platform/oledb/provider.h"
#include "platform/win/oleauto.h"
#include "platform/win/text.h"
#include "platform/win/ui.h"

namespace Oledb {
namespace {

// kNone stands for a name that is not recognised; both ways of opening refuse it before they look
// for a file.
enum class ProviderKind { kNone, kJet, kOdbc };

ProviderKind KindOf(std::u16string_view name) {
  if (KeyValueList::KeyEquals(name, kJetProvider)) return ProviderKind::kJet;
  // MSDASQL is taken as a second name of the ODBC provider.
  if (KeyValueList::KeyEquals(name, kOdbcProvider) || KeyValueList::KeyEquals(name, u"MSDASQL"))
    return ProviderKind::kOdbc;
  return ProviderKind::kNone;
}

// The DBPROPSET_DBINIT properties as the keys of an initialization string.
struct InitProperty {
  DBPROPID id;
  const char16_t* key;
  // The type that Open accepts for the value. VT_I2 and VT_I4 are interchangeable there; a boolean
  // or a string has to match exactly.
  VARTYPE type;
  // nullptr means that no value counts as the default, so whatever the caller gives is written.
  const char16_t* defaultText;  // not written into the string when it has this value
};

// Open looks properties up here by id and reports one that is missing as not supported. The
// default texts are compared character for character with the text Open produces, so they must be
// spelled the same way: a Prompt of 4 becomes "4", equals its default and is left out.
constexpr InitProperty kInitProperties[] = {
    {DBPROP_AUTH_CACHE_AUTHINFO, u"Cache Authentication", VT_BOOL, u"True"},
    {DBPROP_AUTH_ENCRYPT_PASSWORD, u"Encrypt Password", VT_BOOL, u"False"},
    {DBPROP_AUTH_INTEGRATED, u"Integrated Security", VT_BSTR, u""},
    {DBPROP_AUTH_MASK_PASSWORD, u"Mask Password", VT_BOOL, u"False"},
    {DBPROP_AUTH_PASSWORD, kKeyPassword, VT_BSTR, nullptr},
    {DBPROP_AUTH_PERSIST_ENCRYPTED, u"Persist Encrypted", VT_BOOL, u"False"},
    {DBPROP_AUTH_PERSIST_SENSITIVE_AUTHINFO, u"Persist Security Info", VT_BOOL, nullptr},
    {DBPROP_AUTH_USERID, kKeyUserId, VT_BSTR, nullptr},
    {DBPROP_INIT_DATASOURCE, kKeyDataSource, VT_BSTR, nullptr},
    {DBPROP_INIT_LOCATION, u"Location", VT_BSTR, u""},
    {DBPROP_INIT_MODE, kKeyMode, VT_I4, nullptr},
    {DBPROP_INIT_PROMPT, u"Prompt", VT_I2, u"4"},
    {DBPROP_INIT_TIMEOUT, u"Connect Timeout", VT_I4, nullptr},
    {DBPROP_INIT_PROVIDERSTRING, kKeyExtendedProperties, VT_BSTR, u""},
    {DBPROP_INIT_LCID, u"Locale Identifier", VT_I4, nullptr},
    {DBPROP_INIT_CATALOG, u"Initial Catalog", VT_BSTR, u""},
    {DBPROP_INIT_OLEDBSERVICES, u"OLE DB Services", VT_I4, nullptr},
};

// A failure of this file's calls: its text becomes the thread's error object.
HRESULT Failed(HRESULT hr, const std::string& text) {
  // Returns hr unchanged, so a failing path can post its text and return in one statement.
  PostErrorObject(text);
  return hr;
}

std::u16string Decimal(long v) {
  std::string s = std::to_string(v);
  // Widening character by character is enough because a decimal number has only ASCII digits and
  // perhaps a minus sign.
  return std::u16string(s.begin(), s.end());
}

}  // namespace

struct DataSource::Impl {
  bool open = false;
  // The keys as they were at the open; GetInitializationString builds its answer from them.
  KeyValueList init{KeyValueList::Syntax::kOleDb};
  std::string path;
  bool readOnly = false;
  // The connection checked at the open; the first session works on it.
  std::shared_ptr<ConnectionState> primary;

  // The common last step of both ways of opening. It sets the fields above only after the database
  // has opened, so a failed attempt leaves the object closed and ready for another.
  HRESULT OpenFrom(ProviderKind kind, KeyValueList list, std::string* error);
};

HRESULT DataSource::Impl::OpenFrom(ProviderKind kind, KeyValueList list, std::string* error) {
  std::u16string file;
  if (kind == ProviderKind::kJet) {
    // A missing data source key leaves the name empty and is not refused here; OpenDatabaseFile
    // gets the empty name.
    if (const std::u16string* v = list.Find(kKeyDataSource)) file = *v;
  } else {
    // The desktop-database driver names its file with DBQ; the other ODBC
    // keys mean nothing to this engine and stay in the string.
    const std::u16string* ext = list.Find(kKeyExtendedProperties);
    // The extended properties are themselves a key list, in ODBC syntax, and are parsed separately
    // from the list around them. If they are missing, do not parse or have no file key, file stays
    // empty and the open fails below.
    KeyValueList odbc(KeyValueList::Syntax::kOdbc);
    if (ext && odbc.Parse(*ext))
      if (const std::u16string* v = odbc.Find(kKeyOdbcDatabase)) file = *v;
    if (file.empty()) {
      *error = "the ODBC string names no database file (DBQ)";
      return Failed(E_FAIL, *error);
    }
  }
  bool wantReadOnly = false;
  if (const std::u16string* m = list.Find(kKeyMode)) {
    long mode = ParseMode(*m);
    // The mask keeps the read and write bits. Mode 1 (read) gives 1 and asks for read-only, mode 3
    // (read and write) gives 3 and does not, and a mode with only sharing bits gives 0 and does
    // not either. A missing or negative mode asks for write access.
    if (mode >= 0) wantReadOnly = (mode & DB_MODE_READWRITE) == DB_MODE_READ;
  }
  std::shared_ptr<ConnectionState> conn;
  HRESULT hr = OpenDatabaseFile(Win::WideToFileName(file), wantReadOnly, &conn, error);
  if (FAILED(hr)) return Failed(hr, *error);
  init = std::move(list);
  // Path and access are taken from the connection, not from the request, so the further
  // connections that CreateSession opens use the values the first one reports.
  path = conn->path;
  readOnly = conn->readOnly;
  primary = std::move(conn);
  open = true;
  return S_OK;
}

DataSource::DataSource() : m_impl(std::make_unique<Impl>()) {}
// Defined here because destroying the unique_ptr needs the complete Impl, which only this file
// has.
DataSource::~DataSource() = default;

// Translates the property sets into the same kind of key list that an initialization string gives,
// then opens through OpenFrom. Each property gets its dwStatus, so the caller can see which ones
// were refused.
HRESULT DataSource::Open(std::u16string_view provider, DBPROPSET* sets, ULONG setCount) {
  m_error.clear();
  ClearErrorObject();
  // An open data source is refused before its state is touched; Close has to be called first.
  if (m_impl->open) {
    m_error = "the data source is open";
    return DB_E_ALREADYINITIALIZED;
  }
  const ProviderKind kind = KindOf(provider);
  if (kind == ProviderKind::kNone) {
    m_error = "provider not registered: " + Win::WideToUtf8(provider);
    return Failed(REGDB_E_CLASSNOTREG, m_error);
  }
  if (setCount && !sets) return E_INVALIDARG;
  KeyValueList list(KeyValueList::Syntax::kOleDb);
  // The provider's standard name is written, not the caller's spelling, so a source opened as
  // MSDASQL reports the name in kOdbcProvider.
  list.Set(kKeyProvider, kind == ProviderKind::kJet ? kJetProvider : kOdbcProvider);
  // A refused required property prevents the open. A refused optional one only turns success into
  // DB_S_ERRORSOCCURRED.
  bool requiredRefused = false, optionalRefused = false;
  for (ULONG s = 0; s < setCount; ++s) {
    DBPROPSET& set = sets[s];
    if (set.cProperties && !set.rgProperties) return E_INVALIDARG;
    for (ULONG i = 0; i < set.cProperties; ++i) {
      DBPROP& p = set.rgProperties[i];
      const InitProperty* known = nullptr;
      // Properties of any other set stay unknown and are marked as not supported, even if their id
      // occurs in the table.
      if (set.guidPropertySet == DBPROPSET_DBINIT)
        for (const InitProperty& ip : kInitProperties)
          if (ip.id == p.dwPropertyID) known = &ip;
      DBPROPSTATUS status = DBPROPSTATUS_OK;
      std::u16string text;
      if (!known) {
        status = DBPROPSTATUS_NOTSUPPORTED;
      } else if (p.vValue.vt == VT_EMPTY) {
        list.Remove(known->key);  // back to the default
      } else if (p.vValue.vt == VT_BOOL && known->type == VT_BOOL) {
        text = p.vValue.boolVal ? u"True" : u"False";
      } else if ((p.vValue.vt == VT_I4 || p.vValue.vt == VT_I2) && (known->type == VT_I4 || known->type == VT_I2)) {
        // Both integer widths are brought to long, so it does not matter which one the caller
        // chose.
        long v = p.vValue.vt == VT_I4 ? long(p.vValue.lVal) : long(p.vValue.iVal);
        // The mode is written as text because OpenFrom reads it back with ParseMode.
        text = known->id == DBPROP_INIT_MODE ? ModeToText(v) : Decimal(v);
      } else if (p.vValue.vt == VT_BSTR && known->type == VT_BSTR) {
        // A null BSTR gives empty text. SysStringLen keeps characters after a NUL inside the
        // string.
        if (p.vValue.bstrVal) text.assign(p.vValue.bstrVal, SysStringLen(p.vValue.bstrVal));
      } else {
        status = DBPROPSTATUS_BADVALUE;
      }
      if (status == DBPROPSTATUS_OK && known && p.vValue.vt != VT_EMPTY) {
        // A default value removes the key instead of merely not setting it, so it also cancels a
        // value given earlier in the same call.
        if (known->defaultText && text == known->defaultText)
          list.Remove(known->key);
        else
          list.Set(known->key, text);
      }
      if (status != DBPROPSTATUS_OK) {
        // Any option other than optional counts as required. A required property keeps the precise
        // reason in its status, while an optional one just says that it was not set.
        if (p.dwOptions == DBPROPOPTIONS_OPTIONAL) {
          status = DBPROPSTATUS_NOTSET;
          optionalRefused = true;
        } else {
          requiredRefused = true;
        }
      }
      p.dwStatus = status;
    }
  }
  // Tested after the loop, so that one refusal does not keep the later properties from getting
  // their status.
  if (requiredRefused) {
    m_error = "a required initialization property was not accepted";
    return Failed(DB_E_ERRORSOCCURRED, m_error);
  }
  HRESULT hr = m_impl->OpenFrom(kind, std::move(list), &m_error);
  if (SUCCEEDED(hr) && optionalRefused) return DB_S_ERRORSOCCURRED;
  return hr;
}

HRESULT DataSource::OpenFromInitializationString(std::u16string_view initString) {
  m_error.clear();
  ClearErrorObject();
  if (m_impl->open) {
    m_error = "the data source is open";
    return DB_E_ALREADYINITIALIZED;
  }
  KeyValueList list(KeyValueList::Syntax::kOleDb);
  // Parse leaves its reason in m_error, and the line below puts the context in front of it.
  if (!list.Parse(initString, &m_error)) {
    m_error = "the initialization string is not well formed: " + m_error;
    return Failed(E_INVALIDARG, m_error);
  }
  // Without a Provider key the ODBC provider is meant.
  const std::u16string* name = list.Find(kKeyProvider);
  // name points into list, so list may be moved only after the last use of name. When the key is
  // missing the kind is kOdbc, so the error path below never dereferences a null pointer.
  const ProviderKind kind = name ? KindOf(*name) : ProviderKind::kOdbc;
  if (kind == ProviderKind::kNone) {
    m_error = "provider not registered: " + Win::WideToUtf8(*name);
    return Failed(REGDB_E_CLASSNOTREG, m_error);
  }
  return m_impl->OpenFrom(kind, std::move(list), &m_error);
}

HRESULT DataSource::GetInitializationString(bool includePassword, std::u16string* out) const {
  m_error.clear();
  if (!out) return E_POINTER;
  // Cleared before the state is checked, so a failed call leaves an empty string and not the
  // caller's old text.
  out->clear();
  if (!m_impl->open) {
    m_error = "the data source is not open";
    return E_UNEXPECTED;
  }
  *out = m_impl->init.Build(includePassword);
  return S_OK;
}

HRESULT DataSource::CreateSession(std::unique_ptr<Session>* out) {
  m_error.clear();
  if (!out) return E_POINTER;
  out->reset();
  if (!m_impl->open) {
    m_error = "the data source is not open";
    return E_UNEXPECTED;
  }
  // A copy of the shared pointer: the data source keeps its own reference to primary while the
  // session gets this one. As long as primary is not marked attached, the session takes it and the
  // file need not be opened again.
  std::shared_ptr<ConnectionState> conn = m_impl->primary;
  if (!conn || conn->attached) {
    // A further session has a connection, and so a transaction, of its own.
    HRESULT hr = OpenDatabaseFile(m_impl->path, m_impl->readOnly, &conn, &m_error);
    if (FAILED(hr)) return Failed(hr, m_error);
  }
  out->reset(new Session(std::move(conn)));
  return S_OK;
}

void DataSource::Close() {
  m_error.clear();
  // A fresh Impl resets all state at once and drops this object's reference to primary, after
  // which the data source can be opened again.
  m_impl = std::make_unique<Impl>();
}

bool DataSource::IsOpen() const { return m_impl->open; }
// Empty while the data source is not open, just as IsReadOnly is then false.
const std::string& DataSource::FilePath() const { return m_impl->path; }
bool DataSource::IsReadOnly() const { return m_impl->readOnly; }

// Shows the prompt and opens dataSource from the string it yields. Without a user interface the
// call ends as if the user had cancelled. Whether dataSource is already open is checked only after
// the prompt, by OpenFromInitializationString.
HRESULT PromptDataLink(HWND owner, DBPROMPTOPTIONS /*options*/, DataSource* dataSource) {
  if (!dataSource) return E_POINTER;
  Win::IUserInterface* ui = Win::GetUserInterface();
  std::string initString;
  if (!ui || !ui->PromptDataLink(owner, initString)) return DB_E_CANCELED;
  return dataSource->OpenFromInitializationString(Win::FileNameToWide(initString));
}

}  // namespace Oledb
