// What a host reads through the thread's error object when the library
// raises: the HRESULT in the exception, the engine's text beside it.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <functional>
#include <random>
#include <string>

#include "common/error_object.h"
#include "common/fault_vfs.h"
#include "dbgen/transaction.h"
#include "lfa_db.h"
#include "platform/oledb/oledberr.h"
#include "platform/win/error_info.h"
#include "platform/win/text.h"

namespace PydTest {
namespace {

using PyxTest::PostStaleError;

// The description of the thread's error object, taking it, as file-name
// bytes; "<none>" when there is none.
std::string TakeErrorText() { return PyxTest::TakeErrorText(Win::WideToFileName); }

struct Outcome {
  LONG hr = 0;  // from the exception, or from Open's answer
  std::string text;
};

// What the host sees: the exception's HRESULT (or a false Open's), then
// the error object's text.
Outcome AsHostSeesIt(const std::function<void(LONG*)>& action) {
  PostStaleError();
  Outcome outcome;
  LONG answered = 0;
  const LONG thrown = HrOf([&] { action(&answered); });
  outcome.hr = thrown != 0 ? thrown : answered;
  if (outcome.hr == 0) return outcome;
  outcome.text = TakeErrorText();
  EXPECT_EQ(TakeErrorText(), "<none>") << "the object is taken by the first read";
  return outcome;
}

// Opens `path` as a host does: InitMsJetFile, then Open; a false Open puts
// its HRESULT into *hr.
void OpenAsHost(const std::string& path, LONG* hr) {
  Accessor accessor;
  DbGen::CI_DbOpenParams params;
  accessor.InitMsJetFile(path.c_str(), params);
  if (!accessor.Open(params, hr) && *hr == 0) *hr = E_FAIL;
}

class ErrorTextsTest : public LfaTest {};

TEST_F(ErrorTextsTest, EachFailureCarriesTheEngineText) {
  const std::string missing = m_dir.File("missing.db");
  const std::string text = m_dir.File("notes.txt");
  PyxTest::WriteFileBytes(text, std::string("Measurement notes\nsample 1: glass-ceramic\n") + std::string(2000, 'x'));
  const std::string noise = m_dir.File("noise.db");
  std::mt19937 random(17);
  std::string bytes(8192, '\0');
  for (char& b : bytes) b = char(random());
  PyxTest::WriteFileBytes(noise, bytes);
  // A laser-flash database that nobody may write.
  const std::string locked = m_dir.File("readonly.db");
  PyxTest::CreateEmptyFile(locked);
  {
    Accessor maker;
    DbGen::CI_DbOpenParams params;
    ASSERT_EQ(HrOf([&] { maker.InitMsJetFile(locked.c_str(), params); }), 0);
  }
  ASSERT_EQ(chmod(locked.c_str(), 0444), 0);

  const CAuxUUID sample = AddSample("Disc");
  const struct {
    const char* name;
    std::function<void(LONG*)> action;
    LONG hr;
    const char* text;  // the start of the text
  } cases[] = {
      {"missing file", [&](LONG* hr) { OpenAsHost(missing, hr); }, E_FAIL, "Could not find file '"},
      {"text file", [&](LONG* hr) { OpenAsHost(text, hr); }, E_FAIL, "file is not a database"},
      {"random bytes", [&](LONG* hr) { OpenAsHost(noise, hr); }, E_FAIL, "file is not a database"},
      {"write-protected file", [&](LONG* hr) { OpenAsHost(locked, hr); }, DB_SEC_E_PERMISSIONDENIED,
       "attempt to write a readonly database"},
      {"duplicate key",
       [&](LONG*) {
         Pyd::DSample record;
         record.strName = "Again";
         db.Tab_Sample()->Insert(Pyd::KSample(sample), record, nullptr);
       },
       DB_E_INTEGRITYVIOLATION, "UNIQUE constraint failed"},
      {"broken relation", [&](LONG*) { const CAuxUUID nowhere; AddShot(&nowhere, 1); }, DB_E_INTEGRITYVIOLATION,
       "FOREIGN KEY constraint failed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = AsHostSeesIt(c.action);
    EXPECT_EQ(outcome.hr, c.hr) << std::hex << outcome.hr;
    EXPECT_EQ(outcome.text.rfind(c.text, 0), 0u) << outcome.text;
  }
  // The missing file's text names it as the host gave it.
  const Outcome again = AsHostSeesIt([&](LONG* hr) { OpenAsHost(missing, hr); });
  EXPECT_EQ(again.text, "Could not find file '" + missing + "'.");
}

// Another program holds the write lock past the busy timeout (10 s).
TEST_F(ErrorTextsTest, ABusyFileCarriesTheEngineText) {
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open_v2(m_path.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  const Outcome outcome = AsHostSeesIt([&](LONG*) { AddSample("Waits"); });
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(outcome.hr, E_FAIL) << std::hex << outcome.hr;
  EXPECT_EQ(outcome.text, "database is locked");
}

// A commit the engine refuses (every sync fails): the host reads the
// engine's reason, not the text of what the library did after it to make
// sure nothing stays pending.
class RefusedCommitTextsTest : public testing::Test {
 protected:
  fault_vfs::Scope m_faults;  // installed before any connection opens
  PyxTest::TempDir m_dir;
};

TEST_F(RefusedCommitTextsTest, ARefusedCommitCarriesTheEngineText) {
  ASSERT_TRUE(DbGen::Init());
  const std::string made = m_dir.File("made.db");
  const std::string fresh = m_dir.File("fresh.db");
  PyxTest::CreateEmptyFile(made);
  PyxTest::CreateEmptyFile(fresh);
  {
    Accessor maker;
    DbGen::CI_DbOpenParams params;
    ASSERT_EQ(HrOf([&] { maker.InitMsJetFile(made.c_str(), params); }), 0);
  }
  const auto refused = [](const char* name, const std::function<void(LONG*)>& action) {
    SCOPED_TRACE(name);
    fault_vfs::FailFrom(fault_vfs::Op::Sync, 1);
    const Outcome outcome = AsHostSeesIt(action);
    fault_vfs::Reset();
    EXPECT_EQ(outcome.hr, XACT_E_COMMITFAILED) << std::hex << outcome.hr;
    EXPECT_EQ(outcome.text, "disk I/O error");
  };
  refused("schema creation", [&](LONG*) {
    Accessor maker;
    DbGen::CI_DbOpenParams params;
    maker.InitMsJetFile(fresh.c_str(), params);
  });
  refused("Open's re-keying", [&](LONG* hr) { OpenAsHost(made, hr); });

  Accessor host;
  DbGen::CI_DbOpenParams params;
  host.InitMsJetFile(made.c_str(), params);
  ASSERT_TRUE(host.Open(params, nullptr));
  refused("host transaction", [&](LONG*) {
    DbGen::CI_Transaction transaction(host, nullptr);
    Pyd::DSample record;
    record.strName = "Disc";
    host.Tab_Sample()->Insert(Pyd::KSample(CAuxUUID()), record, &transaction);
    transaction.Commit();
  });
  host.Close();
  DbGen::Exit();
}

}  // namespace
}  // namespace PydTest
