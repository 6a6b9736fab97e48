#include "dbgen/transaction.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/oledb/provider.h"
#include "refusals.h"
#include "temp_db.h"
#include "thrown.h"

namespace {

using DbGen::CI_Transaction;
using DbGen::CTransaction;

class TransactionTest : public ::testing::Test {
 protected:
  void Add(const std::string& id) {
    ASSERT_EQ(db.Exec(("INSERT INTO T (Id) VALUES ('" + id + "')").c_str()), S_OK);
  }
  // Rows that another connection sees: only what was committed.
  long long Committed() {
    PyxTest::RawDb raw(db.Path());
    return raw.Count("T");
  }
  bool InTransaction() { return db.session.m_spOpenRowset->InTransaction(); }

  PyxTest::TempDb db{{"CREATE TABLE T (Id varchar(40) NOT NULL PRIMARY KEY)"}};
};

TEST_F(TransactionTest, WithoutParentItStartsAndCommitsOrRollsBack) {
  for (const bool commit : {true, false}) {
    {
      CTransaction guard(&db.session, nullptr);
      EXPECT_TRUE(guard.IsStarted());
      EXPECT_TRUE(InTransaction());
      Add(commit ? "kept" : "dropped");
      if (commit) {
        guard.Commit();
        EXPECT_FALSE(guard.IsStarted());
        EXPECT_FALSE(InTransaction());
      }
    }  // a guard destroyed while started aborts
    EXPECT_FALSE(InTransaction());
  }
  PyxTest::RawDb raw(db.Path());
  EXPECT_EQ(raw.Rows("SELECT Id FROM T"), (std::vector<std::vector<std::string>>{{"kept"}}));
}

TEST_F(TransactionTest, WithParentItLeavesTheWorkToTheParent) {
  CTransaction outer(&db.session, nullptr);
  ASSERT_TRUE(outer.IsStarted());
  {
    CTransaction inner(&db.session, &outer);
    EXPECT_FALSE(inner.IsStarted());
    Add("a");
    inner.Commit();
    EXPECT_TRUE(InTransaction()) << "the inner commit committed nothing";
  }
  EXPECT_TRUE(InTransaction()) << "the inner guard's end aborted nothing";
  EXPECT_EQ(Committed(), 0);
  outer.Commit();
  EXPECT_EQ(Committed(), 1);
}

TEST_F(TransactionTest, ARefusedStartLeavesTheGuardNotStarted) {
  CTransaction first(&db.session, nullptr);
  ASSERT_TRUE(first.IsStarted());
  Add("a");
  {
    // The provider has one transaction per session and refuses a second.
    CTransaction second(&db.session, nullptr);
    EXPECT_FALSE(second.IsStarted());
  }
  EXPECT_TRUE(InTransaction()) << "the refused guard must not end the running transaction";
  first.Commit();
  EXPECT_EQ(Committed(), 1);
}

TEST_F(TransactionTest, AbortEndsTheSessionsTransactionEvenWhenNotStarted) {
  CTransaction parent(nullptr, nullptr);
  ASSERT_EQ(db.session.StartTransaction(), S_OK);
  Add("a");
  CTransaction guard(&db.session, &parent);
  ASSERT_FALSE(guard.IsStarted());
  guard.Abort();
  EXPECT_FALSE(InTransaction());
  EXPECT_EQ(Committed(), 0);
  guard.Abort();  // nothing left to abort: the provider's refusal is not raised
}

TEST(Transaction, WithoutSessionOnlyTheFlagChanges) {
  CTransaction guard(nullptr, nullptr);
  EXPECT_TRUE(guard.IsStarted());
  guard.Commit();
  EXPECT_FALSE(guard.IsStarted());
  guard.Start();
  EXPECT_TRUE(guard.IsStarted());
  guard.Abort();
  EXPECT_FALSE(guard.IsStarted());

  CTransaction child(nullptr, &guard);
  EXPECT_FALSE(child.IsStarted());
  child.Start();
  CTransaction copy(child);
  EXPECT_TRUE(copy.IsStarted());
  CTransaction assigned(nullptr, &guard);
  assigned = copy;
  EXPECT_TRUE(assigned.IsStarted());
}

TEST_F(TransactionTest, TheHostGuardBehavesAsTheBase) {
  {
    CI_Transaction guard(&db.session, nullptr);
    EXPECT_TRUE(guard.IsStarted());
    Add("committed");
    guard.Commit();
    EXPECT_FALSE(guard.IsStarted());
  }
  CI_Transaction parent(nullptr, nullptr);
  CI_Transaction guard(&db.session, &parent);
  EXPECT_FALSE(guard.IsStarted());
  guard.Start();  // an explicit start works also under a parent
  EXPECT_TRUE(guard.IsStarted());
  Add("aborted");
  CI_Transaction copy(guard);
  EXPECT_TRUE(copy.IsStarted());
  guard.Abort();
  EXPECT_FALSE(guard.IsStarted());
  EXPECT_FALSE(InTransaction());
  PyxTest::RawDb raw(db.Path());
  EXPECT_EQ(raw.Rows("SELECT Id FROM T"), (std::vector<std::vector<std::string>>{{"committed"}}));
  // Its transaction is gone: a commit that commits nothing is a failure.
  EXPECT_EQ(PyxTest::Thrown([&] { copy.Commit(); }), XACT_E_NOTRANSACTION);
  EXPECT_FALSE(copy.IsStarted());
}

// The engine refusing the start (no lock to be had) or the commit (no sync
// succeeds): either raises the provider's failure, for the library's guard
// and the host's alike, and leaves no transaction open on the session and
// nothing of the work in the file. A guard whose commit was refused is no
// longer started, so its destructor aborts nothing and raises nothing.
class RefusedTransactionTest : public PyxTest::FaultVfsFirst, public TransactionTest {};

TEST_F(RefusedTransactionTest, ARefusedStartOrCommitRaisesAndLeavesNothing) {
  using Make = std::function<std::unique_ptr<CTransaction>()>;
  const std::vector<std::pair<const char*, Make>> guards = {
      {"CTransaction", [&] { return std::make_unique<CTransaction>(&db.session, nullptr); }},
      {"CI_Transaction", [&] { return std::make_unique<CI_Transaction>(&db.session, nullptr); }},
  };
  for (const auto& [name, make] : guards) {
    SCOPED_TRACE(name);
    PyxTest::RefuseLocks();
    EXPECT_LT(PyxTest::Thrown([&] { make(); }), 0) << "start";
    fault_vfs::Reset();
    EXPECT_FALSE(InTransaction());

    {
      std::unique_ptr<CTransaction> guard = make();
      Add(std::string(name) + "-1");
      Add(std::string(name) + "-2");
      PyxTest::RefuseSyncs();
      EXPECT_LT(PyxTest::Thrown([&] { guard->Commit(); }), 0) << "commit";
      fault_vfs::Reset();
      EXPECT_FALSE(guard->IsStarted());
      EXPECT_FALSE(InTransaction());
    }
    EXPECT_EQ(Committed(), 0);
  }
  // With the disk working again the session commits as before.
  CTransaction guard(&db.session, nullptr);
  Add("later");
  guard.Commit();
  EXPECT_EQ(Committed(), 1);
}

}  // namespace
