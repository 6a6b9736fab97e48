// Damaged database files: a file that the sample host made, cut at every page
// boundary and at odd offsets, with seeded bit flips, with a zeroed header,
// replaced by a text file, and beside a bogus hot journal or write-ahead log.
// Opening each as a host does and reading everything back either works or
// raises the database exception: no crash, no hang (an alarm ends a run that
// takes too long), and a file that did not open is left as it was (unless
// the engine rolled a journal with a valid header back into it).
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "common/temp_dir.h"
#include "dbgen/exception.h"
#include "dbgen/init.h"
#include "faults/lfa_work.h"
#include "platform/mfc/cexception.h"

namespace {

using FaultTest::Work;

constexpr unsigned kSecondsPerFile = 30;

struct Variant {
  std::string name;
  std::string bytes;
  std::optional<std::string> journal = std::nullopt;  // a -journal beside the file
  std::optional<std::string> wal = std::nullopt;      // a -wal beside the file
  // A journal with a valid header is, to the engine, the record of a
  // transaction cut short: it rolls it back into the file at open, by design,
  // whatever the pages that follow hold.
  bool rolledBackByDesign = false;
};

// A laser-flash file made by the sample host (two runs, two measurements);
// without the sample host, by the same work through the library.
std::string HostFile(const PyxTest::TempDir& dir) {
  const std::string path = dir.File("host.db");
  PyxTest::CreateEmptyFile(path);
  const char* bin = std::getenv("PYX_TEST_BIN_DIR");
  const std::string host = std::string(bin ? bin : ".") + "/pyx_lfa_host";
  if (access(host.c_str(), X_OK) == 0) {
    for (int run = 0; run < 2; ++run) {
      const std::string command = "'" + host + "' '" + path + "' >/dev/null";
      EXPECT_EQ(std::system(command.c_str()), 0) << command;
    }
  } else {
    Work work;
    work.OpenFile(path);
    work.StoreMeasurement(500);
    work.StoreMeasurement(500);
    work.Close();
  }
  return PyxTest::ReadFileBytes(path);
}

int PageSize(const std::string& file) {
  if (file.size() < 100) return 4096;
  const int size = (static_cast<unsigned char>(file[16]) << 8) | static_cast<unsigned char>(file[17]);
  return size == 1 ? 65536 : size;
}

std::vector<Variant> Variants(const std::string& good) {
  std::vector<Variant> out;
  const size_t page = size_t(PageSize(good));
  for (size_t at = page; at < good.size(); at += page)
    out.push_back({"cut at page boundary " + std::to_string(at), good.substr(0, at)});
  for (size_t at : {size_t(1), size_t(15), size_t(16), size_t(99), size_t(100), size_t(101), page - 1, page + 1,
                    page + 100, 2 * page - 7, good.size() / 2 + 3, good.size() - 1})
    if (at < good.size()) out.push_back({"cut at odd offset " + std::to_string(at), good.substr(0, at)});

  std::mt19937 random(20061205);
  for (int i = 0; i < 300; ++i) {
    std::string bytes = good;
    const int flips = 1 + i % 4;
    std::string where;
    for (int f = 0; f < flips; ++f) {
      // A third of the flips hit the first page: header and schema.
      const size_t limit = i % 3 == 0 ? std::min(page, bytes.size()) : bytes.size();
      const size_t at = random() % limit;
      const int bit = int(random() % 8);
      bytes[at] = char(bytes[at] ^ (1 << bit));
      where += " " + std::to_string(at) + "." + std::to_string(bit);
    }
    out.push_back({"bit flips at" + where, bytes});
  }

  std::string zeroed = good;
  std::fill(zeroed.begin(), zeroed.begin() + 100, '\0');
  out.push_back({"zeroed header", zeroed});
  std::string zeroedPage = good;
  std::fill(zeroedPage.begin(), zeroedPage.begin() + long(page), '\0');
  out.push_back({"zeroed first page", zeroedPage});
  out.push_back({"text file", "Measurement series 12\nThis file holds notes, not a database.\n"});
  out.push_back({"text file of database size", std::string(good.size(), 'x')});

  // Beside an intact file: a journal of noise, one with the journal's magic
  // and a header promising pages that are noise, an empty one.
  std::string noise(3 * page, '\0');
  for (char& c : noise) c = char(random());
  std::string magic = noise;
  const unsigned char header[] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7,  // magic
                                  0x00, 0x00, 0x00, 0x02,                          // pages
                                  0x12, 0x34, 0x56, 0x78,                          // nonce
                                  0x00, 0x00, 0x00, 0x01,                          // size before
                                  0x00, 0x00, 0x02, 0x00,                          // sector size
                                  0x00, 0x00, 0x10, 0x00};                         // page size
  std::copy(header, header + sizeof header, magic.begin());
  out.push_back({"bogus hot journal of noise", good, noise});
  out.push_back({"bogus hot journal with a journal header", good, magic, std::nullopt, true});
  out.push_back({"empty journal", good, std::string()});
  out.push_back({"bogus hot journal beside a cut file", good.substr(0, 2 * page), noise});

