// The point arrays: float pairs (the curves of a shot) and double pairs (the
// tables of a material-data record). Their archive form is CArray's: the
// element count in the archive's count form, then the points' raw bytes (x
// then y, little-endian; 8 bytes per float point, 16 per double point).
#pragma once

#include "dbgen/array_ex2.h"
#include "dbgen/export.h"
#include "dbgen/tpoint.h"

namespace DbGen {

// An array of points of type P. Adds nothing to CArrayEx2.
template <class P>
class PYXDB_EXPORT CTPointsArray : public CArrayEx2<P, const P&, P> {
 public:
  CTPointsArray() = default;
  CTPointsArray(const CTPointsArray&) = default;
  CTPointsArray& operator=(const CTPointsArray&) = default;
  ~CTPointsArray() override = default;
};

using CFltPoint = CTPoint<float, EPSILON_float_01>;
using CDblPoint = CTPoint<double, EPSILON_double_01>;

class PYXDB_EXPORT _CArrFltPoints : public CTPointsArray<CFltPoint> {
 public:
  _CArrFltPoints();
  _CArrFltPoints(const _CArrFltPoints& other);
  _CArrFltPoints& operator=(const _CArrFltPoints& other);
  ~_CArrFltPoints() override;
};

class PYXDB_EXPORT CArrFltPoints : public _CArrFltPoints {
 public:
  CArrFltPoints();
  CArrFltPoints(const CArrFltPoints& other);
  CArrFltPoints& operator=(const CArrFltPoints& other);
  ~CArrFltPoints() override;
};

class PYXDB_EXPORT _CArrDblPoints : public CTPointsArray<CDblPoint> {
 public:
  _CArrDblPoints();
  _CArrDblPoints(const _CArrDblPoints& other);
  _CArrDblPoints& operator=(const _CArrDblPoints& other);
  ~_CArrDblPoints() override;
};

class PYXDB_EXPORT CArrDblPoints : public _CArrDblPoints {
 public:
  CArrDblPoints();
  CArrDblPoints(const CArrDblPoints& other);
  CArrDblPoints& operator=(const CArrDblPoints& other);
  ~CArrDblPoints() override;
};

}  // namespace DbGen
