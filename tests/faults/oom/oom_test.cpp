// SQLite's allocator failing at the nth allocation, over the laser-flash work
// of a host: the schema made on an empty file, one measurement stored in one
// host transaction, and a Modify of a side-table object. For each n the work
// either succeeds or raises the database exception, and the file afterwards
// holds the state before the work or after it, never a part of it; under
// LeakSanitizer nothing leaks.
//
// Every allocation is a fault point up to kEvery; beyond it the points are
// spread so that each kind of work costs a few hundred runs (PYX_OOM_EVERY=1
// in the environment tries every allocation, for a long run). A fault is
// transient (that one allocation fails) or persistent (it and every later
// one fail, until the work returns).
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "common/temp_dir.h"
#include "dbgen/exception.h"
#include "dbgen/init.h"
#include "faults/lfa_work.h"
#include "platform/mfc/cexception.h"

namespace {

using FaultTest::Snapshot;
using FaultTest::Work;

// --- the failing allocator --------------------------------------------------

sqlite3_mem_methods g_real;
struct {
  bool armed = false;
  bool persistent = false;
  long count = 0;   // allocations while armed
  long failAt = 0;  // 1-based; 0: none
  long failed = 0;  // allocations refused while armed
} g_fault;

bool Refuse() {
  if (!g_fault.armed) return false;
  const long n = ++g_fault.count;
  if (g_fault.failAt == 0 || n < g_fault.failAt || (n > g_fault.failAt && !g_fault.persistent)) return false;
  ++g_fault.failed;
  return true;
}
void* Malloc(int n) { return Refuse() ? nullptr : g_real.xMalloc(n); }
void* Realloc(void* p, int n) { return Refuse() ? nullptr : g_real.xRealloc(p, n); }

// Before anything in the process starts SQLite: the allocator can only be
// replaced before sqlite3_initialize.
const int g_installed = [] {
  if (sqlite3_config(SQLITE_CONFIG_GETMALLOC, &g_real) != SQLITE_OK) return SQLITE_MISUSE;
  sqlite3_mem_methods faulty = g_real;
  faulty.xMalloc = Malloc;
  faulty.xRealloc = Realloc;
  return sqlite3_config(SQLITE_CONFIG_MALLOC, &faulty);
}();

// --- one run ----------------------------------------------------------------

struct Outcome {
  bool succeeded = false;
  long hr = 0;          // of the database exception
  std::string foreign;  // an exception that is not the database exception
};

Outcome RunArmed(long failAt, bool persistent, const std::function<void()>& work) {
  Outcome out;
  g_fault.count = g_fault.failed = 0;
  g_fault.failAt = failAt;
  g_fault.persistent = persistent;
  g_fault.armed = true;
  try {
    work();
    out.succeeded = true;
  } catch (DbGen::CException* e) {
    out.hr = e->m_hr;
    e->Delete();
  } catch (CException* e) {
    out.foreign = "a framework exception";
    e->Delete();
  } catch (...) {
    out.foreign = "a foreign exception";
  }
  g_fault.armed = false;
  return out;
}

// The fault points of a piece of work that makes `total` allocations.
std::vector<long> FaultPoints(long total) {
  constexpr long kEvery = 120;
  constexpr long kSpread = 180;
  const char* every = std::getenv("PYX_OOM_EVERY");
  const bool all = every != nullptr && std::string(every) == "1";
  std::vector<long> points;
  for (long n = 1; n <= total && (all || n <= kEvery); ++n) points.push_back(n);
  if (!all && total > kEvery) {
    // Evenly spread, each a little off its grid point so that runs with
    // other totals hit other allocations.
    const long stride = std::max(1L, (total - kEvery) / kSpread);
    for (long k = 0;; ++k) {
      const long n = kEvery + 1 + k * stride + (k * 7) % stride;
      if (n > total) break;
      points.push_back(n);
    }
  }
  points.push_back(total + 1);  // the work completes: nothing fails
  return points;
}

struct Totals {
  long runs = 0, exceptions = 0, successes = 0, refused = 0;
};

class OutOfMemory : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(g_installed, SQLITE_OK) << "SQLite was started before the allocator could be replaced";
    ASSERT_TRUE(DbGen::Init());
  }
  void TearDown() override { DbGen::Exit(); }

  // Runs `work` on a fresh copy of `start` (a file's bytes) at every fault
  // point, opening the file first when `open`; `before` and `after` are
  // the file's states without the work and after it.
  void Sweep(const char* name, const std::string& start, bool open,
             const std::function<void(Work&, const std::string&)>& work, const Snapshot& before,
             const Snapshot& after) {
    PyxTest::TempDir dir;
    const std::string path = dir.File("lfa.db");
    long total = 0;
    for (bool persistent : {false, true}) {
      Totals t;
      auto runAt = [&](long n) {
        for (const char* suffix : {"-journal", "-wal", "-shm"}) std::remove((path + suffix).c_str());
        PyxTest::WriteFileBytes(path, start);
        Work host;
        if (open) host.OpenFile(path);
        const Outcome o = RunArmed(n, persistent, [&] { work(host, path); });
        const long used = g_fault.count;
        t.refused += g_fault.failed;
        if (host.IsOpen()) host.Close();
        const Snapshot now = FaultTest::Take(path);
        SCOPED_TRACE(std::string(name) + (persistent ? ", persistent" : ", transient") + " fault at allocation " +
                     std::to_string(n) + " of " + std::to_string(used));
        EXPECT_EQ(o.foreign, "");
        EXPECT_TRUE(now.Clean()) << FaultTest::Describe(now);
        if (o.succeeded) {
          ++t.successes;
          EXPECT_EQ(now, after) << "reported success: " << FaultTest::Describe(now);
        } else {
          ++t.exceptions;
          EXPECT_TRUE(now == before || now == after) << std::hex << o.hr << ": " << FaultTest::Describe(now);
        }
        ++t.runs;
        return used;
      };
      if (total == 0) total = runAt(0);  // a run without a fault counts the allocations
      for (long n : FaultPoints(total)) {
        runAt(n);
        if (HasFailure()) break;  // one fault reported is enough to look at
      }
      std::printf("[ figures ] %s, %s faults: %ld allocations, %ld runs, %ld refused, %ld exceptions, %ld successes\n",
                  name, persistent ? "persistent" : "transient", total, t.runs, t.refused, t.exceptions,
                  t.successes);
      if (HasFailure()) return;
    }
  }
};

