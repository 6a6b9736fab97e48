// Disk faults under a host's work: for every N across a laser-flash schema
// creation, a measurement stored in one host transaction, and a Modify of a
// side-table object, the Nth read, write, sync or lock of the engine fails
// (once; from then on, a dying disk; twice in a row; once, and again at the
// first such call of the next run). Each run either reports success and the
// file holds the work, or raises the database exception and the file holds
// the state before it; the file always passes the integrity and foreign-key
// checks, and the next run opens it and stores a measurement that reads
// back whole.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "common/fault_vfs.h"
#include "lfa_run.h"

namespace {

using fault_vfs::Op;
using PydTest::Accessor;
using PydTest::FileProblems;
using PydTest::FileState;
using PydTest::HostRun;
using PydTest::RunReport;

enum class Work { Schema, Store, Modify };
enum class Mode { Once, Dying, Twice, AgainNextRun };

struct Case {
  Work work;
  Op op;
  Mode mode;
};

const char* Name(Work work) {
  switch (work) {
    case Work::Schema: return "Schema";
    case Work::Store: return "Store";
    case Work::Modify: return "Modify";
  }
  return "?";
}
const char* Name(Op op) {
  switch (op) {
    case Op::Read: return "Read";
    case Op::Write: return "Write";
    case Op::Sync: return "Sync";
    case Op::Lock: return "Lock";
    default: return "Other";
  }
}
const char* Name(Mode mode) {
  switch (mode) {
    case Mode::Once: return "Once";
    case Mode::Dying: return "Dying";
    case Mode::Twice: return "Twice";
    case Mode::AgainNextRun: return "AgainNextRun";
  }
  return "?";
}

void Remove(const std::string& path) {
  std::error_code ignored;
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) std::filesystem::remove(path + suffix, ignored);
}

void Copy(const std::string& from, const std::string& to) {
  Remove(to);
  std::filesystem::copy_file(from, to);
}

// The loops run thousands of syncs; in memory they cost no disk time (the
// fault VFS decides what a sync achieves, not the disk).
std::string FastFolder() {
  std::error_code ignored;
  return std::filesystem::is_directory("/dev/shm", ignored) ? "/dev/shm" : "";
}

class DiskFaults : public testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(DbGen::Init());
    m_base = m_dir.File("base.db");
    m_file = m_dir.File("run.db");
    PyxTest::CreateEmptyFile(m_base);
    if (GetParam().work == Work::Schema) return;
    // A laser-flash file with one measurement, whose note the Modify changes.
    const RunReport made = HostRun(m_base, [](Accessor& db) { PydTest::StoreMeasurement(db, "M-0"); });
    ASSERT_TRUE(made.ok) << std::hex << made.hr;
  }
  void TearDown() override { DbGen::Exit(); }

  // The run under test on m_file.
  RunReport Run() {
    switch (GetParam().work) {
      case Work::Schema:
        return PydTest::Report([&] {
          Accessor db;
          DbGen::CI_DbOpenParams params;
          db.InitMsJetFile(m_file.c_str(), params);
        });
      case Work::Store:
        return HostRun(m_file, [](Accessor& db) { PydTest::StoreMeasurement(db, "M-1"); });
      case Work::Modify:
        return HostRun(m_file, [](Accessor& db) {
          Pyd::CKeyArray<Pyd::KMment> found;
          db.Tab_Mment()->SearchByIdentity("M-0", &found);
          if (found.GetSize() != 1) DbGen::ThrowException(E_UNEXPECTED);
          db.ModifyBlobObject(found[0].Id, Pyd::CDatabaseAccessor::BLOB_Mment, PydTest::Note("changed"), nullptr);
        });
    }
    return {};
  }

  // A run after the faulty one: it opens the file and stores a measurement
  // that reads back whole.
  RunReport NextRun() {
    return HostRun(m_file, [](Accessor& db) {
      PydTest::StoreMeasurement(db, "M-next");
      if (!PydTest::ReadsBackWhole(db, "M-next")) DbGen::ThrowException(E_UNEXPECTED);
    });
  }

  fault_vfs::Scope m_faults;
  PyxTest::TempDir m_dir{FastFolder()};
  std::string m_base;
  std::string m_file;
};

