// Eight hosts on one file at once: each process, started together with the
// others, opens the file itself (making its structure when it is new) and
// stores a measurement in one host transaction. Every one succeeds within
// the busy timeout, and afterwards every measurement is in the file, whole.
// Run with the library in the child processes and with the sample host.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "lfa_run.h"

namespace PydTest {
namespace {

constexpr int kHosts = 8;

// Children that wait at a common start line until Go().
class StartLine {
 public:
  StartLine() {
    if (pipe(m_pipe) != 0) m_pipe[0] = m_pipe[1] = -1;
  }
  ~StartLine() {
    Close(m_pipe[0]);
    Close(m_pipe[1]);
  }
  StartLine(const StartLine&) = delete;
  StartLine& operator=(const StartLine&) = delete;

  // Forks a child that runs `body` once the line opens and exits with its
  // answer; returns the child's id (-1 when none could be made).
  template <class F>
  pid_t Spawn(F&& body) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    Close(m_pipe[1]);
    char byte;
    // The read returns at the end of the pipe, when the parent closes it.
    while (read(m_pipe[0], &byte, 1) > 0) {
    }
    _exit(body());
  }
  void Go() { Close(m_pipe[1]); }

 private:
  static void Close(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
  int m_pipe[2];
};

// The exit statuses of `children`, in their order (-1: not a normal exit).
std::vector<int> WaitFor(const std::vector<pid_t>& children) {
  std::vector<int> statuses;
  for (pid_t child : children) {
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
      statuses.push_back(-1);
    else
      statuses.push_back(WEXITSTATUS(status));
  }
  return statuses;
}

std::string Identity(int host) { return "P-" + std::to_string(host); }

class ConcurrentHosts : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(DbGen::Init());
    m_path = m_dir.File("shared.db");
    PyxTest::CreateEmptyFile(m_path);
    if (!GetParam()) return;
    // An existing file, with a measurement stored before.
    const RunReport made = HostRun(m_path, [](Accessor& db) { StoreMeasurement(db, "P-before"); });
    ASSERT_TRUE(made.ok) << std::hex << made.hr;
  }
  void TearDown() override { DbGen::Exit(); }

  PyxTest::TempDir m_dir;
  std::string m_path;
};

TEST_P(ConcurrentHosts, EightProcessesStoreTheirMeasurementsAtOnce) {
  StartLine line;
  std::vector<pid_t> children;
  for (int host = 0; host < kHosts; ++host) {
    children.push_back(line.Spawn([&] {
      const std::string identity = Identity(host);
      const RunReport report = HostRun(m_path, [&](Accessor& db) {
        StoreMeasurement(db, identity.c_str());
        if (!ReadsBackWhole(db, identity.c_str())) DbGen::ThrowException(E_UNEXPECTED);
      });
      if (!report.ok) std::fprintf(stderr, "host %d: 0x%08X %s\n", host, unsigned(report.hr), report.other.c_str());
      return report.ok ? 0 : 1;
    }));
    ASSERT_GE(children.back(), 0);
  }
  line.Go();
  EXPECT_EQ(WaitFor(children), std::vector<int>(kHosts, 0));

  EXPECT_EQ(FileProblems(m_path), "");
  const RunReport check = HostRun(m_path, [&](Accessor& db) {
    for (int host = 0; host < kHosts; ++host) EXPECT_TRUE(ReadsBackWhole(db, Identity(host).c_str())) << host;
    Pyd::CKeyArray<Pyd::KMment> all;
    EXPECT_EQ(db.Tab_Mment()->GetKeys(&all), kHosts + (GetParam() ? 1 : 0));
  });
  EXPECT_TRUE(check.ok) << std::hex << check.hr;
}

#ifdef PYX_LFA_HOST
// The sample host itself, eight times at once on one file: each exits 0 only
// when what it stored reads back.
TEST_P(ConcurrentHosts, EightSampleHostsStoreTheirMeasurementsAtOnce) {
  if (!GetParam()) std::remove(m_path.c_str());  // the host makes a missing file
  StartLine line;
  std::vector<pid_t> children;
  for (int host = 0; host < kHosts; ++host) {
    children.push_back(line.Spawn([&] {
      const int quiet = open("/dev/null", O_WRONLY);
      if (quiet >= 0) dup2(quiet, STDOUT_FILENO);
      execl(PYX_LFA_HOST, PYX_LFA_HOST, m_path.c_str(), static_cast<char*>(nullptr));
      return 127;
    }));
    ASSERT_GE(children.back(), 0);
  }
  line.Go();
  EXPECT_EQ(WaitFor(children), std::vector<int>(kHosts, 0));
  EXPECT_EQ(FileProblems(m_path), "");
  const RunReport check = HostRun(m_path, [&](Accessor& db) {
    Pyd::CKeyArray<Pyd::KMment> all;
    EXPECT_EQ(db.Tab_Mment()->GetKeys(&all), kHosts + (GetParam() ? 1 : 0));
    for (int n = 1; n <= kHosts; ++n) {
      char identity[16];
      std::snprintf(identity, sizeof identity, "LFA-%04d", n);
      Pyd::CKeyArray<Pyd::KMment> found;
      EXPECT_TRUE(db.Tab_Mment()->SearchByIdentity(identity, &found)) << identity;
      EXPECT_EQ(found.GetSize(), 1) << identity;
    }
  });
  EXPECT_TRUE(check.ok) << std::hex << check.hr;
}
#endif

INSTANTIATE_TEST_SUITE_P(Files, ConcurrentHosts, testing::Bool(),
                         [](const auto& info) { return info.param ? "Existing" : "New"; });

}  // namespace
}  // namespace PydTest
