// The opening paths: the Data Link prompt and the host's file callback with
// a scripted user, named Jet files, the tuning of ODBC strings, the
// statement runner and the creation of the structure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dbgen/connection.h"
#include "dbgen/exception.h"
#include "platform/atl/atldbcli.h"
#include "platform/mfc/cwinapp.h"
#include "platform/oledb/oledberr.h"
#include "platform/win/hresult.h"
#include "platform/win/oleauto.h"
#include "platform/win/text.h"
#include "common/scripted_ui.h"
#include "refusals.h"
#include "test_model.h"
#include "thrown.h"

namespace PyxTest {
namespace {

const char kAskText[] = "The database doesn't contain PYX information. \nAre you sure you want to use it for PYX ?";
const char kAccessText[] =
    "Error while accessing database. \nPossible reason(s) : \n   - file is write-protected \n   - file has "
    "incorrect format \n   - file is corrupted ";
const char kCreateText[] = "Error while creating PYX database structure.";
const char kCaption[] = "PYX Database";

const std::vector<std::string> kCreation = {"CreateTables",  "CreatePrimaryKeys",        "CreateIndexes",
                                            "CreateRelations", "CreateSpecialNullRecords", "InsertVersionRecord"};

// The host's file callback: answers the scripted names, then gives up.
std::deque<std::string> g_files;
int g_fileCalls = 0;
bool g_fileStartedEmpty = true;
CWnd* g_fileParent = nullptr;

bool GetFile(Aux::CStringEx& fileName, CWnd* parent) {
  ++g_fileCalls;
  g_fileStartedEmpty = g_fileStartedEmpty && fileName.IsEmpty();
  g_fileParent = parent;
  if (g_files.empty()) return false;
  fileName = g_files.front().c_str();
  g_files.pop_front();
  return true;
}

// The hooks of the structure creation, in the order called.
std::vector<std::string> CreationCalls(const std::vector<std::string>& calls) {
  std::vector<std::string> creation;
  for (const std::string& call : calls)
    for (const std::string& hook : kCreation)
      if (call == hook) creation.push_back(call);
  return creation;
}

// The structure's tables that a file holds, read on a connection of its own.
int StructureTables(const std::string& path) {
  ATL::CDataSource dataSource;
  const std::u16string init = Win::FileNameToWide(JetString(path));
  if (dataSource.OpenFromInitializationString(init.c_str()) != S_OK) return -1;
  ATL::CSession session;
  if (session.Open(dataSource) != S_OK) return -1;
  ATL::CSession* pSession = &session;
  int count = 0;
  try {
    count += CTable_Version(&pSession, "TstVersion", nullptr).Exists() ? 1 : 0;
    count += CTable_Thing(&pSession, "Thing", nullptr).Exists() ? 1 : 0;
    count += DbGen::CTable_Blob(&pSession, "BThing").Exists() ? 1 : 0;
  } catch (DbGen::CException* e) {
    e->Delete();
    return -1;
  }
  return count;
}

std::string DataSourceString(const ATL::CDataSource& dataSource) {
  BSTR text = nullptr;
  if (FAILED(dataSource.GetInitializationString(&text, false)) || text == nullptr) return std::string();
  std::string result = Win::WideToAnsi(std::u16string_view(text, SysStringLen(text)));
  SysFreeString(text);
  return result;
}

class OpenPathsTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    g_files.clear();
    g_fileCalls = 0;
    g_fileStartedEmpty = true;
    g_fileParent = nullptr;
  }

  ScriptedUi ui;
  CWnd window{reinterpret_cast<HWND>(0x5150)};
};

TEST_F(OpenPathsTest, CancelInThePromptOrTheCallbackLeavesTheParamsUnchanged) {
  for (bool withCallback : {false, true}) {
    SCOPED_TRACE(withCallback ? "file callback" : "data link prompt");
    ModelAccessor accessor;
    DbGen::CI_DbOpenParams params = Params("Provider=Earlier");
    EXPECT_FALSE(accessor.DoOpenDlg(params, &window, withCallback ? &GetFile : nullptr));
    EXPECT_EQ(params.GetInitString().str(), "Provider=Earlier");
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_TRUE(accessor.calls.empty());
  }
  EXPECT_EQ(g_fileCalls, 1);
  EXPECT_TRUE(g_fileStartedEmpty);
  EXPECT_EQ(g_fileParent, &window);
}

