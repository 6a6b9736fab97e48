// The enumerations of the laser-flash model. Each is a 32-bit signed value;
// the numbers are part of the database format and of the string table's
// enumeration texts, the names are this library's own.
#pragma once

#include <cstdint>

#include "dbgen/model_enums.h"

namespace Pyd {

// The kind of a material-data table (MatData.nType).
enum MATDATA_TYPE : std::int32_t {
  MATDATA_CP = 1,     // specific heat
  MATDATA_DIFF = 2,   // thermal diffusivity
  MATDATA_THEXP = 3,  // thermal expansion
};

// The kind of one point series of a shot (ShotPoints.nType).
DBGEN_DECLARE_POINTS_TYPE()

// The join row set that a row-set keeper holds.
enum ROWSET_TYPE : std::int32_t {
  DBGEN_ROWSET_TYPES_COMMON
  ROWSET_RESULTSET = 6,
  ROWSET_SHOTPOINTS = 7,
  ROWSET_TEMPSTEP = 8,
  ROWSET_SUBSTEP = 9,
};

// The instrument model (display texts only; no column holds it).
enum INSTRUMENT_TYPE : std::int32_t {
  INSTRUMENT_UNKNOWN = 1,
  INSTRUMENT_PYX_210 = 2,
  INSTRUMENT_VOSTRIMAX = 3,
  INSTRUMENT_PYX_220 = 4,
  INSTRUMENT_PYX_230 = 5,
  INSTRUMENT_PYX_220_B = 6,
  INSTRUMENT_BREVANDOR = 7,
  INSTRUMENT_PYX_240 = 8,
};

// Where the data of a measurement came from (Mment.nOriginType).
enum ORIGIN_TYPE : std::int32_t {
  ORIGIN_ORIGINAL_OLD = 2,         // recorded by the instrument software
  ORIGIN_ASCII_IMPORT_OLD = 3,     // its ASCII import
  ORIGIN_ORIGINAL = 4,             // recorded by the instrument software
  ORIGIN_ASCII_IMPORT = 5,         // its ASCII import
  ORIGIN_FOREIGN_ASCII_IMPORT = 6, // another firm's ASCII import
};

// How a measurement runs its temperature program (Mment.nMmentMode).
enum MMENT_MODE : std::int32_t {
  MMENT_STEP_ISO = 2,
  MMENT_DYNAMIC = 3,
  MMENT_DYNAMIC_ISO = 4,
};

// A switchable device (display texts only).
enum SWITCH_TYPE : std::int32_t {
  SWITCH_PURGE_GAS = 1,
};

}  // namespace Pyd
