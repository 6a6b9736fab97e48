#include <gtest/gtest.h>

#include <memory>

#include "platform/mfc/afx.h"
#include "test_classes.h"

IMPLEMENT_SERIAL(CTestShape, CObject, 1)
IMPLEMENT_SERIAL(CTestCircle, CTestShape, 1)
IMPLEMENT_DYNAMIC(CTestDynamicOnly, CObject)
IMPLEMENT_DYNCREATE(CTestCreatable, CObject)
IMPLEMENT_SERIAL(CTestVersioned, CObject, 3 | VERSIONABLE_SCHEMA)

namespace {

template <class T>
class CTestHolder : public CObject {
  DECLARE_DYNCREATE_INLINE(CTestHolder, CObject, "CTestHolder")
 public:
  T m_value{};
};

TEST(RuntimeClass, TypeTests) {
  CTestCircle circle;
  CTestShape shape;
  CTestDynamicOnly dyn;
  EXPECT_TRUE(circle.IsKindOf(RUNTIME_CLASS(CTestShape)));
  EXPECT_TRUE(circle.IsKindOf(RUNTIME_CLASS(CObject)));
  EXPECT_FALSE(shape.IsKindOf(RUNTIME_CLASS(CTestCircle)));
  EXPECT_FALSE(dyn.IsKindOf(RUNTIME_CLASS(CTestShape)));
  EXPECT_FALSE(RUNTIME_CLASS(CTestShape)->IsDerivedFrom(nullptr));
  EXPECT_EQ(circle.GetRuntimeClass(), RUNTIME_CLASS(CTestCircle));
  EXPECT_STREQ(circle.GetRuntimeClass()->m_lpszClassName, "CTestCircle");
  EXPECT_EQ(RUNTIME_CLASS(CTestCircle)->m_pBaseClass, RUNTIME_CLASS(CTestShape));
  EXPECT_EQ(RUNTIME_CLASS(CTestCircle)->m_nObjectSize, int(sizeof(CTestCircle)));

  CObject* asObject = &circle;
  EXPECT_EQ(DYNAMIC_DOWNCAST(CTestShape, asObject), &circle);
  EXPECT_EQ(DYNAMIC_DOWNCAST(CTestDynamicOnly, asObject), nullptr);
  EXPECT_EQ(DYNAMIC_DOWNCAST(CTestShape, static_cast<CObject*>(nullptr)), nullptr);
  EXPECT_EQ(STATIC_DOWNCAST(CTestCircle, asObject), &circle);

  EXPECT_TRUE(shape.IsSerializable());
  EXPECT_FALSE(dyn.IsSerializable());
  EXPECT_EQ(RUNTIME_CLASS(CTestShape)->m_wSchema, 1u);
  EXPECT_EQ(RUNTIME_CLASS(CTestDynamicOnly)->m_wSchema, 0xFFFFu);
}

TEST(RuntimeClass, CreationAndRegistry) {
  std::unique_ptr<CObject> created(RUNTIME_CLASS(CTestCircle)->CreateObject());
  ASSERT_TRUE(created);
  EXPECT_TRUE(created->IsKindOf(RUNTIME_CLASS(CTestCircle)));
  std::unique_ptr<CObject> dyncreated(RUNTIME_CLASS(CTestCreatable)->CreateObject());
  EXPECT_TRUE(dyncreated && dyncreated->IsKindOf(RUNTIME_CLASS(CTestCreatable)));
  EXPECT_EQ(RUNTIME_CLASS(CTestDynamicOnly)->CreateObject(), nullptr);

  // Only serializable classes are entered in the class list.
  EXPECT_EQ(CRuntimeClass::FromName("CTestShape"), RUNTIME_CLASS(CTestShape));
  EXPECT_EQ(CRuntimeClass::FromName("CTestCircle"), RUNTIME_CLASS(CTestCircle));
  EXPECT_EQ(CRuntimeClass::FromName("CTestDynamicOnly"), nullptr);
  EXPECT_EQ(CRuntimeClass::FromName("CTestCreatable"), nullptr);
  EXPECT_EQ(CRuntimeClass::FromName("NoSuchClass"), nullptr);
  EXPECT_EQ(CRuntimeClass::FromName(""), nullptr);
  EXPECT_EQ(CRuntimeClass::FromName(nullptr), nullptr);
}

TEST(RuntimeClass, TemplateForm) {
  std::unique_ptr<CObject> created(RUNTIME_CLASS(CTestHolder<int>)->CreateObject());
  ASSERT_TRUE(created);
  EXPECT_TRUE(created->IsKindOf(RUNTIME_CLASS(CTestHolder<int>)));
  EXPECT_FALSE(created->IsKindOf(RUNTIME_CLASS(CTestHolder<double>)));
  EXPECT_TRUE(created->IsKindOf(RUNTIME_CLASS(CObject)));
  EXPECT_STREQ(created->GetRuntimeClass()->m_lpszClassName, "CTestHolder");
}

}  // namespace