TEST_F(OpenPathsTest, DatabaseWithItsStructureIsTakenWithoutAQuestion) {
  const std::string path = Path("model.mdb");
  CreateModelFile(path);
  for (bool withCallback : {false, true}) {
    SCOPED_TRACE(withCallback ? "file callback" : "data link prompt");
    if (withCallback)
      g_files.push_back(path);
    else
      ui.prompts.push_back(JetString(path));
    ModelAccessor accessor;
    DbGen::CI_DbOpenParams params;
    ASSERT_TRUE(accessor.DoOpenDlg(params, &window, withCallback ? &GetFile : nullptr));
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_TRUE(CreationCalls(accessor.calls).empty());
    EXPECT_NE(params.GetInitString().Find(path.c_str()), -1) << params.GetInitString().GetString();
    // The string opens the database.
    ModelAccessor opened;
    EXPECT_TRUE(opened.Open(params, nullptr));
  }
  EXPECT_EQ(ListSize(), 0);
}

TEST_F(OpenPathsTest, MissingStructureWithAParentIsCreatedOnlyWhenTheUserAgrees) {
  // No: nothing is created and the callback comes again (and gives up).
  {
    const std::string path = EmptyFile("declined.mdb");
    g_files.push_back(path);
    ui.answers.push_back(IDNO);
    ModelAccessor accessor;
    DbGen::CI_DbOpenParams params = Params("Provider=Earlier");
    EXPECT_FALSE(accessor.DoOpenDlg(params, &window, &GetFile));
    EXPECT_EQ(params.GetInitString().str(), "Provider=Earlier");
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, kAskText);
    EXPECT_EQ(ui.boxes[0].caption, "Model caption");
    EXPECT_EQ(ui.boxes[0].style, 0x124u);
    EXPECT_TRUE(CreationCalls(accessor.calls).empty());
    EXPECT_EQ(g_fileCalls, 2);
    EXPECT_EQ(StructureTables(path), 0);
    EXPECT_EQ(ReadFileBytes(path), "");
  }
  // Yes: the whole structure, through the hooks in their order.
  {
    ui.boxes.clear();
    const std::string path = EmptyFile("accepted.mdb");
    ui.prompts.push_back(JetString(path));
    ui.answers.push_back(IDYES);
    ModelAccessor accessor;
    DbGen::CI_DbOpenParams params;
    ASSERT_TRUE(accessor.DoOpenDlg(params, &window, nullptr));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, kAskText);
    EXPECT_EQ(CreationCalls(accessor.calls), kCreation);
    EXPECT_EQ(StructureTables(path), 3);
    ASSERT_EQ(ReadVersionRows(path).size(), 1u);
    EXPECT_EQ(ReadVersionRows(path)[0].nVersion, 7);
  }
}

TEST_F(OpenPathsTest, MissingStructureWithoutAParentIsCreatedSilently) {
  const std::string path = EmptyFile("silent.mdb");
  g_files.push_back(path);
  ModelAccessor accessor;
  DbGen::CI_DbOpenParams params;
  ASSERT_TRUE(accessor.DoOpenDlg(params, nullptr, &GetFile));
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_EQ(CreationCalls(accessor.calls), kCreation);
  EXPECT_EQ(StructureTables(path), 3);
  EXPECT_EQ(g_fileParent, nullptr);
}