TEST_P(DiskFaults, EveryRunStoresAllOrNothingAndSaysWhichAndTheNextRunStores) {
  const Case c = GetParam();
  const auto started = std::chrono::steady_clock::now();

  // The states before and after the work, and how many calls of the kind
  // it makes, from a run without faults.
  const std::string before = FileState(m_base);
  Copy(m_base, m_file);
  fault_vfs::Reset();
  const RunReport clean = Run();
  const long calls = fault_vfs::Count(c.op);
  ASSERT_TRUE(clean.ok) << std::hex << clean.hr;
  const std::string after = FileState(m_file);
  ASSERT_NE(before, after);
  ASSERT_GT(calls, 0);

  long runs = 0, injected = 0, refused = 0, stored = 0;
  for (long n = 1; n <= calls; ++n) {
    SCOPED_TRACE(std::string(Name(c.op)) + " " + std::to_string(n) + " of " + std::to_string(calls));
    Copy(m_base, m_file);
    fault_vfs::Reset();
    switch (c.mode) {
      case Mode::Once:
      case Mode::AgainNextRun:
        fault_vfs::FailNth(c.op, n);
        break;
      case Mode::Dying:
        fault_vfs::FailFrom(c.op, n);
        break;
      case Mode::Twice:
        fault_vfs::FailNth(c.op, n);
        fault_vfs::FailNth(c.op, n + 1);
        break;
    }
    const RunReport report = Run();
    injected += fault_vfs::Failures();
    ++runs;
    if (c.mode == Mode::AgainNextRun) {
      // The next run meets what the first one left (a hot journal, say)
      // and fails at its own first call of the kind.
      fault_vfs::Reset();
      fault_vfs::FailNth(c.op, 1);
      const RunReport again = NextRun();
      injected += fault_vfs::Failures();
      EXPECT_TRUE(again.other.empty()) << again.other;
      EXPECT_TRUE(again.ok || again.hr < 0) << std::hex << again.hr;
      EXPECT_EQ(FileProblems(m_file), "");
      if (again.ok) continue;  // it stored: the state check below no longer applies
    }
    fault_vfs::Reset();

    ASSERT_TRUE(report.other.empty()) << report.other;
    if (report.ok) {
      ++stored;
    } else {
      ++refused;
      EXPECT_LT(report.hr, 0) << "a refusal carries a failure code";
    }
    ASSERT_EQ(FileProblems(m_file), "");
    const std::string state = FileState(m_file);
    if (report.ok) {
      ASSERT_EQ(state, after) << "reported as stored";
    } else {
      ASSERT_EQ(state, before) << "reported as failed (0x" << std::hex << report.hr << ")";
    }

    const RunReport next = NextRun();
    ASSERT_TRUE(next.ok) << "the next run: 0x" << std::hex << next.hr << " " << next.other;
    ASSERT_EQ(FileProblems(m_file), "");
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf(
      "[figures] %s %s %s: %ld calls, %ld runs, %ld failures injected, %ld refused, %ld stored, %.1f s\n",
      Name(c.work), Name(c.op), Name(c.mode), calls, runs, injected, refused, stored, seconds);
}

std::vector<Case> AllCases() {
  std::vector<Case> cases;
  for (Work work : {Work::Schema, Work::Store, Work::Modify})
    for (Op op : {Op::Write, Op::Sync, Op::Read, Op::Lock})
      for (Mode mode : {Mode::Once, Mode::Dying, Mode::Twice, Mode::AgainNextRun}) cases.push_back({work, op, mode});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(All, DiskFaults, testing::ValuesIn(AllCases()), [](const auto& info) {
  return std::string(Name(info.param.work)) + Name(info.param.op) + Name(info.param.mode);
});

}  // namespace
