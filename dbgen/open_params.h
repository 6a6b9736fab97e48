// The parameters with which a database is opened: one OLE DB
// initialization string ("Provider=...;Data Source=...;...").
//
// A host keeps it in an archive (serializable class "CI_DbOpenParams",
// schema 0, whose form is the string's archive form and nothing more) or as
// a string value under a key of HKEY_CURRENT_USER, and shows it through a
// short description (the database's file or server name) and a list of
// name/value pairs.
#pragma once

#include "dbgen/array_ex2.h"
#include "dbgen/export.h"
#include "dbgen/holders.h"
#include "platform/mfc/carchive.h"
#include "platform/mfc/cobject.h"
#include "platform/support/string_ex.h"

namespace DbGen {

class CDatabaseAccessor;

// The name/value pairs of GetInfoStrings: two entries per pair.
using CArrInfoStrings = CArrayEx2<Aux::CStringEx, const char*, Aux::CStringEx>;

class PYXDB_EXPORT CI_DbOpenParams : public CObject {
  DECLARE_DYNCREATE(CI_DbOpenParams)

 public:
  CI_DbOpenParams();
  CI_DbOpenParams(const CI_DbOpenParams& other);
  ~CI_DbOpenParams() override;
  CI_DbOpenParams& operator=(const CI_DbOpenParams& other);

  // Exact, case-sensitive comparison of the two strings.
  bool operator==(const CI_DbOpenParams& other) const;
  bool operator!=(const CI_DbOpenParams& other) const { return !(*this == other); }

  void Empty();
  bool IsEmpty() const;

  const Aux::CStringEx& GetInitString() const { return m_strInitString; }
  void SetInitString(const char* initString) { m_strInitString = initString; }

  void Serialize(CArchive& ar) override;

  // The string as the value `valueName` of the key `keyPath` under
  // HKEY_CURRENT_USER; the key is created when missing. Failures are not
  // reported.
  void WriteToRegistry_CurrentUser(const char* keyPath, const char* valueName) const;
  // Reads that value back. False, with the object unchanged, when the key
  // cannot be opened or the value is missing or empty.
  bool ReadFromRegistry_CurrentUser(const char* keyPath, const char* valueName);

  // A short description of the database: the value of the first of the keys
  // "Data Source", "DATABASE", "Initial Catalog", "DBQ" that the string
  // holds with a non-empty value (key and "=" matched case-sensitively
  // anywhere in the string; a quoted value runs to its closing quote, a
  // doubled quote standing for one, and so does a DBQ value in braces; any
  // other value ends before the first ';' or '"', else at the end). Bit 0 of
  // `flags` asks for the whole path of a file: a file value ("Data Source",
  // "DBQ") with a '/' or '\' is cut to its file name, A-Z lowered, when the
  // bit is clear and kept whole when it is set, and the answer is true
  // either way; any other value is kept as it is, and the answer is true
  // only when the bit is clear.
  // Without such a key: false, `description` unchanged.
  bool GetDatabaseDescription(Aux::CStringEx& description, unsigned flags) const;

  // Appends (never clears) the string's name/value pairs, two entries per
  // pair. The pairs of the extended properties follow a blank line (two
  // empty entries) and the heading "Extended Properties:" with an empty
  // value; empty extended properties give the pair "Extended Properties",
  // "None"; the pairs after the extended properties follow another blank
  // line.
  void GetInfoStrings(CArrInfoStrings& strings) const;

 private:
  friend class CDatabaseAccessor;

  void Copy(const CI_DbOpenParams& other);
  // Appends the pairs of `text`: items end after a ';' (quotes protect
  // nothing); trailing '"' and ';' are removed from an item, an item without
  // '=' is skipped, and the value loses its leading '"'.
  static void FillInfoStrings(const char* text, CArrInfoStrings& strings);

  Aux::CStringEx m_strInitString;
};

// Reads one CI_DbOpenParams (or derived) object with the library's module
// state current; NULL for the null object. The caller owns it.
PYXDB_EXPORT CArchive& operator>>(CArchive& ar, CI_DbOpenParams*& object);

}  // namespace DbGen

DECLARE_POH_FUNCTIONS(DbGen::CI_DbOpenParams)
