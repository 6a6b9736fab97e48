#include "platform/support/aux_object.h"

Aux::CObj::~CObj() = default;

bool Aux::CObj::Assign(const CObj&) { return false; }

IMPLEMENT_DYNAMIC(CAuxObject, CObject)

CAuxObject::~CAuxObject() = default;

unsigned char CAuxObject::GetPrivateVer() const { return 0; }

bool CAuxObject::Write(Aux::CRegistry&, const char*) const { return false; }

Aux::CBufRet<CAuxObject> CAuxObject::Read(Aux::CRegistry&, const char*, unsigned) {
  return Aux::CBufRet<CAuxObject>();
}
