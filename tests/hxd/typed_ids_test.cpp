// Typed identifiers of the hot-wire model: their runtime classes carry the
// namespace, so an archive of one model's identifier never loads as the
// other's; comparisons, the hash and the archive form.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/archive_bytes.h"
#include "common/id_classes.h"
#include "hxd/typed_ids.h"
#include "platform/mfc/carchive.h"
#include "platform/mfc/cexception.h"
#include "platform/mfc/cfile.h"
#include "pyd/typed_ids.h"

namespace {

using namespace Hxd;

const char* const kId1 = "{00112233-4455-6677-8899-AABBCCDDEEFF}";
const char* const kId2 = "{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}";

using PyxTest::Bytes;
using PyxTest::LoadCause;
using PyxTest::Store;

TEST(HxdTypedIds, RuntimeClassesCarryTheNamespace) {
  const PyxTest::IdClassCase cases[] = {
      {"Hxd::CIID_Mment", RUNTIME_CLASS(CIID_Mment), RUNTIME_CLASS(DbGen::CID)},
      {"Hxd::CIID_TempStep", RUNTIME_CLASS(CIID_TempStep), RUNTIME_CLASS(CIID_Mment)},
      {"Hxd::CIID_SubStep", RUNTIME_CLASS(CIID_SubStep), RUNTIME_CLASS(CIID_TempStep)},
      {"Hxd::CIID_Sample", RUNTIME_CLASS(CIID_Sample), RUNTIME_CLASS(DbGen::CID)},
      {"Hxd::CIID_Layer", RUNTIME_CLASS(CIID_Layer), RUNTIME_CLASS(CIID_Sample)},
      {"Hxd::CIID_Shot", RUNTIME_CLASS(CIID_Shot), RUNTIME_CLASS(DbGen::CID)},
      {"Hxd::CIID_Material", RUNTIME_CLASS(CIID_Material), RUNTIME_CLASS(DbGen::CID)},
      {"Hxd::CIID_MatData", RUNTIME_CLASS(CIID_MatData), RUNTIME_CLASS(DbGen::CID)},
      {"Hxd::CIID_MetaMm", RUNTIME_CLASS(CIID_MetaMm), RUNTIME_CLASS(DbGen::CID)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PyxTest::ExpectIdClass(c);
    // The laser-flash class of the same table is another class.
    EXPECT_NE(CRuntimeClass::FromName(c.name + 5), c.cls);
    EXPECT_NE(CRuntimeClass::FromName(c.name + 5), nullptr);
  }
}

TEST(HxdTypedIds, AnIdentifierOfOneModelNeverLoadsAsTheOthers) {
  CMemFile hw;
  Store(hw, [](CArchive& ar) { ar << CPOH<CIID_Layer>(new CIID_Layer(CIID_Sample(CAuxUUID{kId1}), 2)); });
  const std::vector<BYTE> bytes = Bytes(hw);
  const std::string name = "Hxd::CIID_Layer";
  ASSERT_GE(bytes.size(), 6 + name.size());
  EXPECT_EQ(std::string(bytes.begin() + 6, bytes.begin() + 6 + long(name.size())), name);

  CPOH<Pyd::CIID_Layer> lfaHolder(new Pyd::CIID_Layer(Pyd::CIID_Sample(CAuxUUID{kId2}), 7));
  EXPECT_EQ(LoadCause(hw, [&](CArchive& ar) { ar >> lfaHolder; }), CArchiveException::badClass);
  ASSERT_NE(lfaHolder.Get(), nullptr) << "the holder keeps its object";
  EXPECT_TRUE(*lfaHolder == Pyd::CIID_Layer(Pyd::CIID_Sample(CAuxUUID{kId2}), 7));

  CMemFile lfa;
  Store(lfa, [](CArchive& ar) { ar << CPOH<Pyd::CIID_Layer>(new Pyd::CIID_Layer(Pyd::CIID_Sample(CAuxUUID{kId1}), 2)); });
  CPOH<CIID_Layer> hwHolder(new CIID_Layer(CIID_Sample(CAuxUUID{kId2}), 7));
  EXPECT_EQ(LoadCause(lfa, [&](CArchive& ar) { ar >> hwHolder; }), CArchiveException::badClass);
  ASSERT_NE(hwHolder.Get(), nullptr);
  EXPECT_TRUE(*hwHolder == CIID_Layer(CIID_Sample(CAuxUUID{kId2}), 7));

  // Through the plain readers as well.
  CIID_Layer* read = nullptr;
  EXPECT_EQ(LoadCause(lfa, [&](CArchive& ar) { ar >> read; }), CArchiveException::badClass);
  EXPECT_EQ(read, nullptr);
  EXPECT_EQ(LoadCause(hw, [&](CArchive& ar) { ar >> read; }), -1);
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(*read == CIID_Layer(CIID_Sample(CAuxUUID{kId1}), 2));
  delete read;
}

TEST(HxdTypedIds, ArchiveFormAndRoundTrip) {
  CPOH<CIID_SubStep> sub(new CIID_SubStep(CIID_Mment(CAuxUUID{kId1}), 3, -2));
  CPOH<CIID_Shot> shot(new CIID_Shot(CAuxUUID{kId2}));
  CMemFile file;
  Store(file, [&](CArchive& ar) { ar << sub << shot; });
  const std::vector<BYTE> bytes = Bytes(file);
  // New class tag, schema 0, the name, the 16 identifier bytes, the two
  // indexes as 4-byte little-endian integers; then the second class.
  const std::string name = "Hxd::CIID_SubStep";
  std::vector<BYTE> head = {0xFF, 0xFF, 0x00, 0x00, BYTE(name.size()), 0x00};
  head.insert(head.end(), name.begin(), name.end());
  ASSERT_GE(bytes.size(), head.size() + 16 + 8);
  EXPECT_EQ(std::vector<BYTE>(bytes.begin(), bytes.begin() + long(head.size())), head);
  const std::size_t indexes = head.size() + 16;
  EXPECT_EQ(std::vector<BYTE>(bytes.begin() + long(indexes), bytes.begin() + long(indexes) + 8),
            (std::vector<BYTE>{3, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF}));

  CPOH<CIID_SubStep> subBack;
  CPOH<CIID_Shot> shotBack;
  EXPECT_EQ(LoadCause(file, [&](CArchive& ar) { ar >> subBack >> shotBack; }), -1);
  ASSERT_NE(subBack.Get(), nullptr);
  ASSERT_NE(shotBack.Get(), nullptr);
  EXPECT_TRUE(*subBack == *sub);
  EXPECT_STREQ(shotBack->GetString(), kId2);

  // A stored empty holder: badClass, the holder emptied.
  CMemFile nothing;
  Store(nothing, [](CArchive& ar) { ar << CPOH<CIID_MetaMm>(); });
  CPOH<CIID_MetaMm> holder(new CIID_MetaMm(CAuxUUID{kId1}));
  EXPECT_EQ(LoadCause(nothing, [&](CArchive& ar) { ar >> holder; }), CArchiveException::badClass);
  EXPECT_EQ(holder.Get(), nullptr);
}

TEST(HxdTypedIds, UnknownComparisonsAndHash) {
  const CIID_Mment mment(CAuxUUID{kId1});
  EXPECT_TRUE(CIID_Mment().IsUnknown());
  EXPECT_TRUE(CIID_TempStep().IsUnknown());
  EXPECT_EQ(CIID_SubStep().m_nSubStepIndex, -1);
  EXPECT_TRUE(CIID_TempStep(mment, -1).IsUnknown());
  EXPECT_FALSE(CIID_TempStep(mment, 0).IsUnknown());
  EXPECT_TRUE(CIID_SubStep(mment, 1, -3).IsUnknown());
  EXPECT_TRUE(CIID_Layer(CIID_Sample(CAuxUUID{kId1}), -1).IsUnknown());
  CIID_SubStep sub(mment, 1, 2);
  sub.SetUnknown();
  EXPECT_TRUE(sub.IsUnknown());
  EXPECT_EQ(sub.m_nTempStepIndex, -1);

  EXPECT_TRUE(CIID_SubStep(mment, 1, 2) == CIID_SubStep(mment, 1, 2));
  EXPECT_TRUE(CIID_SubStep(mment, 1, 2) != CIID_SubStep(mment, 2, 1));
  EXPECT_TRUE(CIID_Layer(CIID_Sample(CAuxUUID{kId1}), 1) != CIID_Layer(CIID_Sample(CAuxUUID{kId2}), 1));
  EXPECT_TRUE(CIID_Mment(CAuxUUID{kId1}) < CIID_Mment(CAuxUUID{kId2}));
  EXPECT_TRUE(CIID_Mment(CAuxUUID{kId2}) > CIID_Mment(CAuxUUID{kId1}));

  const UINT base = HashKey(static_cast<const DbGen::CID&>(mment));
  EXPECT_EQ(HashKey(mment), base);
  EXPECT_EQ(HashKey(CIID_TempStep(mment, 5)), base * 33u + 5u);
  EXPECT_EQ(HashKey(CIID_SubStep(mment, 5, -1)), (base * 33u + 5u) * 33u + 0xFFFFFFFFu);
  CIID_Layer layer(CIID_Sample(CAuxUUID{kId2}), 70000);
  EXPECT_EQ(HashKey(layer), HashKey(static_cast<const DbGen::CID&>(layer)) * 33u + 70000u);
  EXPECT_EQ(HashKey(static_cast<CIID_Layer&>(layer)), HashKey(static_cast<const CIID_Layer&>(layer)));
}

}  // namespace
