// The enumerations of the hot-wire model. Each is a 32-bit signed value;
// the numbers are part of the database format and of the string table's
// enumeration texts, the names are this library's own.
#pragma once

#include <cstdint>

#include "dbgen/model_enums.h"

namespace Hxd {

// The kind of a material-data table (MatData.nType).
enum MATDATA_TYPE : std::int32_t {
  MATDATA_THEXP = 1,        // thermal expansion
  MATDATA_SPECRESIST = 2,   // specific resistance
};

// The kind of one point series of a shot (ShotPoints.nType).
DBGEN_DECLARE_POINTS_TYPE()

// The join row set that a row-set keeper holds.
enum ROWSET_TYPE : std::int32_t {
  DBGEN_ROWSET_TYPES_COMMON
};

// The instrument model of a measurement (Mment.nInstrumentType).
enum INSTRUMENT_TYPE : std::int32_t {
  INSTRUMENT_UNKNOWN = 1,
  INSTRUMENT_HOX_310 = 2,
};

// Where the data of a measurement came from (Mment.nOriginType).
enum ORIGIN_TYPE : std::int32_t {
  ORIGIN_ORIGINAL = 2,      // recorded by the instrument software
  ORIGIN_ASCII_IMPORT = 3,  // its ASCII import
};

// How a measurement runs (Mment.nMmentMode). The library names no value.
enum MMENT_MODE : std::int32_t {
  MMENT_NONE = 0,
};

}  // namespace Hxd
