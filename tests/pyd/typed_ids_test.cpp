// Typed identifiers of the laser-flash model: unknown and known values,
// comparisons, the hash, the archive form and the holders.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/archive_bytes.h"
#include "common/id_classes.h"
#include "platform/mfc/carchive.h"
#include "platform/mfc/cexception.h"
#include "platform/mfc/cfile.h"
#include "pyd/typed_ids.h"

namespace {

using namespace Pyd;
using PyxTest::AppendClass;
using PyxTest::AppendGuid;
using PyxTest::AppendWord;
using PyxTest::Bytes;
using PyxTest::LoadCause;
using PyxTest::Store;

const char* const kId1 = "{00112233-4455-6677-8899-AABBCCDDEEFF}";
const char* const kId2 = "{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}";

void AppendInt(std::vector<BYTE>& out, int v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int shift = 0; shift < 32; shift += 8) out.push_back(BYTE(u >> shift));
}

TEST(PydTypedIds, UnknownAndKnown) {
  const CIID_Mment m(CAuxUUID{kId1});
  const CIID_Mment none;
  const CIID_Sample s(CAuxUUID{kId2});
  struct Case {
    const char* what;
    bool unknown;
    bool expected;
  } cases[] = {
      {"default CIID_Mment", CIID_Mment().IsUnknown(), true},
      {"CIID_TempStep(m, 0)", CIID_TempStep(m, 0).IsUnknown(), false},
      {"CIID_TempStep(m, -1)", CIID_TempStep(m, -1).IsUnknown(), true},
      {"CIID_TempStep(unknown, 3)", CIID_TempStep(none, 3).IsUnknown(), true},
      {"default CIID_SubStep", CIID_SubStep().IsUnknown(), true},
      {"CIID_SubStep(m, 2, -1)", CIID_SubStep(m, 2, -1).IsUnknown(), true},
      {"CIID_SubStep(m, -1, 2)", CIID_SubStep(m, -1, 2).IsUnknown(), true},
      {"CIID_SubStep(m, 2, 0)", CIID_SubStep(m, 2, 0).IsUnknown(), false},
      {"CIID_SubStep(CIID_TempStep(m, 1), 0)", CIID_SubStep(CIID_TempStep(m, 1), 0).IsUnknown(), false},
      {"default CIID_Layer", CIID_Layer().IsUnknown(), true},
      {"CIID_Layer(s, 0)", CIID_Layer(s, 0).IsUnknown(), false},
      {"CIID_Layer(s, -2)", CIID_Layer(s, -2).IsUnknown(), true},
      {"default CIID_Shot", CIID_Shot().IsUnknown(), true},
      {"default CIID_MetaMm", CIID_MetaMm().IsUnknown(), true},
      {"CIID_MatData(id)", CIID_MatData(CAuxUUID{kId1}).IsUnknown(), false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.unknown, c.expected) << c.what;

  const CIID_SubStep fresh;
  EXPECT_EQ(fresh.m_nTempStepIndex, -1);
  EXPECT_EQ(fresh.m_nSubStepIndex, -1);

  CIID_SubStep sub(m, 4, 7);
  sub.SetUnknown();
  EXPECT_TRUE(sub.IsUnknown());
  EXPECT_TRUE(sub.DbGen::CID::IsUnknown());
  EXPECT_EQ(sub.m_nTempStepIndex, -1);
  EXPECT_EQ(sub.m_nSubStepIndex, -1);
  CIID_Layer layer(s, 3);
  layer.SetUnknown();
  EXPECT_TRUE(layer.DbGen::CID::IsUnknown());
  EXPECT_EQ(layer.m_nLayerIndex, -1);
}

TEST(PydTypedIds, EqualityCopiesAndOrder) {
  const CIID_Mment m1(CAuxUUID{kId1}), m2(CAuxUUID{kId2});
  const CIID_Sample s(CAuxUUID{kId1});
  EXPECT_TRUE(CIID_Layer(s, 1) == CIID_Layer(s, 1));
  EXPECT_TRUE(CIID_Layer(s, 1) != CIID_Layer(s, 2));
  EXPECT_TRUE(CIID_TempStep(m1, 1) != CIID_TempStep(m2, 1));
  EXPECT_TRUE(CIID_SubStep(m1, 1, 2) == CIID_SubStep(CIID_TempStep(m1, 1), 2));
  EXPECT_TRUE(CIID_SubStep(m1, 1, 2) != CIID_SubStep(m1, 0, 2)) << "the temperature-step index counts";
  EXPECT_TRUE(CIID_SubStep(m1, 1, 2) != CIID_SubStep(m1, 1, 3));

  CIID_SubStep copy(CIID_SubStep(m2, 5, 6));
  EXPECT_STREQ(copy.GetString(), kId2);
  EXPECT_EQ(copy.m_nTempStepIndex, 5);
  EXPECT_EQ(copy.m_nSubStepIndex, 6);
  copy = CIID_SubStep(m1, 7, 8);
  EXPECT_TRUE(copy == CIID_SubStep(m1, 7, 8));
  CIID_Layer layer;
  layer = CIID_Layer(s, 9);
  EXPECT_TRUE(layer == CIID_Layer(s, 9));

  // Byte-wise order of the texts; the unknown identifier's empty text is a
  // prefix of every other and sorts first.
  EXPECT_TRUE(m1 < m2);
  EXPECT_TRUE(m2 > m1);
  EXPECT_FALSE(m1 < m1);
  EXPECT_FALSE(m1 > m1);
  EXPECT_TRUE(CIID_Mment() < m1);
  EXPECT_FALSE(CIID_Mment() > m1);
}

TEST(PydTypedIds, HashFormula) {
  const CIID_Mment m(CAuxUUID{kId1});
  const CIID_Sample s(CAuxUUID{kId2});
  const UINT hm = HashKey(static_cast<const DbGen::CID&>(m));
  const UINT hs = HashKey(static_cast<const DbGen::CID&>(s));
  EXPECT_EQ(HashKey(m), hm);
  EXPECT_EQ(HashKey(CIID_Shot(CAuxUUID{kId1})), hm);
  EXPECT_EQ(HashKey(CIID_Material(CAuxUUID{kId1})), hm);
  EXPECT_EQ(HashKey(CIID_MatData(CAuxUUID{kId1})), hm);
  EXPECT_EQ(HashKey(CIID_MetaMm(CAuxUUID{kId1})), hm);
  EXPECT_EQ(HashKey(s), hs);

  EXPECT_EQ(HashKey(CIID_TempStep(m, 5)), UINT(hm * 33u + 5u));
  EXPECT_EQ(HashKey(CIID_TempStep(m, -1)), UINT(hm * 33u + 4294967295u));
  EXPECT_EQ(HashKey(CIID_SubStep(m, 2, 7)), UINT((hm * 33u + 2u) * 33u + 7u));
  EXPECT_EQ(HashKey(CIID_Layer(s, 3)), UINT(hs * 33u + 3u));

  // Both overloads give the same value.
  CIID_SubStep sub(m, 2, 7);
  CIID_Layer layer(s, 3);
  EXPECT_EQ(HashKey(sub), HashKey(static_cast<const CIID_SubStep&>(sub)));
  EXPECT_EQ(HashKey(layer), HashKey(static_cast<const CIID_Layer&>(layer)));
}

TEST(PydTypedIds, RuntimeClasses) {
  const PyxTest::IdClassCase cases[] = {
      {"CIID_Mment", RUNTIME_CLASS(CIID_Mment), RUNTIME_CLASS(DbGen::CID)},
      {"CIID_TempStep", RUNTIME_CLASS(CIID_TempStep), RUNTIME_CLASS(CIID_Mment)},
      {"CIID_SubStep", RUNTIME_CLASS(CIID_SubStep), RUNTIME_CLASS(CIID_TempStep)},
      {"CIID_Sample", RUNTIME_CLASS(CIID_Sample), RUNTIME_CLASS(DbGen::CID)},
      {"CIID_Layer", RUNTIME_CLASS(CIID_Layer), RUNTIME_CLASS(CIID_Sample)},
      {"CIID_Shot", RUNTIME_CLASS(CIID_Shot), RUNTIME_CLASS(DbGen::CID)},
      {"CIID_Material", RUNTIME_CLASS(CIID_Material), RUNTIME_CLASS(DbGen::CID)},
      {"CIID_MatData", RUNTIME_CLASS(CIID_MatData), RUNTIME_CLASS(DbGen::CID)},
      {"CIID_MetaMm", RUNTIME_CLASS(CIID_MetaMm), RUNTIME_CLASS(DbGen::CID)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PyxTest::ExpectIdClass(c);
  }
}

// Holders: the class record on first appearance, the identifier, then the
// indexes; a reference to the class afterwards; the null object for an
// empty holder.
TEST(PydTypedIds, ArchiveForm) {
  CPOH<CIID_SubStep> subs[2] = {CPOH<CIID_SubStep>(new CIID_SubStep(CIID_Mment(CAuxUUID{kId1}), 3, -2)),
                                CPOH<CIID_SubStep>(new CIID_SubStep(CIID_Mment(CAuxUUID{kId2}), 0, 70000))};
  CPOH<CIID_Layer> layer(new CIID_Layer(CIID_Sample(CAuxUUID{kId2}), 4));
  CPOH<CIID_Shot> shot(new CIID_Shot(CAuxUUID{kId1}));
  CPOH<CIID_MetaMm> empty;

  CMemFile file;
  Store(file, [&](CArchive& ar) {
    SerializeElements(ar, subs, 2);
    ar << layer << shot << empty;
  });

  std::vector<BYTE> expected;
  AppendClass(expected, "CIID_SubStep");  // class 1, object 2
  AppendGuid(expected, kId1);
  AppendInt(expected, 3);
  AppendInt(expected, -2);
  AppendWord(expected, 0x8000 | 1);  // class 1 again, object 3
  AppendGuid(expected, kId2);
  AppendInt(expected, 0);
  AppendInt(expected, 70000);
  AppendClass(expected, "CIID_Layer");  // class 4, object 5
  AppendGuid(expected, kId2);
  AppendInt(expected, 4);
  AppendClass(expected, "CIID_Shot");  // class 6, object 7
  AppendGuid(expected, kId1);
  AppendWord(expected, 0);  // the empty holder
  EXPECT_EQ(Bytes(file), expected);

  CPOH<CIID_SubStep> loaded[2];
  CPOH<CIID_Layer> loadedLayer;
  CPOH<CIID_Shot> loadedShot(new CIID_Shot(CAuxUUID{kId2}));
  EXPECT_EQ(LoadCause(file, [&](CArchive& ar) {
              SerializeElements(ar, loaded, 2);
              // The archive's direction decides: << on a loading archive loads.
              ar << loadedLayer;
              ar >> loadedShot;
            }),
            -1);
  ASSERT_NE(loaded[0].Get(), nullptr);
  ASSERT_NE(loaded[1].Get(), nullptr);
  EXPECT_TRUE(*loaded[0] == *subs[0]);
  EXPECT_TRUE(*loaded[1] == *subs[1]);
  ASSERT_NE(loadedLayer.Get(), nullptr);
  EXPECT_TRUE(*loadedLayer == *layer);
  ASSERT_NE(loadedShot.Get(), nullptr);
  EXPECT_STREQ(loadedShot->GetString(), kId1) << "the load replaces the held object";
}

TEST(PydTypedIds, HolderLoadFailuresAndDerivedClasses) {
  // An empty holder stored: loading it raises badClass and empties the holder.
  CMemFile nothing;
  Store(nothing, [](CArchive& ar) { ar << CPOH<CIID_Layer>(); });
  CPOH<CIID_Layer> holder(new CIID_Layer(CIID_Sample(CAuxUUID{kId1}), 1));
  EXPECT_EQ(LoadCause(nothing, [&](CArchive& ar) { ar >> holder; }), CArchiveException::badClass);
  EXPECT_EQ(holder.Get(), nullptr);

  // A class that is not T or derived from it: refused, the holder keeps its
  // object.
  CMemFile mment;
  Store(mment, [](CArchive& ar) { ar << CPOH<CIID_Mment>(new CIID_Mment(CAuxUUID{kId1})); });
  CPOH<CIID_TempStep> step(new CIID_TempStep(CIID_Mment(CAuxUUID{kId2}), 5));
  EXPECT_EQ(LoadCause(mment, [&](CArchive& ar) { ar >> step; }), CArchiveException::badClass);
  ASSERT_NE(step.Get(), nullptr);
  EXPECT_TRUE(*step == CIID_TempStep(CIID_Mment(CAuxUUID{kId2}), 5));

  // A derived class comes back as itself, through a holder and through the
  // namespace's reader.
  CMemFile sub;
  Store(sub, [](CArchive& ar) { ar << CPOH<CIID_SubStep>(new CIID_SubStep(CIID_Mment(CAuxUUID{kId1}), 1, 2)); });
  CPOH<CIID_Mment> base;
  EXPECT_EQ(LoadCause(sub, [&](CArchive& ar) { ar >> base; }), -1);
  ASSERT_NE(base.Get(), nullptr);
  ASSERT_EQ(base->GetRuntimeClass(), RUNTIME_CLASS(CIID_SubStep));
  EXPECT_TRUE(*static_cast<CIID_SubStep*>(base.Get()) == CIID_SubStep(CIID_Mment(CAuxUUID{kId1}), 1, 2));

  CIID_TempStep* read = nullptr;
  EXPECT_EQ(LoadCause(sub, [&](CArchive& ar) { ar >> read; }), -1);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetRuntimeClass(), RUNTIME_CLASS(CIID_SubStep));
  delete read;

  CIID_Layer* wrong = nullptr;
  EXPECT_EQ(LoadCause(sub, [&](CArchive& ar) { LoadFromArchive(wrong, ar); }), CArchiveException::badClass);
  EXPECT_EQ(wrong, nullptr);
}

}  // namespace
