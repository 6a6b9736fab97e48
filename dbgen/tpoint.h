// CTPoint: a pair of coordinates, the element of the point arrays.
#pragma once

#include "dbgen/export.h"

// Trait types that tell the point instances apart. They carry no tolerance
// that any operation of the library applies: points compare nowhere.
struct PYXDB_EXPORT EPSILON_float_01 {};
struct PYXDB_EXPORT EPSILON_double_01 {};

// Exactly two coordinates and nothing else (8 bytes for float, 16 for
// double), so that an array of points is the raw form stored in BLOB columns
// and archives: x then y, each in the processor's byte order.
template <class T, class EPS>
class PYXDB_EXPORT CTPoint {
 public:
  CTPoint() : x(0), y(0) {}
  CTPoint(T first, T second) : x(first), y(second) {}
  CTPoint(const CTPoint&) = default;
  CTPoint& operator=(const CTPoint&) = default;

  T x;
  T y;
};

static_assert(sizeof(CTPoint<float, EPSILON_float_01>) == 8);
static_assert(sizeof(CTPoint<double, EPSILON_double_01>) == 16);
