/*
 * Splits initialization and ODBC strings into ordered key and value pairs, writes such lists back,
 * and converts mode values to and from text. Parse reads a key, then an enclosed value through
 * ReadEnclosed or a plain one up to the ";", and stores the pair through Set, which merges
 * repeated keys. Build reverses this and encloses a value that plain text would not carry back.
 * The syntax given at construction decides the enclosing characters and whether "=" is doubled in
 * keys.
 */
#include "platform/oledb/init_string.h"

#include <cstdlib>

#include "platform/oledb/oledb.h"

namespace Oledb {
namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// Does not depend on the locale; letters outside A-Z must match exactly.
char16_t Lower(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c; }

std::u16string_view Trim(std::u16string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

void SetError(std::string* error, const char* text) {
  if (error) *error = text;
}

bool IsPasswordKey(std::u16string_view key) {
  return KeyValueList::KeyEquals(key, kKeyPassword) || KeyValueList::KeyEquals(key, u"PWD");
}

// Reads the value that starts with its opening character at text[*i] and
// ends with `close` (a doubled `close` stands for itself), up to the ";" or
// the end that must follow it. `what` names the kind of value in the error
// texts.
bool ReadEnclosed(std::u16string_view text, std::size_t* i, char16_t close, const char* what,
                  std::u16string* value, std::string* error) {
  // Appends to *value, so the caller passes it empty. For "a""b" followed by ; the value becomes
  // a"b and *i ends on the semicolon, where Parse goes on.
  const std::size_t n = text.size();
  std::size_t at = *i + 1;
  bool closed = false;
  while (at < n) {
    if (text[at] == close) {
      if (at + 1 < n && text[at + 1] == close) {
        *value += close;
        at += 2;
        continue;
      }
      ++at;
      closed = true;
      break;
    }
    *value += text[at++];
  }
  *i = at;
  if (!closed) {
    if (error) *error = std::string("a ") + what + " value does not end";
    return false;
  }
  while (at < n && IsBlank(text[at])) ++at;
  *i = at;
  if (at < n && text[at] != u';') {
    if (error) *error = std::string("text after a ") + what + " value";
    return false;
  }
  return true;
}

// Writes `value` between `open` and `close`, doubling every `close` in it.
void AppendEnclosed(std::u16string& out, std::u16string_view value, char16_t open, char16_t close) {
  // Only the closing character is doubled, because ReadEnclosed looks for nothing else: a{b}c in
  // braces becomes {a{b}}c}.
  out += open;
  for (char16_t c : value) {
    out += c;
    if (c == close) out += c;
  }
  out += close;
}

// Whether a value must be enclosed to read back as it is: it holds one of
// the `special` characters, or blanks at either end.
bool NeedsEnclosing(std::u16string_view value, std::u16string_view special) {
  // An empty value needs no enclosing, since nothing after the "=" reads back as empty.
  if (value.find_first_of(special) != std::u16string_view::npos) return true;
  return !value.empty() && (IsBlank(value.front()) || IsBlank(value.back()));
}

// An OLE DB value: quoted when it would not read back as it is. That
// includes a value that starts with "=": "Data Source==w.db" reads as the
// key "Data Source=w.db" without a value.
void AppendOleDbValue(std::u16string& out, std::u16string_view value, bool alwaysQuote) {
  const bool leadingEquals = !value.empty() && value.front() == u'=';
  if (!alwaysQuote && !leadingEquals && !NeedsEnclosing(value, u";\"'")) {
    out += value;
    return;
  }
  // Single quotes are used only when the value holds double quotes and no single ones, which
  // avoids doubling: say "hi" becomes 'say "hi"'. With both kinds present, double quotes enclose
  // it and the inner ones are doubled.
  char16_t quote = u'"';
  if (!alwaysQuote && value.find(u'"') != std::u16string_view::npos &&
      value.find(u'\'') == std::u16string_view::npos)
    quote = u'\'';
  AppendEnclosed(out, value, quote, quote);
}

void AppendOdbcValue(std::u16string& out, std::u16string_view value) {
  // A leading "=" can stay plain here, unlike in an OLE DB value, because an ODBC key ends at its
  // first "=".
  if (!NeedsEnclosing(value, u";{}")) {
    out += value;
    return;
  }
  AppendEnclosed(out, value, u'{', u'}');
}

}  // namespace

bool KeyValueList::KeyEquals(std::u16string_view a, std::u16string_view b) {
  a = Trim(a);
  b = Trim(b);
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

bool KeyValueList::Parse(std::u16string_view text, std::string* error) {
  m_entries.clear();
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    // Key: up to a single "="; "==" stands for "=" in OLE DB keys.
    while (i < n && (IsBlank(text[i]) || text[i] == u';')) ++i;
    // Reached after trailing blanks or semicolons, so "a=1;;" gives one pair and no error.
    if (i >= n) break;
    std::u16string key;
    bool haveEquals = false;
    while (i < n) {
      char16_t c = text[i];
      if (c == u'=') {
        // Pairs of "=" are taken from the left: "a==b=c" is the key "a=b" with the value "c", and
        // "a===b" is the key "a=" with the value "b".
        if (m_syntax == Syntax::kOleDb && i + 1 < n && text[i + 1] == u'=') {
          key += u'=';
          i += 2;
          continue;
        }
        haveEquals = true;
        ++i;
        break;
      }
      if (c == u';') break;
      key += c;
      ++i;
    }
    // The key ran into a ";" or the end of the text. One such key rejects the whole string, and
    // pairs already read are dropped.
    if (!haveEquals) {
      m_entries.clear();
      SetError(error, "a key without a value");
      return false;
    }
    // Value.
    while (i < n && IsBlank(text[i])) ++i;
    std::u16string value;
    if (i < n && ((m_syntax == Syntax::kOleDb && (text[i] == u'"' || text[i] == u'\'')) ||
                  (m_syntax == Syntax::kOdbc && text[i] == u'{'))) {
      const char16_t open = text[i];
      if (!ReadEnclosed(text, &i, open == u'{' ? u'}' : open, open == u'{' ? "braced" : "quoted", &value, error)) {
        m_entries.clear();
        return false;
      }
    } else {
      // Quotes count only at the start of a value. In a=b"c;d" the value is b"c, and the rest is
      // then refused as a key without "=".
      std::size_t start = i;
      while (i < n && text[i] != u';') ++i;
      value = std::u16string(Trim(text.substr(start, i - start)));
    }
    std::u16string_view trimmedKey = Trim(key);
    if (trimmedKey.empty()) {
      m_entries.clear();
      SetError(error, "an empty key");
      return false;
    }
    Set(trimmedKey, value);
  }
  return true;
}

std::u16string KeyValueList::Build(bool includePassword) const {
  std::u16string out;
  for (const KeyValue& kv : m_entries) {
    // Skipped before the separator is written, so a left-out password leaves no stray ";" behind.
    if (!includePassword && IsPasswordKey(kv.key)) continue;
    if (!out.empty()) out += u';';
    if (m_syntax == Syntax::kOleDb) {
      for (char16_t c : kv.key) {
        out += c;
        if (c == u'=') out += c;
      }
      out += u'=';
      if (KeyEquals(kv.key, kKeyExtendedProperties)) {
        // The ODBC string inside is always quoted, and loses its password too.
        std::u16string inner = kv.value;
        if (!includePassword) {
          KeyValueList odbc(Syntax::kOdbc);
          // The inner text is rebuilt only when a password is found; without one it keeps its
          // exact spelling. "DBQ=a.db;PWD=x;" becomes "DBQ=a.db;", and a string holding just the
          // password becomes empty.
          if (odbc.Parse(inner) && (odbc.Find(u"PWD") || odbc.Find(kKeyPassword))) {
            inner = odbc.Build(false);
            if (!inner.empty()) inner += u';';
          }
        }
        AppendOleDbValue(out, inner, true);
      } else {
        AppendOleDbValue(out, kv.value, false);
      }
    } else {
      out += kv.key;
      out += u'=';
      AppendOdbcValue(out, kv.value);
    }
  }
  return out;
}

// The pointer leads into the list itself, so it must not be used after a later Set, Remove or
// Parse.
const std::u16string* KeyValueList::Find(std::u16string_view key) const {
  for (const KeyValue& kv : m_entries)
    if (KeyEquals(kv.key, key)) return &kv.value;
  return nullptr;
}

// A match keeps the stored spelling of the key as well as its place: setting "MODE" where "Mode"
// exists changes the value alone.
void KeyValueList::Set(std::u16string_view key, std::u16string_view value) {
  for (KeyValue& kv : m_entries) {
    if (KeyEquals(kv.key, key)) {
      kv.value = std::u16string(value);
      return;
    }
  }
  m_entries.push_back({std::u16string(Trim(key)), std::u16string(value)});
}

// Stopping at the first match is enough, because Set keeps keys unique.
bool KeyValueList::Remove(std::u16string_view key) {
  for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
    if (KeyEquals(it->key, key)) {
      m_entries.erase(it);
      return true;
    }
  }
  return false;
}

