// The polymorphic base of the records of both data models.
//
// A record travels through the generic layer as a `_Data` pointer or
// reference (the version-table hooks hand one out in a CPHD<_Data>, the join
// readers pass one to CI_Object::Init). The base holds nothing: copying and
// assigning it copy nothing, and each derived record copies its own fields.
#pragma once

#include "dbgen/export.h"

namespace DbGen {

class PYXDB_EXPORT _Data {
 public:
  _Data() = default;
  _Data(const _Data&) {}
  virtual ~_Data();
  _Data& operator=(const _Data&) { return *this; }
};

}  // namespace DbGen
