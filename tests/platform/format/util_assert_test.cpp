#include "platform/format/util_assert.h"

#include <gtest/gtest.h>

#include "common/scripted_ui.h"
#include "platform/mfc/cwnd.h"
#include "platform/win/ui.h"

namespace {

TEST(UtilAssert, ReportsOnlyAFailedCheck) {
  PyxTest::ScriptedUi ui;
  ui.active = reinterpret_cast<HWND>(0x100);
  CWnd parent(reinterpret_cast<HWND>(0x200));

  Util::Assert(true, 5, &parent, 0);
  EXPECT_TRUE(ui.boxes.empty());

  Util::Assert(false, 0, nullptr, 0);  // the way the library calls it
  Util::Assert(false, 17, &parent, 0);
  ASSERT_EQ(ui.boxes.size(), 2u);
  EXPECT_EQ(ui.boxes[0].owner, ui.active);
  EXPECT_EQ(ui.boxes[0].text, "Internal check failed (code 0).");
  EXPECT_EQ(ui.boxes[0].style, MB_OK | MB_ICONEXCLAMATION);
  EXPECT_EQ(ui.boxes[1].owner, parent.GetSafeHwnd());
  EXPECT_EQ(ui.boxes[1].text, "Internal check failed (code 17).");

  Win::SetUserInterface(nullptr);
  Util::Assert(false, 1, nullptr, 0);  // nobody to ask: returns quietly
  EXPECT_EQ(ui.boxes.size(), 2u);
  parent.Detach();
}

}  // namespace