namespace {

struct ModeName {
  long value;
  const char16_t* name;
};
// Access part (low two bits) and share part, as the service components name them.
constexpr ModeName kAccessNames[] = {
    {DB_MODE_READ, u"Read"}, {DB_MODE_WRITE, u"Write"}, {DB_MODE_READWRITE, u"ReadWrite"}};
constexpr ModeName kShareNames[] = {{DB_MODE_SHARE_DENY_READ, u"Share Deny Read"},
                                    {DB_MODE_SHARE_DENY_WRITE, u"Share Deny Write"},
                                    {DB_MODE_SHARE_EXCLUSIVE, u"Share Exclusive"},
                                    {DB_MODE_SHARE_DENY_NONE, u"Share Deny None"}};

}  // namespace

// The access and share parts are compared as whole fields, not bit by bit: 17 is 1 plus 16 and
// gives "Read|Share Deny None".
std::u16string ModeToText(long mode) {
  std::u16string out;
  for (const ModeName& m : kAccessNames)
    if ((mode & 0x03) == m.value) out = m.name;
  for (const ModeName& m : kShareNames) {
    if ((mode & 0x1C) == m.value) {
      if (!out.empty()) out += u'|';
      out += m.name;
    }
  }
  // Falls back to decimal digits when no name applies, as for 0, or when higher bits would be
  // lost, as for 33.
  if (out.empty() || (mode & ~0x1FL) != 0) {
    std::string digits = std::to_string(mode);
    return std::u16string(digits.begin(), digits.end());
  }
  return out;
}