TEST_F(OpenPathsTest, DatabaseErrorsBringThePromptBack) {
  const std::string garbage = Path("garbage.mdb");
  WriteFileBytes(garbage, std::string(4096, 'x'));
  const std::string good = Path("model.mdb");
  CreateModelFile(good);
  for (bool withParent : {true, false}) {
    SCOPED_TRACE(withParent ? "with parent" : "without parent");
    ui.boxes.clear();
    g_fileCalls = 0;
    // An unreadable file, then a missing one, then a good one.
    g_files = {garbage, Path("missing.mdb"), good};
    ModelAccessor accessor;
    DbGen::CI_DbOpenParams params;
    EXPECT_TRUE(accessor.DoOpenDlg(params, withParent ? &window : nullptr, &GetFile));
    EXPECT_EQ(g_fileCalls, 3);
    EXPECT_NE(params.GetInitString().Find(good.c_str()), -1);
    ASSERT_EQ(ui.boxes.size(), withParent ? 2u : 0u);
    for (const ScriptedUi::Box& box : ui.boxes) {
      EXPECT_EQ(box.text, kAccessText);
      EXPECT_EQ(box.caption, kCaption);
      EXPECT_EQ(box.style, UINT(MB_ICONERROR));
    }
  }
  EXPECT_EQ(ReadFileBytes(garbage), std::string(4096, 'x'));
}

TEST_F(OpenPathsTest, FailedCreationIsReportedAndRolledBack) {
  const std::string path = EmptyFile("failing.mdb");
  g_files.push_back(path);
  ui.answers.push_back(IDYES);
  ModelAccessor accessor;
  accessor.failIn = "CreateSpecialNullRecords";
  DbGen::CI_DbOpenParams params;
  EXPECT_FALSE(accessor.DoOpenDlg(params, &window, &GetFile));
  // The question, the creation error, then the access error; the callback
  // came again and gave up.
  ASSERT_EQ(ui.boxes.size(), 3u);
  EXPECT_EQ(ui.boxes[1].text, kCreateText);
  EXPECT_EQ(ui.boxes[1].caption, "Model caption");
  EXPECT_EQ(ui.boxes[1].style, UINT(MB_ICONEXCLAMATION));
  EXPECT_EQ(ui.boxes[2].text, kAccessText);
  EXPECT_EQ(g_fileCalls, 2);
  EXPECT_TRUE(params.IsEmpty());
  EXPECT_EQ(StructureTables(path), 0);
}

// The files in `folder`, by name.
std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Whatever its bytes, a file name reaches the file system as it was given,
// on every path, and the string handed back opens that file and describes it.
TEST_F(OpenPathsTest, FileNamesReachTheFileSystemByteForByte) {
  enum class Way { kJetFile, kCallback, kPromptJet, kPromptOdbc };
  const struct {
    const char* name;
    Way way;
    bool relative;  // given relative to the working folder
  } cases[] = {
      {"Lfa.db", Way::kJetFile, false},
      {"M\xC3\xBCller.db", Way::kJetFile, false},                 // UTF-8
      {"\xC5\x81\xC3\xB3" "d\xC5\xBA.db", Way::kJetFile, false},   // UTF-8 beyond the code page
      {"M\xFCller.db", Way::kJetFile, false},                      // Latin-1 bytes, no UTF-8
      {"a;b.db", Way::kJetFile, false},
      {" lead and trail .db ", Way::kJetFile, false},
      {"it's \"q\".db", Way::kJetFile, false},
      {"=w.db", Way::kJetFile, true},
      {"=w.db", Way::kJetFile, false},
      {"\xC5\x81\xC3\xB3" "d\xC5\xBA.db", Way::kCallback, false},
      {"M\xFCller.db", Way::kCallback, false},
      {"\xC5\x81\xC3\xB3" "d\xC5\xBA.db", Way::kPromptJet, false},
      {"\xC5\x81\xC3\xB3" "d\xC5\xBA.db", Way::kPromptOdbc, false},
  };
  const std::filesystem::path workingFolder = std::filesystem::current_path();
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " way " + std::to_string(int(c.way)) + (c.relative ? " relative" : ""));
    const std::string folder = Path(("case" + std::to_string(n++)).c_str());
    std::filesystem::create_directory(folder);
    const std::string path = folder + "/" + c.name;
    WriteFileBytes(path, "");
    std::filesystem::current_path(folder);
    const std::string given = c.relative ? std::string(c.name) : path;

    ModelAccessor accessor;
    DbGen::CI_DbOpenParams params;
    bool chosen = true;
    try {
      switch (c.way) {
        case Way::kJetFile:
          accessor.InitMsJetFile(given.c_str(), params);
          break;
        case Way::kCallback:
          g_files = {given};
          chosen = accessor.DoOpenDlg(params, nullptr, &GetFile);
          break;
        case Way::kPromptJet:
          ui.prompts = {JetString(given)};
          chosen = accessor.DoOpenDlg(params, nullptr, nullptr);
          break;
        case Way::kPromptOdbc:
          ui.prompts = {OdbcString(given)};
          chosen = accessor.DoOpenDlg(params, nullptr, nullptr);
          break;
      }
    } catch (DbGen::CException* e) {
      ADD_FAILURE() << "raised 0x" << std::hex << e->m_hr;
      e->Delete();
    }
    ASSERT_TRUE(chosen);
    EXPECT_EQ(CreationCalls(accessor.calls), kCreation);
    LONG hr = 0;
    EXPECT_TRUE(accessor.Open(params, &hr)) << std::hex << hr;
    std::filesystem::current_path(workingFolder);
    EXPECT_TRUE(accessor.IsOpen());

    // The structure went into that file, and no other file was made (but
    // the write-ahead log and its index beside it while the file is open).
    EXPECT_GT(std::filesystem::file_size(path), 0u);
    EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{c.name, std::string(c.name) + "-shm",
                                                         std::string(c.name) + "-wal"}));
    // Described by its name (A-Z lowered), or by the whole path as given.
    Aux::CStringEx description;
    accessor.GetDescription(description);
    EXPECT_EQ(description.str(), c.relative ? std::string(c.name) : Win::FoldAscii(c.name));
    Aux::CStringEx whole;
    EXPECT_EQ(params.GetDatabaseDescription(whole, 1), !c.relative);
    EXPECT_EQ(whole.str(), given);
    accessor.Close();
  }
}

