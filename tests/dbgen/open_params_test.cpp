// CI_DbOpenParams: description, name/value pairs, comparison, archive form
// and registry values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbgen/open_params.h"
#include "platform/mfc/carchive.h"
#include "platform/mfc/cfile.h"
#include "platform/registry/registry.h"
#include "common/temp_registry.h"

namespace {

DbGen::CI_DbOpenParams Params(const char* initString) {
  DbGen::CI_DbOpenParams params;
  params.SetInitString(initString);
  return params;
}

TEST(CI_DbOpenParams, GetDatabaseDescription) {
  const char* const jet =
      "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\Data\\PYX\\Measure.MDB;Persist Security Info=False";
  const char* const server = "Provider=SQLOLEDB.1;Data Source=LABSERVER;Initial Catalog=Pyx";
  const char* const emptyThenDbq =
      "Provider=MSDASQL.1;Data Source=;Extended Properties=\"DSN=x;DBQ=D:\\Db\\Shots.MDB;DriverId=25\"";
  const char* const toTheQuote = "Provider=MSDASQL.1;Extended Properties=\"DSN=Pyx;DBQ=C:\\Pyx\\Last.mdb\"";
  const struct {
    const char* name;
    const char* initString;
    unsigned flags;
    bool result;
    const char* description;
  } cases[] = {
      {"Jet file, name only", jet, 0, true, "measure.mdb"},
      {"Jet file, whole path", jet, 1, true, "C:\\Data\\PYX\\Measure.MDB"},
      {"other bits are not used", jet, 0x6, true, "measure.mdb"},
      {"server, flags 0", server, 0, true, "LABSERVER"},
      // The value is taken even when the answer is false.
      {"server, flags 1", server, 1, false, "LABSERVER"},
      {"empty Data Source, then DBQ", emptyThenDbq, 0, true, "shots.mdb"},
      {"value up to the closing quote", toTheQuote, 0, true, "last.mdb"},
      {"value up to the closing quote, whole", toTheQuote, 1, true, "C:\\Pyx\\Last.mdb"},
      {"value up to the end", "Provider=X;DATABASE=PyxData", 0, true, "PyxData"},
      {"Initial Catalog", "Provider=X;Initial Catalog=C:\\Cat", 0, true, "C:\\Cat"},
      {"DATABASE before Initial Catalog", "Initial Catalog=B;DATABASE=A", 0, true, "A"},
      {"none of the keys", "Provider=MSDASQL.1;Persist Security Info=False", 0, false, "untouched"},
      {"keys are case-sensitive", "data source=C:\\x.mdb;dbq=C:\\y.mdb", 0, false, "untouched"},
      {"only empty values", "Data Source=;DBQ=", 1, false, "untouched"},
      {"empty string", "", 0, false, "untouched"},
      // Linux paths: '/' separates the folders.
      {"Linux path, name only", "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/home/u/Lfa.db", 0, true, "lfa.db"},
      {"Linux path, whole", "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/home/u/Lfa.db", 1, true, "/home/u/Lfa.db"},
      {"relative path", "Data Source=data/Lfa.DB;Mode=16", 0, true, "lfa.db"},
      {"file name alone", "Data Source=Lfa.db", 1, false, "Lfa.db"},
      {"DBQ Linux path", "Provider=MSDASQL.1;Extended Properties=\"DBQ=/srv/Pyx/Last.mdb;DriverId=25\"", 0, true,
       "last.mdb"},
      // A DBQ value that ends the quoted part ends at its quote, whatever follows.
      {"DBQ before the closing quote and a ';'", "Provider=MSDASQL.1;Extended Properties=\"DBQ=E:\\X\\Y.MDB\";Mode=1",
       0, true, "y.mdb"},
      {"the same, whole", "Provider=MSDASQL.1;Extended Properties=\"DBQ=E:\\X\\Y.MDB\";Mode=1", 1, true,
       "E:\\X\\Y.MDB"},
      // Quoted values, as a string is built when a value needs it.
      {"quoted value", "Data Source=\"/tmp/=w.db\";Mode=16", 0, true, "=w.db"},
      {"quoted value with ';'", "Data Source=\"/tmp/a;b.db\";Mode=16", 1, true, "/tmp/a;b.db"},
      {"single quotes, doubled inside", "Data Source='/tmp/it''s \"x\".db'", 0, true, "it's \"x\".db"},
      {"braced DBQ", "Provider=MSDASQL.1;Extended Properties=\"DBQ={/d/a;b.db};DriverId=25\"", 0, true, "a;b.db"},
      // A-Z only are lowered: the bytes of a UTF-8 name stay whole.
      {"UTF-8 name", "Data Source=/d/\xC5\x81\xC3\xB3" "d\xC5\xBA.DB", 0, true, "\xC5\x81\xC3\xB3" "d\xC5\xBA.db"},
  };
  for (const auto& c : cases) {
    Aux::CStringEx description = "untouched";
    EXPECT_EQ(Params(c.initString).GetDatabaseDescription(description, c.flags), c.result) << c.name;
    EXPECT_EQ(std::string(description), c.description) << c.name;
  }
}

TEST(CI_DbOpenParams, GetInfoStrings) {
  using Strings = std::vector<std::string>;
  const struct {
    const char* name;
    const char* initString;
    Strings pairs;
  } cases[] = {
      {"ODBC string with provider part, extended properties and tail",
       "Provider=MSDASQL.1;Persist Security Info=False;Extended Properties=\"DSN=MS Access Database;"
       "DBQ=C:\\Pyx\\Data.mdb;DriverId=25;FIL=MS Access;\";Initial Catalog=C:\\Pyx\\Data",
       {"Provider", "MSDASQL.1", "Persist Security Info", "False",  //
        "", "", "Extended Properties:", "",                          //
        "DSN", "MS Access Database", "DBQ", "C:\\Pyx\\Data.mdb", "DriverId", "25", "FIL", "MS Access",
        "", "", "Initial Catalog", "C:\\Pyx\\Data"}},
      {"empty extended properties", "Provider=MSDASQL.1;Extended Properties=\"\"",
       {"Provider", "MSDASQL.1", "Extended Properties", "None"}},
      {"empty extended properties and a tail", "Extended Properties=\"\";;User ID=Admin",
       {"Extended Properties", "None", "User ID", "Admin"}},
      {"no closing quote", "Provider=X;Extended Properties=\"DSN=a", {"Provider", "X"}},
      {"items without '=' are skipped", "Provider=X;garbage;;Mode=Read", {"Provider", "X", "Mode", "Read"}},
      // Quotes protect no semicolon: " value" has no '=' and is skipped.
      {"quotes and blanks", "Name=\"quoted; value\";User ID = Admin",
       {"Name", "quoted", "User ID ", " Admin"}},
      {"value with '='", "Extended Properties=\"DSN=a=b\"",
       {"", "", "Extended Properties:", "", "DSN", "a=b"}},
      {"empty string", "", {}},
  };
  for (const auto& c : cases) {
    DbGen::CArrInfoStrings strings;
    strings.Add("kept");
    strings.Add("too");
    Params(c.initString).GetInfoStrings(strings);
    Strings got;
    for (int i = 0; i < strings.GetSize(); ++i) got.push_back(std::string(strings[i]));
    Strings expected = {"kept", "too"};
    expected.insert(expected.end(), c.pairs.begin(), c.pairs.end());
    EXPECT_EQ(got, expected) << c.name;
  }
}

TEST(CI_DbOpenParams, ComparisonCopyAndArchiveForm) {
  const DbGen::CI_DbOpenParams a = Params("Data Source=a.mdb");
  EXPECT_TRUE(a == Params("Data Source=a.mdb"));
  EXPECT_TRUE(a != Params("Data Source=A.mdb")) << "case-sensitive";
  EXPECT_TRUE(a != Params("Data Source=a.mdb "));
  DbGen::CI_DbOpenParams copy(a);
  EXPECT_TRUE(copy == a);
  DbGen::CI_DbOpenParams assigned;
  EXPECT_TRUE(assigned.IsEmpty());
  assigned = a;
  EXPECT_TRUE(assigned == a);
  assigned.Empty();
  EXPECT_TRUE(assigned.IsEmpty());
  EXPECT_FALSE(copy.IsEmpty());

  // The string's archive form and nothing else.
  const std::string longText(300, 'x');
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    DbGen::CI_DbOpenParams stored = Params(longText.c_str());
    stored.Serialize(ar);
    ar.Close();
  }
  ASSERT_EQ(file.GetLength(), 3u + 300u);
  file.SeekToBegin();
  BYTE prefix[3];
  file.Read(prefix, 3);
  EXPECT_EQ(prefix[0], 0xFF);
  EXPECT_EQ(prefix[1] | (prefix[2] << 8), 300);
  file.SeekToBegin();
  CArchive ar(&file, CArchive::load);
  DbGen::CI_DbOpenParams loaded = Params("replaced");
  loaded.Serialize(ar);
  EXPECT_EQ(std::string(loaded.GetInitString()), longText);
}

