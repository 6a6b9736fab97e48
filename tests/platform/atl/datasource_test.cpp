// Data sources and sessions against the real provider: opening by provider
// name, from an initialization string and through the Data Link prompt;
// reading the initialization string back; local transactions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win/text.h"
#include "test_rows.h"

namespace {

using atltest::Database;

// A user interface that answers the data link prompt from a script.
class ScriptedUi : public Win::IUserInterface {
 public:
  explicit ScriptedUi(const std::string* answer) : m_answer(answer) { m_previous = Win::SetUserInterface(this); }
  ~ScriptedUi() override { Win::SetUserInterface(m_previous); }

  int MessageBox(HWND, const char*, const char*, UINT) override { return IDOK; }
  bool PromptDataLink(HWND owner, std::string& initString) override {
    owners.push_back(owner);
    if (!m_answer) return false;
    initString = *m_answer;
    return true;
  }
  HWND GetActiveWindow() override { return nullptr; }

  std::vector<HWND> owners;

 private:
  const std::string* m_answer;
  Win::IUserInterface* m_previous;
};

std::string Narrow(BSTR b) { return b ? Win::WideToAnsi(std::u16string(b, SysStringLen(b))) : std::string(); }

class DataSource : public Database {
 protected:
  // Inserts one sample through a statement on the given session.
  static HRESULT InsertSample(ATL::CSession& session, const char* id) {
    ATL::CCommand<ATL::CNoAccessor, ATL::CNoRowset> command;
    const std::string sql = std::string("INSERT INTO Sample (Id, strName) VALUES ('") + id + "', 'x')";
    return command.Open(session, sql.c_str());
  }
};

TEST_F(DataSource, OpenByProviderName) {
  const std::string missing = (m_dir / "missing.mdb").string();
  const struct {
    const char* provider;
    const char* file;
    HRESULT expected;
  } cases[] = {
      {"Microsoft.Jet.OLEDB.4.0", m_file.c_str(), S_OK},
      {"Microsoft.Jet.OLEDB.4.0", missing.c_str(), E_FAIL},
      {"SQLOLEDB.1", m_file.c_str(), REGDB_E_CLASSNOTREG},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.provider << " " << c.file);
    ATL::CDataSource ds;
    ATL::CDBPropSet set(DBPROPSET_DBINIT);
    set.AddProperty(DBPROP_INIT_DATASOURCE, c.file);
    EXPECT_EQ(ds.Open(c.provider, &set), c.expected);
    EXPECT_EQ(ds.m_spInit != nullptr, c.expected == S_OK);
    ATL::CSession session;
    EXPECT_EQ(session.Open(ds), c.expected == S_OK ? S_OK : E_UNEXPECTED);
    BSTR text = nullptr;
    EXPECT_EQ(SUCCEEDED(ds.GetInitializationString(&text)), c.expected == S_OK);
    SysFreeString(text);
  }
  EXPECT_FALSE(std::filesystem::exists(missing));  // never created

  // The wide provider name opens the same way; opening again replaces the
  // source that was open.
  ATL::CDataSource ds;
  ATL::CDBPropSet set(DBPROPSET_DBINIT);
  set.AddProperty(DBPROP_INIT_DATASOURCE, m_file.c_str());
  ASSERT_EQ(ds.Open(u"Microsoft.Jet.OLEDB.4.0", &set), S_OK);
  EXPECT_EQ(ds.Open(u"Microsoft.Jet.OLEDB.4.0", &set), S_OK);
  ds.Close();
  EXPECT_EQ(ds.m_spInit, nullptr);
  BSTR text = reinterpret_cast<BSTR>(&set);
  EXPECT_EQ(ds.GetInitializationString(&text), E_UNEXPECTED);
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(ds.GetInitializationString(nullptr), E_POINTER);
}

