#include "platform/support/module_state_keeper.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(ModuleStateKeeper, RestoresTheCallersStateOnEveryExit) {
  AFX_MODULE_STATE* caller = AfxGetModuleState();
  AFX_MODULE_STATE other(nullptr);
  {
    AuxModuleStateKeeper::CCaller keeper;
    EXPECT_EQ(keeper.GetCallerState(), caller);
    AfxSetModuleState(&other);  // switched and not switched back
    EXPECT_EQ(AfxGetModuleState(), &other);
  }
  EXPECT_EQ(AfxGetModuleState(), caller);

  try {
    AuxModuleStateKeeper::CCaller keeper;
    AFX_MANAGE_STATE(&other);
    throw std::runtime_error("leaves through an exception");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(AfxGetModuleState(), caller);
}

}  // namespace
