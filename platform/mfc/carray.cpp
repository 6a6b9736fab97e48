#include "platform/mfc/carray.h"

IMPLEMENT_DYNAMIC(CPtrArray, CObject)

CPtrArray::~CPtrArray() = default;

void CPtrArray::Serialize(CArchive& ar) { CObject::Serialize(ar); }