TEST_F(OpenPathsTest, OtherErrorsEndTheLoop) {
  const std::string path = Path("model.mdb");
  CreateModelFile(path);
  struct Case {
    const char* name;
    ModelAccessor::FailWith failWith;
    size_t boxes;  // the framework's exception reports itself
  } cases[] = {{"framework exception", ModelAccessor::FailWith::kFramework, 1},
               {"other exception", ModelAccessor::FailWith::kOther, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui.boxes.clear();
    g_fileCalls = 0;
    g_files = {path, path};
    ModelAccessor accessor;
    accessor.failIn = "CheckVersionTableExistence";
    accessor.failWith = c.failWith;
    DbGen::CI_DbOpenParams params = Params("Provider=Earlier");
    AFX_MODULE_STATE* const callerState = AfxGetModuleState();
    EXPECT_FALSE(accessor.DoOpenDlg(params, &window, &GetFile));
    EXPECT_EQ(AfxGetModuleState(), callerState);
    EXPECT_EQ(g_fileCalls, 1);
    EXPECT_EQ(ui.boxes.size(), c.boxes);
    EXPECT_EQ(params.GetInitString().str(), "Provider=Earlier");
  }
}

TEST_F(OpenPathsTest, ChangeExtPropsInitParamRewritesOnlyAccessDriverStrings) {
  const std::string head = "Provider=MSDASQL.1;Extended Properties=\"";
  struct Case {
    const char* name;
    std::string before;
    std::optional<std::string> after;  // nullopt: false, unchanged
  } cases[] = {
      {"entry in the middle", head + "DBQ=a.mdb;PageTimeout=5;DriverId=25;\"",
       head + "DBQ=a.mdb;PageTimeout=1;DriverId=25;\""},
      {"last entry before the quote", head + "DBQ=a.mdb;DriverId=25;PageTimeout=5\";Persist Security Info=False",
       head + "DBQ=a.mdb;DriverId=25;PageTimeout=1\";Persist Security Info=False"},
      {"empty value", head + "PageTimeout=;DriverId=25\"", head + "PageTimeout=1;DriverId=25\""},
      {"missing entry", head + "DBQ=a.mdb;DriverId=25;\"", head + "DBQ=a.mdb;DriverId=25;PageTimeout=1;\""},
      // The entry before it keeps its value: a separator is put between.
      {"missing entry, no final semicolon", head + "DriverId=25\"", head + "DriverId=25;PageTimeout=1;\""},
      {"entry after the quoted part", head + "DriverId=25;\";PageTimeout=5",
       head + "DriverId=25;PageTimeout=1;\";PageTimeout=5"},
      {"other provider", "Provider=Microsoft.Jet.OLEDB.4.0;Extended Properties=\"DriverId=25;PageTimeout=5\"",
       std::nullopt},
      {"provider not at the start", "Mode=16;" + head + "DriverId=25;PageTimeout=5\"", std::nullopt},
      {"other driver", head + "DBQ=a.mdb;DriverId=27;PageTimeout=5\"", std::nullopt},
      {"driver outside the quoted part", head + "DBQ=a.mdb;\";DriverId=25", std::nullopt},
      {"no extended properties", "Provider=MSDASQL.1;DriverId=25;PageTimeout=5", std::nullopt},
      {"no closing quote", head + "DriverId=25;PageTimeout=5", std::nullopt},
  };
  ModelAccessor accessor(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Aux::CStringEx text = c.before.c_str();
    const bool changed = accessor.ChangeExtPropsInitParam(text, "Provider=MSDASQL.1", "DriverId=25", "PageTimeout", "1");
    EXPECT_EQ(changed, c.after.has_value());
    EXPECT_EQ(text.str(), c.after.value_or(c.before));
  }
  // Without a prefix and an inner entry only the quoted part is needed.
  Aux::CStringEx text = "Provider=Other;Extended Properties=\"A=2\"";
  EXPECT_TRUE(accessor.ChangeExtPropsInitParam(text, nullptr, nullptr, "A", "3"));
  EXPECT_EQ(text.str(), "Provider=Other;Extended Properties=\"A=3\"");
  text = "Extended Properties=\"\"";
  EXPECT_TRUE(accessor.ChangeExtPropsInitParam(text, nullptr, nullptr, "A", "3"));
  EXPECT_EQ(text.str(), "Extended Properties=\"A=3;\"");
}

TEST_F(OpenPathsTest, OptimizeConnectionReopensOnlyAccessDriverStrings) {
  const std::string path = Path("model.mdb");
  CreateModelFile(path);
  ModelAccessor accessor(false);

  // An ODBC string for the Access driver: both entries become 1 (the one
  // already there included), and the data source runs on the new string.
  {
    ATL::CDataSource dataSource;
    const std::string odbc =
        "Provider=MSDASQL.1;Extended Properties=\"DBQ=" + path + ";DriverId=25;PageTimeout=5;ExtendedAnsiSQL=1;\"";
    ASSERT_EQ(dataSource.OpenFromInitializationString(Win::AnsiToWide(odbc).c_str()), S_OK);
    Aux::CStringEx initString;
    EXPECT_GE(accessor.OptimizeConnection(dataSource, initString), 0);
    EXPECT_NE(initString.Find("PageTimeout=1;"), -1) << initString.GetString();
    EXPECT_NE(initString.Find("ExtendedAnsiSQL=1;"), -1) << initString.GetString();
    EXPECT_EQ(initString.Find("PageTimeout=5"), -1) << initString.GetString();
    const std::string reopened = DataSourceString(dataSource);
    EXPECT_NE(reopened.find("PageTimeout=1"), std::string::npos) << reopened;
    EXPECT_NE(reopened.find(path), std::string::npos) << reopened;
  }
  // Any other string is only read back.
  for (const std::string& other :
       {JetString(path), "Provider=MSDASQL.1;Extended Properties=\"DBQ=" + path + ";DriverId=27;PageTimeout=5;\""}) {
    SCOPED_TRACE(other);
    ATL::CDataSource dataSource;
    ASSERT_EQ(dataSource.OpenFromInitializationString(Win::AnsiToWide(other).c_str()), S_OK);
    const std::string readBack = DataSourceString(dataSource);
    Aux::CStringEx initString = "stale";
    EXPECT_EQ(accessor.OptimizeConnection(dataSource, initString), S_OK);
    EXPECT_EQ(initString.str(), readBack);
    EXPECT_EQ(initString.Find("ExtendedAnsiSQL"), -1);
  }
  // A closed data source cannot be read: the string stays as it was.
  ATL::CDataSource closed;
  Aux::CStringEx initString = "kept";
  EXPECT_LT(accessor.OptimizeConnection(closed, initString), 0);
  EXPECT_EQ(initString.str(), "kept");
}

TEST_F(OpenPathsTest, ExecuteSqlRaisesUnlessToldNotTo) {
  const std::string path = Path("model.mdb");
  CreateModelFile(path);
  ModelAccessor accessor;
  ASSERT_TRUE(accessor.Open(Params(JetString(path)), nullptr));
  struct Case {
    const char* sql;
    bool bNoThrow;
    bool result;
    LONG raised;  // S_OK: nothing raised
  } cases[] = {
      {"CREATE TABLE Extra (Id varchar (40) NOT NULL )", false, true, S_OK},
      {"DELETE FROM Missing", true, false, S_OK},
      {"DELETE FROM Missing", false, false, DB_E_NOTABLE},
      {"THIS IS NOT SQL", true, false, S_OK},
      {"THIS IS NOT SQL", false, false, DB_E_ERRORSINCOMMAND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sql) + (c.bNoThrow ? " (no throw)" : ""));
    LONG raised = S_OK;
    bool result = !c.result;
    try {
      result = accessor.ExecuteSQL(accessor.Session(), c.sql, c.bNoThrow);
    } catch (DbGen::CException* e) {
      raised = e->m_hr;
      e->Delete();
    }
    EXPECT_EQ(raised, c.raised);
    if (c.raised == S_OK) {
      EXPECT_EQ(result, c.result);
    }
  }
  try {
    accessor.ExecuteSQL(nullptr, "DELETE FROM Thing", false);
    ADD_FAILURE() << "no exception without a session";
  } catch (DbGen::CException* e) {
    e->Delete();
  }
}

