// Classes shared by the tests of runtime classes and archives.
#pragma once

#include "platform/mfc/afx.h"

class CTestShape : public CObject {
  DECLARE_SERIAL(CTestShape)
 public:
  CString m_strName;
  int m_nSides = 0;
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring())
      ar << m_strName << m_nSides;
    else
      ar >> m_strName >> m_nSides;
  }
};

class CTestCircle : public CTestShape {
  DECLARE_SERIAL(CTestCircle)
 public:
  double m_dRadius = 0;
  void Serialize(CArchive& ar) override {
    CTestShape::Serialize(ar);
    if (ar.IsStoring())
      ar << m_dRadius;
    else
      ar >> m_dRadius;
  }
};

class CTestDynamicOnly : public CObject {
  DECLARE_DYNAMIC(CTestDynamicOnly)
};

class CTestCreatable : public CObject {
  DECLARE_DYNCREATE(CTestCreatable)
};

// Reads any stored schema and remembers which one it read.
class CTestVersioned : public CObject {
  DECLARE_SERIAL(CTestVersioned)
 public:
  UINT m_nLoadedSchema = 0;
  void Serialize(CArchive& ar) override {
    if (ar.IsLoading()) m_nLoadedSchema = ar.GetObjectSchema();
  }
};
