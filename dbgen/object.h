// CI_Object: the base of the host objects that records carry in their BLOB
// side tables.
//
// A host derives a concrete, serializable class (DECLARE_SERIAL /
// IMPLEMENT_SERIAL) that stores its own data in Serialize and returns a new
// copy of itself from Clone. The library keeps such objects as images
// (Aux::CMemArchiver) in the side tables and recreates them by their runtime
// class; the join readers hand each object delivered the record read in the
// same row through Init.
#pragma once

#include "dbgen/data.h"
#include "dbgen/export.h"
#include "platform/mfc/carchive.h"
#include "platform/support/aux_object.h"

namespace DbGen {

class PYXDB_EXPORT CI_Object : public CAuxObject {
  // Runtime class "CI_Object", for type tests only: objects are created by
  // the host's concrete classes.
  DECLARE_DYNAMIC(CI_Object)

 public:
  CI_Object();
  CI_Object(const CI_Object& other);
  ~CI_Object() override;
  CI_Object& operator=(const CI_Object& other);

  // Stores and loads nothing at this level.
  void Serialize(CArchive& ar) override;

  // Called by the join readers with the record read together with the
  // object. Does nothing here.
  virtual void Init(const _Data& data);

  // Every concrete host class returns a new copy of itself.
  Aux::CObj* Clone() const override = 0;

 protected:
  void Copy(const CI_Object& other);
};

}  // namespace DbGen