TEST_F(OpenPathsTest, InitMsJetFileCreatesTheStructureInOneTransaction) {
  // An empty file gets the whole structure and a string that opens it.
  {
    const std::string path = EmptyFile("new.mdb");
    ModelAccessor accessor;
    DbGen::CI_DbOpenParams params;
    accessor.InitMsJetFile(path.c_str(), params);
    EXPECT_EQ(CreationCalls(accessor.calls), kCreation);
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(StructureTables(path), 3);
    ASSERT_TRUE(accessor.Open(params, nullptr));
    CTable_Thing::KeyArray things;
    EXPECT_EQ(accessor.Tab_Thing()->GetKeys(&things), 1);
    DThing thing;
    ASSERT_TRUE(accessor.Tab_Thing()->Get(things[0], &thing));
    EXPECT_EQ(thing.strName.str(), kNullThingName);
    // A database that has its structure is left as it is.
    accessor.Close();
    ModelAccessor again;
    DbGen::CI_DbOpenParams paramsAgain;
    again.InitMsJetFile(path.c_str(), paramsAgain);
    EXPECT_TRUE(CreationCalls(again.calls).empty());
    EXPECT_FALSE(paramsAgain.IsEmpty());
  }
  // A failure in any step, of any kind, leaves the file without any of it.
  std::vector<std::pair<std::string, ModelAccessor::FailWith>> failures;
  for (const std::string& hook : kCreation) failures.emplace_back(hook, ModelAccessor::FailWith::kDatabase);
  failures.emplace_back(kCreation.back(), ModelAccessor::FailWith::kFramework);
  failures.emplace_back(kCreation.back(), ModelAccessor::FailWith::kOther);
  for (const auto& [hook, failWith] : failures) {
    SCOPED_TRACE(hook + (failWith == ModelAccessor::FailWith::kDatabase ? "" : " (not a database error)"));
    const std::string path = EmptyFile("failing.mdb");
    ModelAccessor accessor;
    accessor.failIn = hook;
    accessor.failWith = failWith;
    DbGen::CI_DbOpenParams params = Params("Provider=Earlier");
    try {
      accessor.InitMsJetFile(path.c_str(), params);
      ADD_FAILURE() << "no exception";
    } catch (DbGen::CException* e) {
      EXPECT_EQ(e->m_hr, E_FAIL);
      e->Delete();
    }
    EXPECT_EQ(params.GetInitString().str(), "Provider=Earlier");
    EXPECT_EQ(StructureTables(path), 0);
    EXPECT_TRUE(ui.boxes.empty());
  }
  // A missing file is not created.
  ModelAccessor accessor;
  DbGen::CI_DbOpenParams params;
  try {
    accessor.InitMsJetFile(Path("missing.mdb").c_str(), params);
    ADD_FAILURE() << "no exception";
  } catch (DbGen::CException* e) {
    EXPECT_LT(e->m_hr, 0);
    e->Delete();
  }
  EXPECT_TRUE(params.IsEmpty());
  EXPECT_FALSE(std::filesystem::exists(Path("missing.mdb")));
}

