// A serializable class that the test program and the test module both
// register under one name, each in its own class list, so that the tests see
// which list a lookup by name searches first.
#pragma once

#include "platform/mfc/afx.h"

class CDupName : public CObject {
  DECLARE_SERIAL(CDupName)
 public:
  int m_nValue = 7;
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring())
      ar << m_nValue;
    else
      ar >> m_nValue;
  }
};
