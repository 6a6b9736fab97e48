/*
 * Checks how KeyValueList turns connection strings into ordered key and value pairs and back, in
 * the OLE DB syntax and, when constructed with kOdbc, the ODBC one. Most tests make a round trip:
 * pairs go in through Set or Parse, Build writes them out, and a second list parses the result and
 * must hold the same values. One string can nest in the other, since the Extended Properties value
 * is itself an ODBC string. The mode helpers, which convert between flag bits and their text, are
 * tested last.
 */
#include "platform/oledb/init_string.h"

#include <gtest/gtest.h>

#include "platform/oledb/oledb.h"
#include "platform/win/text.h"

namespace {

using Oledb::KeyValueList;

// Each case parses a text and looks up one key, in some cases spelled in another letter case than
// in the text, because Find ignores case. Blanks around an unquoted value are dropped, a doubled
// quote inside quotes of the same kind stands for one, and a doubled equals sign belongs to the
// key: "Odd==Key=1" gives key "Odd=Key" with value "1".
TEST(InitString, ParsesQuotingRules) {
  struct Case {
    const char16_t* text;
    const char16_t* key;
    const char16_t* value;
  };
  const Case cases[] = {
      {u"Provider=MSDASQL.1;Data Source=a.db", u"data source", u"a.db"},
      {u"  Data Source =  spaced name  ;", u"Data Source", u"spaced name"},
      {u"Extended Properties=\"DBQ=/x/a.db;DriverId=25;\";Mode=Read", u"Extended Properties",
       u"DBQ=/x/a.db;DriverId=25;"},
      {u"Password=\"say \"\"hi\"\"\"", u"Password", u"say \"hi\""},
      {u"Password='it''s; here'", u"Password", u"it's; here"},
      {u"Odd==Key=1", u"Odd=Key", u"1"},
      {u"Key=first;Other=x;key=last", u"KEY", u"last"},
      {u"Custom Unknown Key=kept", u"Custom Unknown Key", u"kept"},
  };
  for (const Case& c : cases) {
    KeyValueList list;
    ASSERT_TRUE(list.Parse(c.text)) << std::u16string(c.text).size();
    const std::u16string* v = list.Find(c.key);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(*v, c.value);
  }
  KeyValueList dup;
  ASSERT_TRUE(dup.Parse(u"Key=first;Other=x;key=last"));
  ASSERT_EQ(dup.Entries().size(), 2u);  // a repeated key keeps its first place
  EXPECT_EQ(dup.Entries()[0].value, u"last");

  // An unclosed quote, text after a closing quote, a pair without an equals sign and an empty key
  // each fail the whole parse, which gives a message and leaves the list empty.
  for (const char16_t* bad : {u"Password=\"open", u"Key=\"v\" trailing;", u"NoValue", u"=v"}) {
    KeyValueList list;
    std::string error;
    EXPECT_FALSE(list.Parse(bad, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(list.Empty());
  }
}

TEST(InitString, BuildsWhatParsesBackAndDropsPasswordOnRequest) {
  KeyValueList list;
  list.Set(u"Provider", u"MSDASQL.1");
  list.Set(u"Password", u"se;cr\"et");
  list.Set(u"Extended Properties", u"DSN=x;DBQ=/data/a b.db;PWD=inner;PageTimeout=5;");
  list.Set(u"Odd=Key", u" padded ");
  list.Set(u"Unknown", u"plain");
  list.Set(u"Leading", u"==x");  // unquoted, it would read as a key "Leading="

  const std::u16string full = list.Build(true);
  KeyValueList back;
  ASSERT_TRUE(back.Parse(full));
  ASSERT_EQ(back.Entries().size(), list.Entries().size());
  for (std::size_t i = 0; i < list.Entries().size(); ++i) {
    EXPECT_EQ(back.Entries()[i].key, list.Entries()[i].key);
    EXPECT_EQ(back.Entries()[i].value, list.Entries()[i].value);
  }
  // The ODBC string is always in double quotes, which the library's own
  // tuning of the string relies on.
  EXPECT_NE(full.find(u"Extended Properties=\"DSN=x;"), std::u16string::npos);

  // Build(false) leaves out the Password pair and also reaches into the nested ODBC string to drop
  // PWD, while its neighbours DBQ and PageTimeout stay.
  const std::u16string safe = list.Build(false);
  EXPECT_EQ(safe.find(u"se;cr"), std::u16string::npos);
  EXPECT_EQ(safe.find(u"inner"), std::u16string::npos);
  KeyValueList safeBack;
  ASSERT_TRUE(safeBack.Parse(safe));
  EXPECT_EQ(safeBack.Find(u"Password"), nullptr);
  EXPECT_EQ(*safeBack.Find(u"Unknown"), u"plain");
  KeyValueList odbc(KeyValueList::Syntax::kOdbc);
  ASSERT_TRUE(odbc.Parse(*safeBack.Find(u"Extended Properties")));
  EXPECT_EQ(*odbc.Find(u"DBQ"), u"/data/a b.db");
  EXPECT_EQ(*odbc.Find(u"PageTimeout"), u"5");
  EXPECT_EQ(odbc.Find(u"PWD"), nullptr);
}

// Only a leading equals sign forces quotes: "Data Source==w.db" would read as a key "Data
// Source=w.db" without a value, whereas in "a=b.db" the key has already ended. A value holding
// just double quotes goes in single ones; with both kinds inside, it goes in double quotes with
// the inner ones doubled.
TEST(InitString, ValuesThatWouldNotReadBackAreQuoted) {
  const struct {
    const char16_t* value;
    const char16_t* built;  // the pair as written
  } cases[] = {
      {u"/data/Lfa.db", u"Data Source=/data/Lfa.db"},
      {u"=w.db", u"Data Source=\"=w.db\""},
      {u"==", u"Data Source=\"==\""},
      {u"a=b.db", u"Data Source=a=b.db"},
      {u"a;b.db", u"Data Source=\"a;b.db\""},
      {u" lead.db", u"Data Source=\" lead.db\""},
      {u"trail.db ", u"Data Source=\"trail.db \""},
      {u"say \"hi\".db", u"Data Source='say \"hi\".db'"},
      {u"it's.db", u"Data Source=\"it's.db\""},
      {u"both'\".db", u"Data Source=\"both'\"\".db\""},
      {u"", u"Data Source="},
  };
  for (const auto& c : cases) {
    KeyValueList list;
    list.Set(Oledb::kKeyDataSource, c.value);
    // A second pair after the value shows that the quoting ends where it should and swallows
    // nothing that follows.
    list.Set(Oledb::kKeyMode, u"16");
    const std::u16string built = list.Build();
    EXPECT_EQ(built, std::u16string(c.built) + u";Mode=16");
    KeyValueList back;
    ASSERT_TRUE(back.Parse(built)) << Win::WideToUtf8(built);
    ASSERT_NE(back.Find(Oledb::kKeyDataSource), nullptr);
    EXPECT_EQ(*back.Find(Oledb::kKeyDataSource), c.value) << Win::WideToUtf8(built);
    EXPECT_EQ(*back.Find(Oledb::kKeyMode), u"16");
  }
}

TEST(InitString, OdbcBracesAndModes) {
  KeyValueList odbc(KeyValueList::Syntax::kOdbc);
  // Within braces a semicolon is plain text and "}}" stands for one closing brace, so
  // {/x/a;b}}.db} reads as /x/a;b}.db.
  ASSERT_TRUE(odbc.Parse(u"DRIVER={Desktop Driver (*.db)};DBQ={/x/a;b}}.db};DriverId=25"));
  EXPECT_EQ(*odbc.Find(u"dbq"), u"/x/a;b}.db");
  KeyValueList again(KeyValueList::Syntax::kOdbc);
  ASSERT_TRUE(again.Parse(odbc.Build()));
  EXPECT_EQ(*again.Find(u"DBQ"), u"/x/a;b}.db");
  EXPECT_EQ(*again.Find(u"DRIVER"), u"Desktop Driver (*.db)");

  EXPECT_EQ(Oledb::ModeToText(DB_MODE_SHARE_DENY_NONE), u"Share Deny None");
  EXPECT_EQ(Oledb::ModeToText(DB_MODE_READ | DB_MODE_SHARE_DENY_WRITE), u"Read|Share Deny Write");
  // ParseMode takes names in any letter case with blanks around the bar, or a plain number; an
  // unknown word gives -1.
  EXPECT_EQ(Oledb::ParseMode(u"read | share deny write"), DB_MODE_READ | DB_MODE_SHARE_DENY_WRITE);
  EXPECT_EQ(Oledb::ParseMode(u"16"), 16);
  EXPECT_EQ(Oledb::ParseMode(u"Sometimes"), -1);
}

}  // namespace
