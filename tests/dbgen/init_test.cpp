#include "dbgen/init.h"

#include <gtest/gtest.h>

#include "platform/mfc/cwinapp.h"
#include "platform/win/com.h"

namespace {

// COM is started by the first Init that holds nothing and stopped by the
// Exit that ends the last one; an Exit with nothing held leaves COM alone,
// also when the host started COM itself. Every call gives the caller's
// module state back.
TEST(ComCount, StartsOnceStopsOnceAndIgnoresUnmatchedExit) {
  AFX_MODULE_STATE* const callerState = AfxGetModuleState();
  const int hostDepth = Win::ComInitializeDepth();

  ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));  // the host's own start
  DbGen::Exit();
  EXPECT_EQ(Win::ComInitializeDepth(), hostDepth + 1) << "Exit without Init stopped COM";

  struct Step {
    bool init;  // else Exit
    int depthAfter;
  };
  const Step steps[] = {
      {true, 2}, {true, 2}, {false, 2}, {false, 1}, {false, 1}, {true, 2}, {false, 1},
  };
  for (const Step& s : steps) {
    if (s.init) {
      EXPECT_TRUE(DbGen::Init());
    } else {
      DbGen::Exit();
    }
    EXPECT_EQ(Win::ComInitializeDepth(), hostDepth + s.depthAfter)
        << (s.init ? "Init" : "Exit") << " expected depth " << s.depthAfter;
    EXPECT_EQ(AfxGetModuleState(), callerState);
  }

  CoUninitialize();
  EXPECT_EQ(Win::ComInitializeDepth(), hostDepth);

  // Without the host's start, the count's own start and stop are the only ones.
  EXPECT_TRUE(DbGen::Init());
  EXPECT_EQ(Win::ComInitializeDepth(), hostDepth + 1);
  DbGen::Exit();
  EXPECT_EQ(Win::ComInitializeDepth(), hostDepth);
}

}  // namespace