using CI_DbOpenParamsRegistry = PyxTest::TempRegistry;

TEST_F(CI_DbOpenParamsRegistry, RoundTripAndMisses) {
  const char* const key = "Software\\PYX\\Test";
  const DbGen::CI_DbOpenParams stored =
      Params("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\\xC4rger\\\"q\".mdb");
  stored.WriteToRegistry_CurrentUser(key, "Last");
  Params("").WriteToRegistry_CurrentUser(key, "Empty");

  DbGen::CI_DbOpenParams read;
  EXPECT_TRUE(read.ReadFromRegistry_CurrentUser(key, "Last"));
  EXPECT_TRUE(read == stored);
  // The value lives under HKEY_CURRENT_USER.
  Reg::CRegistry registry(HKEY_CURRENT_USER);
  ASSERT_EQ(registry.OpenKey(key, KEY_READ), ERROR_SUCCESS);
  std::string value;
  EXPECT_EQ(registry.QueryStringValue("Last", value), ERROR_SUCCESS);
  EXPECT_EQ(value, std::string(stored.GetInitString()));

  const struct {
    const char* name;
    const char* key;
    const char* value;
  } misses[] = {
      {"missing key", "Software\\PYX\\Nothing", "Last"},
      {"missing value", key, "Nothing"},
      {"empty value", key, "Empty"},
  };
  for (const auto& m : misses) {
    DbGen::CI_DbOpenParams unchanged = Params("Data Source=before.mdb");
    EXPECT_FALSE(unchanged.ReadFromRegistry_CurrentUser(m.key, m.value)) << m.name;
    EXPECT_EQ(std::string(unchanged.GetInitString()), "Data Source=before.mdb") << m.name;
  }
}

}  // namespace
