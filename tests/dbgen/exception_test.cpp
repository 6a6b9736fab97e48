#include "dbgen/exception.h"

#include <gtest/gtest.h>

#include "platform/mfc/cwinapp.h"
#include "platform/win/hresult.h"
#include "common/scripted_ui.h"

namespace {

TEST(DbException, KeepsItsHResultAndTravelsAsPointer) {
  DbGen::CException direct(static_cast<LONG>(0x80040E37));
  EXPECT_EQ(direct.m_hr, static_cast<LONG>(0x80040E37));
  EXPECT_TRUE(direct.m_bAutoDelete);
  // MFC's runtime class: the database exception adds none of its own.
  EXPECT_EQ(direct.GetRuntimeClass(), RUNTIME_CLASS(CException));

  // Caught by its own type and by MFC's base type, and freed with Delete().
  for (const LONG hr : {static_cast<LONG>(0x80040E2F), static_cast<LONG>(0x00040EC6)}) {
    try {
      DbGen::ThrowException(hr, true);
      FAIL() << "no throw";
    } catch (DbGen::CException* e) {
      EXPECT_EQ(e->m_hr, hr);
      e->Delete();
    }
    try {
      DbGen::ThrowException(hr);
      FAIL() << "no throw";
    } catch (CException* e) {
      auto* db = dynamic_cast<DbGen::CException*>(e);
      ASSERT_NE(db, nullptr);
      EXPECT_EQ(db->m_hr, hr);
      e->Delete();
    }
  }
}

TEST(DbException, ReportErrorShowsTheGeneralTextWithTheErrorIcon) {
  struct Case {
    UINT style;
    int answer;
  };
  const Case cases[] = {
      {MB_OK, IDOK},
      {MB_YESNO | MB_DEFBUTTON2, IDNO},
      {MB_OKCANCEL | MB_ICONERROR, IDCANCEL},
      {MB_RETRYCANCEL, IDRETRY},
  };
  for (const Case& c : cases) {
    PyxTest::ScriptedUi ui;
    ui.answers.push_back(c.answer);
    AFX_MODULE_STATE* before = AfxGetModuleState();
    DbGen::CException e(E_FAIL);
    EXPECT_EQ(e.ReportError(c.style, 12345), c.answer);
    EXPECT_EQ(AfxGetModuleState(), before) << "the caller's module state comes back";
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "General database error.");
    EXPECT_EQ(ui.boxes[0].style, c.style | MB_ICONERROR);
  }
}

}  // namespace