TEST_F(OpenPathsTest, JetFilesOpenWithTheConfiguredUserAndNeverShowThePassword) {
  const std::string path = Path("model.mdb");
  CreateModelFile(path);
  const char* const kSecret = "s3cr3t-Passw0rd";
  setenv("PYX_JET_USER", "Tester", 1);
  setenv("PYX_JET_PASSWORD", kSecret, 1);
  ModelAccessor accessor;
  ATL::CDataSource dataSource;
  const HRESULT hr = accessor.OpenMsJetDataSource(path.c_str(), dataSource);
  DbGen::CI_DbOpenParams params;
  accessor.InitMsJetFile(path.c_str(), params);
  g_files.push_back(path);
  DbGen::CI_DbOpenParams dialogParams;
  const bool chosen = accessor.DoOpenDlg(dialogParams, &window, &GetFile);
  unsetenv("PYX_JET_USER");
  unsetenv("PYX_JET_PASSWORD");

  ASSERT_EQ(hr, S_OK);
  const std::string readBack = DataSourceString(dataSource);
  EXPECT_NE(readBack.find("Tester"), std::string::npos) << readBack;
  EXPECT_EQ(readBack.find(kSecret), std::string::npos);
  EXPECT_EQ(params.GetInitString().Find(kSecret), -1);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(dialogParams.GetInitString().Find(kSecret), -1);
  ASSERT_TRUE(accessor.Open(params, nullptr));
  DbGen::CI_DbOpenParams openParams;
  ASSERT_TRUE(accessor.GetDbOpenParams(openParams));
  EXPECT_EQ(openParams.GetInitString().Find(kSecret), -1);
}

