// The marker of an unknown (not measured, not given) value.
//
// A value is unknown when it is a NaN (any NaN), or when it equals
// Util::kValUnknown, the most negative finite float (-FLT_MAX). That
// sentinel is exact in float and in double, so it survives a float column
// or variable; a host that cannot store a NaN stores it instead.
#pragma once

#include <cfloat>

namespace Util {

inline constexpr double kValUnknown = -double(FLT_MAX);

bool IsValUnknown(double value);

}  // namespace Util
