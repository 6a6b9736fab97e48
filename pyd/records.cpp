#include "pyd/records.h"

namespace Pyd {

#define PYD_DEFINE_RECORD(name) DBGEN_DEFINE_RECORD(name)

PYD_DEFINE_RECORD(_DLayer)
PYD_DEFINE_RECORD(_DMatData)
PYD_DEFINE_RECORD(_DMaterial)
PYD_DEFINE_RECORD(_DMetaMm)
PYD_DEFINE_RECORD(_DMment)
PYD_DEFINE_RECORD(_DKroPyxDbVersion)
PYD_DEFINE_RECORD(_DResultSet)
PYD_DEFINE_RECORD(_DSample)
PYD_DEFINE_RECORD(_DShot)
PYD_DEFINE_RECORD(_DSubStep)
PYD_DEFINE_RECORD(_DTempStep)
PYD_DEFINE_RECORD(_DResult)
PYD_DEFINE_RECORD(DLayer)
PYD_DEFINE_RECORD(DMatData)
PYD_DEFINE_RECORD(DMaterial)
PYD_DEFINE_RECORD(DMetaMm)
PYD_DEFINE_RECORD(DMment)
PYD_DEFINE_RECORD(DKroPyxDbVersion)
PYD_DEFINE_RECORD(DResultSet)
PYD_DEFINE_RECORD(DSample)
PYD_DEFINE_RECORD(DShot)
PYD_DEFINE_RECORD(DSubStep)
PYD_DEFINE_RECORD(DTempStep)
DBGEN_DEFINE_POINT_RECORDS()

#undef PYD_DEFINE_RECORD

bool _DMment::IsOriginOriginal() const { return nOriginType == ORIGIN_ORIGINAL_OLD || nOriginType == ORIGIN_ORIGINAL; }

bool _DMment::IsOriginAsciiImport() const { return !IsOriginOriginal(); }

void _DSample::InPlane_Set(double d0, double d1, double d2) {
  fDiameter = d0;
  fDim1 = d1;
  fDim2 = d2;
}

}  // namespace Pyd