// The engine refusing the structure's transaction: its start (no lock to be
// had) or its commit (no sync succeeds). InitMsJetFile raises the provider's
// failure, the file holds no part of the structure and the parameters are
// unchanged; once the disk works the same call makes the whole structure.
class OpenPathsRefusalTest : public FaultVfsFirst, public OpenPathsTest {};

TEST_F(OpenPathsRefusalTest, InitMsJetFileRaisesWhenTheStructureCannotBeCommitted) {
  const std::vector<std::pair<const char*, void (*)()>> refusals = {
      {"start.mdb", &RefuseLocks},
      {"commit.mdb", &RefuseSyncs},
  };
  for (const auto& [name, refuse] : refusals) {
    SCOPED_TRACE(name);
    const std::string path = EmptyFile(name);
    ModelAccessor accessor;
    DbGen::CI_DbOpenParams params = Params("Provider=Earlier");
    refuse();
    EXPECT_LT(Thrown([&] { accessor.InitMsJetFile(path.c_str(), params); }), 0);
    fault_vfs::Reset();
    EXPECT_EQ(StructureTables(path), 0);
    EXPECT_EQ(std::string(params.GetInitString()), "Provider=Earlier");

    ModelAccessor again;
    again.InitMsJetFile(path.c_str(), params);
    EXPECT_EQ(StructureTables(path), 3);
    EXPECT_TRUE(again.Open(params, nullptr));
  }
}

}  // namespace
}  // namespace PyxTest
