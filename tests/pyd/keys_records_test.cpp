#include <gtest/gtest.h>

#include "pyd/keys.h"
#include "pyd/records.h"

namespace {

TEST(PydKeys, DefaultKeysHoldTheUnknownIdentifier) {
  EXPECT_TRUE(Pyd::KMment().Id.IsUnknown());
}

}  // namespace
