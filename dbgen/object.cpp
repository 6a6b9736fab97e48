#include "dbgen/object.h"

namespace DbGen {

IMPLEMENT_DYNAMIC(CI_Object, CAuxObject)

CI_Object::CI_Object() = default;
CI_Object::CI_Object(const CI_Object& other) : CAuxObject() { Copy(other); }
CI_Object::~CI_Object() = default;

CI_Object& CI_Object::operator=(const CI_Object& other) {
  Copy(other);
  return *this;
}

void CI_Object::Copy(const CI_Object& other) { CAuxObject::Copy(other); }

void CI_Object::Serialize(CArchive& ar) { CAuxObject::Serialize(ar); }

void CI_Object::Init(const _Data&) {}

}  // namespace DbGen
