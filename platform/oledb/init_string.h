// OLE DB initialization strings and the ODBC connection strings that travel
// inside their "Extended Properties".
//
// An initialization string is a list of `key=value` pairs separated by ";".
// Keys compare without regard to the case of A-Z and to surrounding blanks;
// a "=" inside a key is written "==". A value that holds ";", a quote or
// surrounding blanks, or that starts with "=" (which would read as part of
// the key), is enclosed in double (or single) quotes, a quote of
// the enclosing kind inside it doubled:
//
//   Provider=MSDASQL.1;Extended Properties="DBQ=/data/a.db;DriverId=25;"
//
// An ODBC string has the same pairs; a value that holds ";" or braces is
// enclosed in braces, "}" inside it doubled: DBQ={/data/a;b.db};
//
// Parsing keeps every pair, unknown keys included, in its order; a key given
// twice keeps its first place and its last value. Building writes the pairs
// back in that order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Oledb {

struct KeyValue {
  std::u16string key;
  std::u16string value;
};

class KeyValueList {
 public:
  enum class Syntax { kOleDb, kOdbc };

  explicit KeyValueList(Syntax syntax = Syntax::kOleDb) : m_syntax(syntax) {}

  // Parses `text`, replacing the contents. False (the list then empty, the
  // reason in *error) for a value whose quotes or braces do not close or
  // that is followed by something other than ";".
  bool Parse(std::u16string_view text, std::string* error = nullptr);

  // The text of the list. With includePassword false the "Password" and
  // "PWD" pairs are left out, also those inside an ODBC string held by
  // "Extended Properties".
  std::u16string Build(bool includePassword = true) const;

  // The value of `key`, or null.
  const std::u16string* Find(std::u16string_view key) const;
  // Replaces the value of `key`, or appends the pair.
  void Set(std::u16string_view key, std::u16string_view value);
  bool Remove(std::u16string_view key);

  const std::vector<KeyValue>& Entries() const { return m_entries; }
  bool Empty() const { return m_entries.empty(); }
  Syntax GetSyntax() const { return m_syntax; }

  static bool KeyEquals(std::u16string_view a, std::u16string_view b);

 private:
  Syntax m_syntax;
  std::vector<KeyValue> m_entries;
};

// Key names of the initialization string.
inline constexpr char16_t kKeyProvider[] = u"Provider";
inline constexpr char16_t kKeyDataSource[] = u"Data Source";
inline constexpr char16_t kKeyExtendedProperties[] = u"Extended Properties";
inline constexpr char16_t kKeyPassword[] = u"Password";
inline constexpr char16_t kKeyUserId[] = u"User ID";
inline constexpr char16_t kKeyMode[] = u"Mode";
// The key of the database file in an ODBC string of the desktop-database driver.
inline constexpr char16_t kKeyOdbcDatabase[] = u"DBQ";

// The text of a DBPROP_INIT_MODE value ("Share Deny None", "Read|Share Deny
// Write", ...) and back. ParseMode accepts the names in any case, joined by
// "|", or a decimal number; -1 when the text is neither.
std::u16string ModeToText(long mode);
long ParseMode(std::u16string_view text);

}  // namespace Oledb
