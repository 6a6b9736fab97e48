// A host object of one text, for the tests that keep objects in the BLOB
// side tables of either model.
#pragma once

#include "dbgen/object.h"
#include "platform/mfc/cstring.h"

namespace PyxTest {

class Note : public DbGen::CI_Object {
  DECLARE_SERIAL(Note)
 public:
  Note() = default;
  explicit Note(const char* text) : m_strText(text) {}
  Note(const Note& other) : DbGen::CI_Object(other), m_strText(other.m_strText) {}
  Aux::CObj* Clone() const override { return new Note(*this); }
  void Serialize(CArchive& ar) override;

  CString m_strText;
};

}  // namespace PyxTest
