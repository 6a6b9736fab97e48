// Helpers of the provider tests: a temporary folder, opening a file the way
// the library does, running statements and checking the file with SQLite
// directly.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/oledb/provider.h"
#include "platform/win/oleauto.h"
#include "platform/win/text.h"

namespace oledb_test {

class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "pyx-oledb-XXXXXX").string();
    char* made = mkdtemp(tmpl.data());
    EXPECT_NE(made, nullptr);
    m_path = tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(m_path, ec);
  }
  std::string File(const std::string& name) const { return m_path + "/" + name; }
  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
};

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// The ten DBINIT properties with which the library opens a file.
class JetProperties {
 public:
  explicit JetProperties(const std::string& file, const char16_t* password = u"") {
    Add(DBPROP_AUTH_CACHE_AUTHINFO, Bool(true));
    Add(DBPROP_AUTH_ENCRYPT_PASSWORD, Bool(false));
    Add(DBPROP_AUTH_MASK_PASSWORD, Bool(false));
    Add(DBPROP_AUTH_PASSWORD, Str(password));
    Add(DBPROP_AUTH_USERID, Str(u"Admin"));
    Add(DBPROP_INIT_DATASOURCE, Str(Win::Utf8ToWide(file).c_str()));
    Add(DBPROP_INIT_MODE, I4(16));
    VARIANT prompt;
    VariantInit(&prompt);
    prompt.vt = VT_I2;
    prompt.iVal = 4;
    Add(DBPROP_INIT_PROMPT, prompt);
    Add(DBPROP_INIT_PROVIDERSTRING, Str(u""));
    Add(DBPROP_INIT_LCID, I4(1033));
    m_set.rgProperties = m_props.data();
    m_set.cProperties = ULONG(m_props.size());
    m_set.guidPropertySet = DBPROPSET_DBINIT;
  }
  ~JetProperties() {
    for (DBPROP& p : m_props) VariantClear(&p.vValue);
  }
  DBPROPSET* Set() { return &m_set; }

 private:
  static VARIANT Bool(bool b) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BOOL;
    v.boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
  }
  static VARIANT Str(const char16_t* s) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(s);
    return v;
  }
  static VARIANT I4(LONG l) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = l;
    return v;
  }
  void Add(DBPROPID id, VARIANT v) {
    DBPROP p{};
    p.dwPropertyID = id;
    p.dwOptions = DBPROPOPTIONS_REQUIRED;
    p.colid = DB_NULLID;
    p.vValue = v;
    m_props.push_back(p);
  }
  std::vector<DBPROP> m_props;
  DBPROPSET m_set{};
};

inline HRESULT OpenJet(Oledb::DataSource& ds, const std::string& file) {
  JetProperties props(file);
  return ds.Open(Oledb::kJetProvider, props.Set(), 1);
}

// The four row-set properties that every open of the library hands over.
class RowsetProperties {
 public:
  RowsetProperties() {
    Add(DBPROP_IRowsetChange, VT_BOOL, VARIANT_TRUE);
    Add(DBPROP_UPDATABILITY, VT_I4, DBPROPVAL_UP_CHANGE | DBPROPVAL_UP_DELETE | DBPROPVAL_UP_INSERT);
    Add(DBPROP_DELAYSTORAGEOBJECTS, VT_BOOL, VARIANT_FALSE);
    Add(DBPROP_LOCKMODE, VT_I4, DBPROPVAL_LM_SINGLEROW);
    m_set.rgProperties = m_props.data();
    m_set.cProperties = ULONG(m_props.size());
    m_set.guidPropertySet = DBPROPSET_ROWSET;
  }
  void Add(DBPROPID id, VARTYPE vt, LONG value, DBPROPOPTIONS options = DBPROPOPTIONS_REQUIRED) {
    DBPROP p{};
    p.dwPropertyID = id;
    p.dwOptions = options;
    p.colid = DB_NULLID;
    VariantInit(&p.vValue);
    p.vValue.vt = vt;
    if (vt == VT_BOOL)
      p.vValue.boolVal = VARIANT_BOOL(value);
    else
      p.vValue.lVal = value;
    m_props.push_back(p);
    m_set.rgProperties = m_props.data();
    m_set.cProperties = ULONG(m_props.size());
  }
  DBPROPSET* Set() { return &m_set; }
  const std::vector<DBPROP>& Props() const { return m_props; }

 private:
  std::vector<DBPROP> m_props;
  DBPROPSET m_set{};
};

// An open data source with one session.
struct Db {
  Oledb::DataSource ds;
  std::unique_ptr<Oledb::Session> session;

  HRESULT Open(const std::string& file) {
    HRESULT hr = OpenJet(ds, file);
    if (FAILED(hr)) return hr;
    return ds.CreateSession(&session);
  }

  // Runs a statement without a row set.
  HRESULT Exec(const std::string& sql, const std::vector<Oledb::Binding>& params = {},
               DBROWCOUNT* affected = nullptr, std::string* error = nullptr) {
    std::unique_ptr<Oledb::Command> cmd;
    HRESULT hr = session->CreateCommand(&cmd);
    if (FAILED(hr)) return hr;
    hr = cmd->SetText(DBGUID_DEFAULT, Win::Utf8ToWide(sql));
    if (FAILED(hr)) return hr;
    hr = cmd->Execute(params.empty() ? nullptr : params.data(), ULONG(params.size()), nullptr, affected);
    if (error) *error = cmd->LastError();
    return hr;
  }

  // Opens a row set with the library's four properties.
  HRESULT Query(const std::string& sql, std::unique_ptr<Oledb::Rowset>* rowset,
                const std::vector<Oledb::Binding>& params = {}, std::string* error = nullptr) {
    std::unique_ptr<Oledb::Command> cmd;
    HRESULT hr = session->CreateCommand(&cmd);
    if (FAILED(hr)) return hr;
    hr = cmd->SetText(DBGUID_DEFAULT, Win::Utf8ToWide(sql));
    if (FAILED(hr)) return hr;
    RowsetProperties props;
    hr = cmd->SetProperties(props.Set(), 1);
    if (FAILED(hr)) return hr;
    hr = cmd->Execute(params.empty() ? nullptr : params.data(), ULONG(params.size()), rowset, nullptr);
    if (error) *error = cmd->LastError();
    return hr;
  }
};

// Bindings over plain variables.
inline Oledb::Binding Bind(DBORDINAL ordinal, DBTYPE type, void* value, DBLENGTH maxLength,
                           DBSTATUS* status = nullptr, DBLENGTH* length = nullptr) {
  Oledb::Binding b;
  b.ordinal = ordinal;
  b.type = type;
  b.value = value;
  b.maxLength = maxLength;
  b.status = status;
  b.length = length;
  return b;
}

// A value read with SQLite directly, as text ("NULL" for NULL), after the
// provider's connections are done with the file.
inline std::string RawQuery(const std::string& file, const std::string& sql) {
  sqlite3* db = nullptr;
  std::string result;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return "<cannot open>";
  }
  sqlite3_busy_timeout(db, 10000);
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
    result = std::string("<") + sqlite3_errmsg(db) + ">";
  } else {
    bool first = true;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
        if (!first) result += "|";
        first = false;
        const unsigned char* t = sqlite3_column_text(stmt, i);
        result += t ? reinterpret_cast<const char*>(t) : "NULL";
      }
    }
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return result;
}

// A new database file holding a table of the Shot layout's kind.
inline void CreateFile(const std::string& file) { WriteAll(file, std::string()); }

}  // namespace oledb_test
