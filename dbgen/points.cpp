#include "dbgen/points.h"

#include <bit>

// The stored form of a point array is its buffer as it is in memory.
static_assert(std::endian::native == std::endian::little,
              "point arrays are stored as little-endian raw bytes");

namespace DbGen {

_CArrFltPoints::_CArrFltPoints() = default;
_CArrFltPoints::_CArrFltPoints(const _CArrFltPoints& other) = default;
_CArrFltPoints& _CArrFltPoints::operator=(const _CArrFltPoints& other) = default;
_CArrFltPoints::~_CArrFltPoints() = default;

CArrFltPoints::CArrFltPoints() = default;
CArrFltPoints::CArrFltPoints(const CArrFltPoints& other) = default;
CArrFltPoints& CArrFltPoints::operator=(const CArrFltPoints& other) = default;
CArrFltPoints::~CArrFltPoints() = default;

_CArrDblPoints::_CArrDblPoints() = default;
_CArrDblPoints::_CArrDblPoints(const _CArrDblPoints& other) = default;
_CArrDblPoints& _CArrDblPoints::operator=(const _CArrDblPoints& other) = default;
_CArrDblPoints::~_CArrDblPoints() = default;

CArrDblPoints::CArrDblPoints() = default;
CArrDblPoints::CArrDblPoints(const CArrDblPoints& other) = default;
CArrDblPoints& CArrDblPoints::operator=(const CArrDblPoints& other) = default;
CArrDblPoints::~CArrDblPoints() = default;

}  // namespace DbGen
