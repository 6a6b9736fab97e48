// The enumeration values both models share (in the model's namespace):
// the kind of a shot's point series (ShotPoints.nType; the library names
// no value, a default key holds 0) and the join row sets of a row-set
// keeper that both models have.
#pragma once

#include <cstdint>

#define DBGEN_DECLARE_POINTS_TYPE()  \
  enum POINTS_TYPE : std::int32_t { \
    POINTS_NONE = 0,                \
  };

#define DBGEN_ROWSET_TYPES_COMMON \
  ROWSET_NONE = 0,                \
  ROWSET_MMENT = 1,               \
  ROWSET_SHOT = 2,                \
  ROWSET_MATERIAL = 3,            \
  ROWSET_MATDATA = 4,             \
  ROWSET_LAYER = 5,
