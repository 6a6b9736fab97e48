// The runtime class of a typed identifier of either model: its archive
// name, schema and base, its entry in the class list, and the unknown
// identifier it makes.
#pragma once

#include <gtest/gtest.h>

#include "dbgen/id.h"
#include "platform/mfc/cobject.h"

namespace PyxTest {

struct IdClassCase {
  const char* name;  // the archive name
  CRuntimeClass* cls;
  CRuntimeClass* base;
};

inline void ExpectIdClass(const IdClassCase& c) {
  EXPECT_STREQ(c.cls->m_lpszClassName, c.name);
  EXPECT_EQ(c.cls->m_wSchema, 0u);
  EXPECT_EQ(c.cls->m_pBaseClass, c.base);
  EXPECT_EQ(CRuntimeClass::FromName(c.name), c.cls) << "registered when the library loads";
  CObject* object = c.cls->CreateObject();
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->GetRuntimeClass(), c.cls);
  EXPECT_TRUE(static_cast<DbGen::CID*>(object)->IsUnknown());
  delete object;
}

}  // namespace PyxTest
