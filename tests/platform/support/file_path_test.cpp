#include "platform/support/file_path.h"

#include <gtest/gtest.h>

namespace {

TEST(FilePath2FileName, TakesThePartAfterTheLastSeparator) {
  const struct {
    const char* path;
    const char* name;
    bool result;
  } cases[] = {
      {"C:\\Data\\Sub\\Measure.MDB", "Measure.MDB", true},
      {"/home/u/data/a.db", "a.db", true},
      {"C:\\mixed/dir\\x.mdb", "x.mdb", true},
      {"dir/mixed\\y.mdb", "y.mdb", true},
      {"plain.mdb", "plain.mdb", true},
      {"\\\\server\\share\\", "", false},
      {"", "", false},
  };
  for (const auto& c : cases) {
    CString out("old");
    EXPECT_EQ(AuxUtil::FilePath2FileName(CString(c.path), out, 0), c.result) << c.path;
    EXPECT_EQ(out, c.name) << c.path;
    CString same(c.path);  // the way the library calls it: out is the path
    EXPECT_EQ(AuxUtil::FilePath2FileName(same, same, 0), c.result) << c.path;
    EXPECT_EQ(same, c.name) << c.path;
  }
}

}  // namespace
