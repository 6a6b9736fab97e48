#include "dbgen/bytes.h"

namespace DbGen {

CArrBytes::CArrBytes() = default;
CArrBytes::CArrBytes(const CArrBytes& other) = default;
CArrBytes& CArrBytes::operator=(const CArrBytes& other) = default;
CArrBytes::~CArrBytes() = default;

void CArrBytes::Reset() { SetSize(0, -1); }

}  // namespace DbGen
