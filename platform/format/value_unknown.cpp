#include "platform/format/value_unknown.h"

#include <cmath>

bool Util::IsValUnknown(double value) { return std::isnan(value) || value == kValUnknown; }