// States of files, made without faults.
struct Files {
  std::string schema;       // the laser-flash structure, no measurement
  std::string measurement;  // and one measurement
  CAuxUUID mment;
  Snapshot empty, created, stored, modified;

  Files() {
    PyxTest::TempDir dir;
    const std::string path = dir.File("lfa.db");
    PyxTest::CreateEmptyFile(path);
    empty = FaultTest::Take(path);
    Work::CreateSchema(path);
    created = FaultTest::Take(path);
    schema = PyxTest::ReadFileBytes(path);
    {
      Work host;
      host.OpenFile(path);
      mment = host.StoreMeasurement();
      host.Close();
    }
    stored = FaultTest::Take(path);
    measurement = PyxTest::ReadFileBytes(path);
    {
      Work host;
      host.OpenFile(path);
      host.ModifyNote(mment, "second");
      host.Close();
    }
    modified = FaultTest::Take(path);
  }
};

TEST_F(OutOfMemory, SchemaCreation) {
  const Files files;
  ASSERT_TRUE(files.created.Clean()) << FaultTest::Describe(files.created);
  ASSERT_GT(files.created.rows.size(), 20u);
  Sweep("schema creation", "", false, [](Work&, const std::string& path) { Work::CreateSchema(path); }, files.empty,
        files.created);
}

TEST_F(OutOfMemory, MeasurementInOneTransaction) {
  const Files files;
  ASSERT_EQ(files.stored.note, "first");
  ASSERT_EQ(files.stored.rows.at("Shot"), 8);
  Sweep("measurement", files.schema, true, [](Work& host, const std::string&) { host.StoreMeasurement(); },
        files.created, files.stored);
}

TEST_F(OutOfMemory, ModifyOfASideTableObject) {
  const Files files;
  ASSERT_EQ(files.modified.note, "second");
  const CAuxUUID mment = files.mment;
  Sweep("side-table Modify", files.measurement, true,
        [&](Work& host, const std::string&) { host.ModifyNote(mment, "second"); }, files.stored, files.modified);
}

}  // namespace
