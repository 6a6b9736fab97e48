#include "common/note.h"

namespace PyxTest {

IMPLEMENT_SERIAL(Note, DbGen::CI_Object, 1)

void Note::Serialize(CArchive& ar) {
  DbGen::CI_Object::Serialize(ar);
  if (ar.IsStoring())
    ar << m_strText;
  else
    ar >> m_strText;
}

}  // namespace PyxTest
