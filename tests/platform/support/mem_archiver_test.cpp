#include "platform/support/mem_archiver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/mfc/carchive.h"
#include "platform/support/aux_uuid.h"

// A host-like serializable class with a little of everything.
class CSampleObject : public CAuxObject {
  DECLARE_SERIAL(CSampleObject)
 public:
  CSampleObject() = default;
  CSampleObject(int n, const char* text) : m_n(n), m_text(text) {}
  Aux::CObj* Clone() const override { return new CSampleObject(*this); }
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << m_n << m_text;
      ar.WriteObject(m_child.get());
    } else {
      ar >> m_n >> m_text;
      CObject* child = ar.ReadObject(RUNTIME_CLASS(CAuxUUID));
      m_child.reset(static_cast<CAuxUUID*>(child));
    }
  }
  int m_n = 0;
  CString m_text;
  std::shared_ptr<CAuxUUID> m_child;
};
IMPLEMENT_SERIAL(CSampleObject, CAuxObject, 3)

namespace {

std::vector<BYTE> Bytes(const Aux::CMemArchiver& image) {
  return std::vector<BYTE>(image.GetData(), image.GetData() + image.GetSize());
}

TEST(MemArchiver, ImageIsTheArchiveObjectForm) {
  const CAuxUUID id("{0123ABCD-4567-89EF-FEDC-BA9876543210}");
  Aux::CMemArchiver image;
  image.WriteObject(&id);
  const std::vector<BYTE> expected = {
      0xFF, 0xFF, 0x01, 0x00, 0x08, 0x00, 'C',  'A',  'u',  'x',  'U',  'U',  'I',  'D',
      0xCD, 0xAB, 0x23, 0x01, 0x67, 0x45, 0xEF, 0x89, 0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54,
      0x32, 0x10};
  EXPECT_EQ(Bytes(image), expected);

  image.WriteObject(nullptr);  // replaces the image
  EXPECT_EQ(Bytes(image), (std::vector<BYTE>{0x00, 0x00}));
  CObject* object = reinterpret_cast<CObject*>(&image);
  EXPECT_FALSE(image.ReadObject(object));
  EXPECT_EQ(object, nullptr);
}

TEST(MemArchiver, ObjectsRoundTripAndEqualObjectsGiveEqualImages) {
  CSampleObject a(42, "25 \xB0" "C");
  a.m_child = std::make_shared<CAuxUUID>();
  CSampleObject b(a);  // equal, with its own copy of the child's value
  b.m_child = std::make_shared<CAuxUUID>(*a.m_child);

  Aux::CMemArchiver ia, ib;
  ia.WriteObject(&a);
  ib.WriteObject(&b);
  EXPECT_EQ(ia, ib);
  b.m_n = 43;
  ib.WriteObject(&b);
  EXPECT_NE(ia, ib);

  CObject* read = nullptr;
  ASSERT_TRUE(ia.ReadObject(read));
  std::unique_ptr<CObject> owner(read);
  auto* sample = dynamic_cast<CSampleObject*>(read);
  ASSERT_NE(sample, nullptr);
  EXPECT_EQ(sample->m_n, 42);
  EXPECT_EQ(sample->m_text, "25 \xB0" "C");
  ASSERT_TRUE(sample->m_child);
  EXPECT_EQ(*sample->m_child, *a.m_child);

  // Copies are independent images.
  Aux::CMemArchiver copy(ia), assigned;
  assigned = ia;
  ia.Reset();
  EXPECT_EQ(ia.GetSize(), 0);
  EXPECT_EQ(ia.GetData(), nullptr);
  EXPECT_EQ(copy, assigned);
  EXPECT_GT(copy.GetSize(), 0);
}

TEST(MemArchiver, DamagedImagesRaiseArchiveExceptions) {
  CSampleObject a(7, "text");
  a.m_child = std::make_shared<CAuxUUID>();
  Aux::CMemArchiver good;
  good.WriteObject(&a);
  const std::vector<BYTE> bytes = Bytes(good);

  auto expectCause = [](const std::vector<BYTE>& data, int cause, const char* what) {
    Aux::CMemArchiver image;
    image.SetSize(int(data.size()), true);
    if (!data.empty()) std::memcpy(image.GetData(), data.data(), data.size());
    CObject* object = reinterpret_cast<CObject*>(&image);
    try {
      image.ReadObject(object);
      ADD_FAILURE() << what << ": no exception";
      delete object;
    } catch (CArchiveException* e) {
      EXPECT_EQ(e->m_cause, cause) << what;
      e->Delete();
      EXPECT_EQ(object, nullptr) << what;
    }
  };
  // Every truncation, down to the empty image.
  for (std::size_t n = 0; n < bytes.size(); ++n)
    expectCause(std::vector<BYTE>(bytes.begin(), bytes.begin() + long(n)),
                CArchiveException::endOfFile, "truncated");

  std::vector<BYTE> unknownClass = bytes;
  unknownClass[6] = 'X';  // "XSampleObject"
  expectCause(unknownClass, CArchiveException::badClass, "unknown class");
  std::vector<BYTE> badSchema = bytes;
  badSchema[2] = 9;
  expectCause(badSchema, CArchiveException::badSchema, "schema");
  expectCause({0x05, 0x00}, CArchiveException::badIndex, "reference to nothing");
  std::vector<BYTE> hugeName = bytes;
  hugeName[4] = 0xFF;
  hugeName[5] = 0x7F;
  expectCause(hugeName, CArchiveException::endOfFile, "name longer than the image");
}

TEST(MemArchiver, SetSizeKeepsOrClears) {
  Aux::CMemArchiver image;
  image.SetSize(4, true);
  ASSERT_EQ(image.GetSize(), 4);
  std::memcpy(image.GetData(), "abcd", 4);
  image.SetSize(6, true);
  EXPECT_EQ(Bytes(image), (std::vector<BYTE>{'a', 'b', 'c', 'd', 0, 0}));
  image.SetSize(2, true);
  EXPECT_EQ(Bytes(image), (std::vector<BYTE>{'a', 'b'}));
  image.SetSize(3, false);
  EXPECT_EQ(Bytes(image), (std::vector<BYTE>{0, 0, 0}));
  image.SetSize(-1, true);
  EXPECT_EQ(image.GetSize(), 0);
}

}  // namespace
