#include "platform/format/value_unknown.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace {

TEST(ValueUnknown, NaNAndTheSentinelAreUnknown) {
  const struct {
    double value;
    bool unknown;
  } cases[] = {
      {std::numeric_limits<double>::quiet_NaN(), true},
      {-std::numeric_limits<double>::quiet_NaN(), true},
      {double(std::numeric_limits<float>::quiet_NaN()), true},
      {Util::kValUnknown, true},
      {double(-FLT_MAX), true},  // the sentinel kept in a float
      {0.0, false},
      {-0.0, false},
      {-273.15, false},
      {FLT_MAX, false},
      {-DBL_MAX, false},
      {std::numeric_limits<double>::infinity(), false},
      {-std::numeric_limits<double>::infinity(), false},
  };
  for (const auto& c : cases) EXPECT_EQ(Util::IsValUnknown(c.value), c.unknown) << c.value;
  const float stored = float(Util::kValUnknown);
  EXPECT_TRUE(Util::IsValUnknown(stored));
}

}  // namespace
