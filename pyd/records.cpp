#include "pyd/records.h"

namespace Pyd {

#define PYD_DEFINE_RECORD(name)                               \
  name::name() = default;                                     \
  name::name(const name& other) = default;                    \
  name& name::operator=(const name& other) = default;         \
  name::~name() = default;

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
PYD_DEFINE_RECORD(DShotPoints)
PYD_DEFINE_RECORD(DMatDataPoints)

#undef PYD_DEFINE_RECORD

bool _DMment::IsOriginOriginal() const { return nOriginType == ORIGIN_ORIGINAL_OLD || nOriginType == ORIGIN_ORIGINAL; }

bool _DMment::IsOriginAsciiImport() const { return !IsOriginOriginal(); }

void _DSample::InPlane_Set(double d0, double d1, double d2) {
  fDiameter = d0;
  fDim1 = d1;
  fDim2 = d2;
}

void DShotPoints::Reset() { SetSize(0, -1); }

void DMatDataPoints::Reset() { SetSize(0, -1); }

}  // namespace Pyd