TEST_F(DataSource, InitializationStringWithAndWithoutPassword) {
  ATL::CDataSource ds;
  ASSERT_EQ(OpenJet(ds, m_file.c_str(), "Secret7"), S_OK);
  BSTR without = nullptr, with = nullptr;
  ASSERT_EQ(ds.GetInitializationString(&without), S_OK);
  ASSERT_EQ(ds.GetInitializationString(&with, true), S_OK);
  const std::string a = Narrow(without), b = Narrow(with);
  SysFreeString(without);
  SysFreeString(with);
  EXPECT_NE(a.find("Microsoft.Jet.OLEDB.4.0"), std::string::npos) << a;
  EXPECT_NE(a.find(m_file), std::string::npos) << a;
  EXPECT_EQ(a.find("Secret7"), std::string::npos) << a;
  EXPECT_NE(b.find("Secret7"), std::string::npos) << b;

  // The string opens the same file again.
  ASSERT_EQ(InsertSample(m_session, "from-first"), S_OK);
  ATL::CDataSource again;
  const std::u16string wide = Win::AnsiToWide(a);
  ASSERT_EQ(again.OpenFromInitializationString(wide.c_str()), S_OK);
  ATL::CSession session;
  ASSERT_EQ(session.Open(again), S_OK);
  EXPECT_EQ(InsertSample(session, "from-first"), DB_E_INTEGRITYVIOLATION);

  EXPECT_TRUE(FAILED(again.OpenFromInitializationString(u"Provider=Nobody.1;Data Source=x.mdb")));
  EXPECT_EQ(again.m_spInit, nullptr);
  EXPECT_EQ(again.OpenFromInitializationString(nullptr), E_INVALIDARG);
}

TEST_F(DataSource, DataLinkPrompt) {
  HWND owner = reinterpret_cast<HWND>(0x1234);
  {
    // No user interface: nobody can choose, so the prompt is cancelled.
    ATL::CDataSource ds;
    EXPECT_EQ(ds.Open(owner), DB_E_CANCELED);
    EXPECT_EQ(ds.m_spInit, nullptr);
  }
  {
    ScriptedUi ui(nullptr);
    ATL::CDataSource ds;
    EXPECT_EQ(ds.Open(owner, DBPROMPTOPTIONS_WIZARDSHEET), DB_E_CANCELED);
    EXPECT_EQ(ds.m_spInit, nullptr);
    EXPECT_EQ(ui.owners, std::vector<HWND>{owner});
  }
  {
    const std::string answer = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + m_file + ";";
    ScriptedUi ui(&answer);
    ATL::CDataSource ds;
    ASSERT_EQ(ds.Open(owner), S_OK);
    ATL::CSession session;
    ASSERT_EQ(session.Open(ds), S_OK);
    EXPECT_EQ(InsertSample(session, "chosen"), S_OK);
    EXPECT_EQ(Count("Sample WHERE Id = 'chosen'"), 1);
  }
}

TEST_F(DataSource, SessionTransactions) {
  // Abort undoes, commit keeps; both end the transaction.
  ASSERT_EQ(m_session.StartTransaction(), S_OK);
  EXPECT_EQ(m_session.StartTransaction(), XACT_E_XTIONEXISTS);
  ASSERT_EQ(InsertSample(m_session, "undone"), S_OK);
  EXPECT_EQ(Count("Sample"), 1);
  ASSERT_EQ(m_session.Abort(), S_OK);
  EXPECT_EQ(Count("Sample"), 0);
  EXPECT_EQ(m_session.Abort(), XACT_E_NOTRANSACTION);

  ULONG level = 0;
  ASSERT_EQ(m_session.StartTransaction(ISOLATIONLEVEL_READCOMMITTED, 0, nullptr, &level), S_OK);
  EXPECT_EQ(level, 1u);
  ASSERT_EQ(InsertSample(m_session, "kept"), S_OK);
  ASSERT_EQ(m_session.Commit(FALSE, XACTTC_SYNC, 0), S_OK);
  EXPECT_EQ(m_session.Commit(), XACT_E_NOTRANSACTION);

  // Committed work is in the file: a second connection sees it.
  ATL::CDataSource other;
  ASSERT_EQ(OpenJet(other, m_file.c_str()), S_OK);
  ATL::CSession otherSession;
  ASSERT_EQ(otherSession.Open(other), S_OK);
  EXPECT_EQ(InsertSample(otherSession, "kept"), DB_E_INTEGRITYVIOLATION);

  // Refusals that the caller can see.
  EXPECT_EQ(m_session.StartTransaction(ISOLATIONLEVEL_READCOMMITTED, 0, &level), XACT_E_NOTSUPPORTED);
  ATL::CSession closed;
  EXPECT_EQ(closed.StartTransaction(), E_UNEXPECTED);
  EXPECT_EQ(closed.Commit(), E_UNEXPECTED);
  EXPECT_EQ(closed.Abort(), E_UNEXPECTED);

  // Closing a session with a transaction running rolls it back.
  ASSERT_EQ(otherSession.StartTransaction(), S_OK);
  ASSERT_EQ(InsertSample(otherSession, "lost"), S_OK);
  otherSession.Close();
  EXPECT_EQ(otherSession.m_spOpenRowset, nullptr);
  EXPECT_EQ(Count("Sample"), 1);
}

}  // namespace