  // Beside an intact file: a log of noise, and one with the log's magic.
  std::string walMagic = noise;
  const unsigned char walHeader[] = {0x37, 0x7f, 0x06, 0x82, 0x00, 0x2d, 0xe2, 0x18, 0x00, 0x00, 0x10, 0x00};
  std::copy(walHeader, walHeader + sizeof walHeader, walMagic.begin());
  out.push_back({"bogus write-ahead log of noise", good, std::nullopt, noise});
  out.push_back({"bogus write-ahead log with a log header", good, std::nullopt, walMagic});
  std::string walMode = good;  // the file itself says it runs with a log
  walMode[18] = walMode[19] = 2;
  out.push_back({"file in log mode beside a bogus log", walMode, std::nullopt, walMagic});
  return out;
}

struct Figures {
  int variants = 0, readBack = 0, readWhole = 0, readFailed = 0, objectFailed = 0, openFailed = 0;
};

class DamagedFiles : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(DbGen::Init()); }
  void TearDown() override {
    alarm(0);
    DbGen::Exit();
  }
};

TEST_F(DamagedFiles, OpenAndReadBackWorkOrFailCleanly) {
  PyxTest::TempDir dir;
  const std::string good = HostFile(dir);
  ASSERT_GT(good.size(), size_t(8 * PageSize(good)));
  int shots = 0;
  {
    const std::string path = dir.File("intact.db");
    PyxTest::WriteFileBytes(path, good);
    Work work;
    work.OpenFile(path);
    shots = work.ReadBack();
    ASSERT_GT(shots, 0) << "the intact file reads back";
    work.Close();
  }

  const std::string path = dir.File("lfa.db");
  Figures figures;
  for (const Variant& v : Variants(good)) {
    SCOPED_TRACE(v.name);
    for (const char* suffix : {"-journal", "-wal", "-shm"}) std::remove((path + suffix).c_str());
    PyxTest::WriteFileBytes(path, v.bytes);
    if (v.journal) PyxTest::WriteFileBytes(path + "-journal", *v.journal);
    if (v.wal) PyxTest::WriteFileBytes(path + "-wal", *v.wal);

    alarm(kSecondsPerFile);  // a hang ends the test program here
    bool opened = false;
    std::string foreign;
    Work work;
    try {
      work.OpenFile(path);
      opened = true;
      // A flip inside a value or a key text reads back as another value: a
      // file has no checksums that could tell.
      if (work.ReadBack() == shots) ++figures.readWhole;
      ++figures.readBack;
    } catch (DbGen::CException* e) {
      EXPECT_LT(e->m_hr, 0);
      e->Delete();
      ++(opened ? figures.readFailed : figures.openFailed);
    } catch (CArchiveException* e) {
      // A side-table object whose image is damaged.
      if (!opened) foreign = "an archive exception at open";
      e->Delete();
      ++figures.objectFailed;
    } catch (CException* e) {
      foreign = "a framework exception";
      e->Delete();
    } catch (...) {
      foreign = "a foreign exception";
    }
    if (work.IsOpen()) work.Close();
    alarm(0);
    ++figures.variants;
    EXPECT_EQ(foreign, "");
    if (!opened && !v.rolledBackByDesign) {
      EXPECT_TRUE(PyxTest::ReadFileBytes(path) == v.bytes) << "a file that did not open was changed";
    }
  }
  std::printf("[ figures ] %d damaged variants of a %zu-byte file: %d opened and read back (%d with all %d shots), "
              "%d opened and failed to read, %d with a side-table object that did not load, %d refused at open\n",
              figures.variants, good.size(), figures.readBack, figures.readWhole, shots, figures.readFailed,
              figures.objectFailed, figures.openFailed);
}

}  // namespace
