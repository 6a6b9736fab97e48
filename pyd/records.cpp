/*
 * Defines the records' macro-made members, the test of a measurement's origin and the setter of a
 * sample's in-plane dimensions.
 */
#include "pyd/records.h"

namespace Pyd {

DBGEN_DEFINE_MODEL_RECORDS(KroPyxDbVersion)
DBGEN_DEFINE_RECORD(_DResult)

bool _DMment::IsOriginOriginal() const { return nOriginType == ORIGIN_ORIGINAL_OLD || nOriginType == ORIGIN_ORIGINAL; }

// Any unlisted value counts as imported, the default 0 included.
bool _DMment::IsOriginAsciiImport() const { return !IsOriginOriginal(); }

void _DSample::InPlane_Set(double d0, double d1, double d2) {
  fDiameter = d0;
  fDim1 = d1;
  fDim2 = d2;
}

}  // namespace Pyd