long ParseMode(std::u16string_view text) {
  text = Trim(text);
  if (text.empty()) return -1;
  bool numeric = true;
  for (char16_t c : text)
    if (c < u'0' || c > u'9') numeric = false;
  if (numeric) {
    // Nine digits reach at most 999999999, which fits a 32-bit long, so the sum below cannot
    // overflow.
    if (text.size() > 9) return -1;
    long v = 0;
    for (char16_t c : text) v = v * 10 + (c - u'0');
    return v;
  }
  // Names combine by OR, so "Read|Write" gives 1 | 2 = 3, the same value as "ReadWrite".
  long mode = 0;
  while (!text.empty()) {
    std::size_t bar = text.find(u'|');
    std::u16string_view part = Trim(text.substr(0, bar));
    bool found = false;
    for (const ModeName& m : kAccessNames)
      if (KeyValueList::KeyEquals(part, m.name)) mode |= m.value, found = true;
    for (const ModeName& m : kShareNames)
      if (KeyValueList::KeyEquals(part, m.name)) mode |= m.value, found = true;
    // An unknown name or an empty part, as in "Read||Write", rejects the whole text.
    if (!found) return -1;
    if (bar == std::u16string_view::npos) break;
    text.remove_prefix(bar + 1);
  }
  return mode;
}

}  // namespace Oledb
