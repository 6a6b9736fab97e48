#include "platform/support/aux_uuid.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/mfc/carchive.h"
#include "platform/mfc/cfile.h"

namespace {

constexpr const char* kText = "{0123ABCD-4567-89EF-FEDC-BA9876543210}";

TEST(AuxUUID, TextFormsAndParsing) {
  const struct {
    const char* input;
    const char* text;  // "" : the unknown identifier
  } cases[] = {
      {kText, kText},
      {"{0123abcd-4567-89ef-fedc-ba9876543210}", kText},
      {"0123abcd-4567-89EF-fedc-BA9876543210", kText},
      {"", ""},
      {nullptr, ""},
      {"{00000000-0000-0000-0000-000000000000}", ""},
      {"{0123ABCD-4567-89EF-FEDC-BA9876543210", ""},   // one brace
      {"0123ABCD-4567-89EF-FEDC-BA9876543210}", ""},
      {"{0123ABCD-4567-89EF-FEDC-BA987654321G}", ""},  // not hex
      {"{0123ABCD+4567-89EF-FEDC-BA9876543210}", ""},  // wrong separator
      {"0123ABCD456789EFFEDCBA9876543210", ""},        // no separators
      {" {0123ABCD-4567-89EF-FEDC-BA9876543210}", ""}, // blank before
      {"{0123ABCD-4567-89EF-FEDC-BA9876543210}x", ""},
  };
  for (const auto& c : cases) {
    const char* what = c.input ? c.input : "(null)";
    const CAuxUUID id(c.input);
    EXPECT_STREQ(id.GetString(), c.text) << what;
    EXPECT_EQ(id.IsUnknown(), *c.text == '\0') << what;
    // Setting an identifier from the text reads it the same way, whatever
    // the identifier held before.
    for (const char* before : {"", "{FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF}"}) {
      CAuxUUID set(before);
      set.SetString(c.input);
      EXPECT_EQ(set, id) << what;
      EXPECT_STREQ(set.GetString(), id.GetString()) << what;
      EXPECT_STREQ(set.GetStdString(), id.GetStdString()) << what;
    }
    GUID g;
    const bool form = *c.text != '\0' || std::string(what) == "{00000000-0000-0000-0000-000000000000}";
    EXPECT_EQ(CAuxUUID::Parse(c.input, g), form) << what;
    EXPECT_EQ(CAuxUUID(g), id) << what;
  }

  const CAuxUUID id(kText);
  EXPECT_STREQ(id.GetStdString(), "0123abcd-4567-89ef-fedc-ba9876543210");
  GUID g;
  ASSERT_TRUE(id.Get(g));
  EXPECT_EQ(g.Data1, 0x0123ABCDu);
  EXPECT_EQ(g.Data2, 0x4567);
  EXPECT_EQ(g.Data3, 0x89EF);
  const BYTE data4[8] = {0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10};
  EXPECT_EQ(std::memcmp(g.Data4, data4, 8), 0);
  EXPECT_EQ(CAuxUUID(g), id);

  char buffer[41];
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_TRUE(id.Get(buffer));
  EXPECT_STREQ(buffer, kText);
  EXPECT_TRUE(CAuxUUID("").Get(buffer));
  EXPECT_STREQ(buffer, "");
  EXPECT_FALSE(id.Get(static_cast<char*>(nullptr)));
  EXPECT_STREQ(CAuxUUID("").GetStdString(), "");
}

// A text in a row's 41-byte column reads as the text up to its NUL, or as
// its first 40 characters when the column holds none; the bytes after the
// NUL never count, whatever they are.
TEST(AuxUUID, TextsInARowColumn) {
  const std::string braced = kText, plain = std::string(kText).substr(1, 36);
  const std::string inputs[] = {
      braced, plain, "{0123abcd-4567-89ef-fedc-ba9876543210}", "", "{00000000-0000-0000-0000-000000000000}",
      braced.substr(0, 37), braced.substr(1), plain + "0", plain.substr(0, 35), braced + "x", braced + "00",
      "{0123ABCD-4567-89EF-FEDC-BA987654321G}", "{0123ABCD+4567-89EF-FEDC-BA9876543210}",
      " " + braced, std::string(40, 'A'), std::string(41, '0'), braced + "}}", plain + "}",
      plain + std::string(4, '0'),
  };
  for (const std::string& input : inputs) {
    for (char filler : {'\0', '#', '0', '}'}) {
      char column[41];
      std::memset(column, filler, sizeof column);
      std::memcpy(column, input.data(), std::min(input.size() + 1, sizeof column));
      char text[41] = {};
      std::memcpy(text, column, 40);  // what the column names
      const CAuxUUID expected(text);
      for (const char* before : {"", "{FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF}"}) {
        CAuxUUID id(before);
        id.SetStringIn(column);
        EXPECT_EQ(id, expected) << input << " / " << int(filler);
        EXPECT_STREQ(id.GetString(), expected.GetString()) << input << " / " << int(filler);
        EXPECT_STREQ(id.GetStdString(), expected.GetStdString()) << input << " / " << int(filler);
      }
    }
  }
}

// Every byte value at every digit place: only hex digits are read, in
// either case, and the text forms are those formatted from the value.
TEST(AuxUUID, EveryCharacterAtEveryDigitPlace) {
  const std::string base = "0123abcd-4567-89ef-fedc-ba9876543210";
  for (std::size_t place = 0; place < base.size(); ++place) {
    if (base[place] == '-') continue;
    for (int c = 1; c < 256; ++c) {
      std::string text = base;
      text[place] = static_cast<char>(c);
      const bool hex = std::isxdigit(c) != 0;
      CAuxUUID id("{FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF}");
      id.SetString(text.c_str());
      ASSERT_EQ(id.IsUnknown(), !hex) << place << " " << c;
      if (!hex) continue;
      GUID g;
      ASSERT_TRUE(id.Get(g));
      const CAuxUUID formatted(g);  // texts made from the value
      ASSERT_STREQ(id.GetString(), formatted.GetString()) << place << " " << c;
      ASSERT_STREQ(id.GetStdString(), formatted.GetStdString()) << place << " " << c;
      ASSERT_EQ(("{" + text + "}").size(), std::strlen(id.GetString()));
      ASSERT_EQ(std::tolower(c), id.GetStdString()[place]);
    }
  }
  // Random identifiers read back from either text form.
  for (int i = 0; i < 200; ++i) {
    const CAuxUUID id;
    CAuxUUID back("");
    back.SetString(id.GetStdString());
    EXPECT_EQ(back, id);
    EXPECT_STREQ(back.GetString(), id.GetString());
    back.SetString(id.GetString());
    EXPECT_STREQ(back.GetStdString(), id.GetStdString());
  }
}

TEST(AuxUUID, NewIdentifiersAreKnownAndDistinct) {
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    CAuxUUID id;
    ASSERT_FALSE(id.IsUnknown());
    ASSERT_EQ(std::strlen(id.GetString()), 38u);
    EXPECT_EQ(CAuxUUID(id.GetString()), id);  // the text converts back
    EXPECT_TRUE(seen.insert(id.GetString()).second);
  }
  CAuxUUID id("");
  CAuxUUID& same = id.CreateNew();
  EXPECT_EQ(&same, &id);
  EXPECT_FALSE(id.IsUnknown());
  const std::string before = id.GetString();
  id.CreateNew();
  EXPECT_NE(before, id.GetString());
  id.SetUnknown();
  EXPECT_TRUE(id.IsUnknown());
  EXPECT_STREQ(id.GetString(), "");
}

// The texts of `count` new identifiers.
std::vector<std::string> NewTexts(int count) {
  std::vector<std::string> texts;
  for (int i = 0; i < count; ++i) texts.emplace_back(CAuxUUID().GetStdString());
  return texts;
}

TEST(AuxUUID, NewIdentifiersAreVersion4AndNeverRepeatAcrossThreads) {
  // Many times the size of a thread's buffered identifiers, on four threads
  // at once.
  constexpr int kThreads = 4, kEach = 5000;
  std::vector<std::vector<std::string>> made(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) threads.emplace_back([&made, t] { made[t] = NewTexts(kEach); });
  for (std::thread& t : threads) t.join();
  std::set<std::string> seen;
  for (const auto& texts : made) {
    for (const std::string& text : texts) {
      ASSERT_EQ(text.size(), 36u);
      ASSERT_EQ(text[14], '4') << text;                                 // version
      ASSERT_NE(std::string("89ab").find(text[19]), std::string::npos) << text;  // variant
      ASSERT_TRUE(seen.insert(text).second) << "repeated: " << text;
    }
  }
  // Every bit outside version and variant is seen both set and clear.
  unsigned char anySet[16] = {}, allSet[16];
  std::memset(allSet, 0xFF, sizeof allSet);
  for (const auto& texts : made) {
    for (const std::string& text : texts) {
      GUID g;
      ASSERT_TRUE(CAuxUUID::Parse(text.c_str(), g));
      const unsigned char b[16] = {BYTE(g.Data1 >> 24), BYTE(g.Data1 >> 16), BYTE(g.Data1 >> 8), BYTE(g.Data1),
                                   BYTE(g.Data2 >> 8),  BYTE(g.Data2),       BYTE(g.Data3 >> 8), BYTE(g.Data3),
                                   g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3],
                                   g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]};
      for (int i = 0; i < 16; ++i) {
        anySet[i] |= b[i];
        allSet[i] &= b[i];
      }
    }
  }
  for (int i = 0; i < 16; ++i) {
    const unsigned char fixed = i == 6 ? 0xF0 : (i == 8 ? 0xC0 : 0);
    EXPECT_EQ(anySet[i] | fixed, 0xFF) << "byte " << i;
    EXPECT_EQ(allSet[i] & ~fixed, 0) << "byte " << i;
  }
  EXPECT_EQ(anySet[6] & 0xF0, 0x40);
  EXPECT_EQ(allSet[6] & 0xF0, 0x40);
  EXPECT_EQ(anySet[8] & 0xC0, 0x80);
  EXPECT_EQ(allSet[8] & 0xC0, 0x80);
}

TEST(AuxUUID, AForkedChildNeverRepeatsItsParentsIdentifiers) {
  NewTexts(1);  // the parent now holds identifiers it has not handed out
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    std::string out;
    for (const std::string& text : NewTexts(3)) out += text;
    const bool written = write(fds[1], out.data(), out.size()) == ssize_t(out.size());
    _exit(written ? 0 : 1);
  }
  close(fds[1]);
  const std::vector<std::string> parent = NewTexts(3);
  std::string got;
  char buffer[256];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) got.append(buffer, std::size_t(n));
  close(fds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_EQ(got.size(), 3 * 36u);
  for (int i = 0; i < 3; ++i) {
    const std::string text = got.substr(std::size_t(i) * 36, 36);
    EXPECT_EQ(text[14], '4');
    for (const std::string& mine : parent) EXPECT_NE(text, mine);
  }
}

TEST(AuxUUID, OrderEqualityAndHashAgreeWithTheText) {
  const char* sorted[] = {
      "",
      "{00000000-0000-0000-0000-000000000001}",
      "{00000000-0000-0000-0100-000000000000}",
      "{00000000-0000-0001-0000-000000000000}",
      "{00000000-0001-0000-0000-000000000000}",
      "{00000001-0000-0000-0000-000000000000}",
      "{0000FFFF-0000-0000-0000-000000000000}",
      "{FFFFFFFF-0000-0000-0000-000000000000}",
  };
  const int n = int(std::size(sorted));
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      const CAuxUUID a(sorted[i]), b(sorted[j]);
      const int expected = i < j ? -1 : (i > j ? 1 : 0);
      EXPECT_EQ(a.RawCmp(b), expected) << sorted[i] << " " << sorted[j];
      EXPECT_EQ(a < b, i < j);
      EXPECT_EQ(a > b, i > j);
      EXPECT_EQ(a == b, i == j);
      EXPECT_EQ(a != b, i != j);
      if (i == j) {
        EXPECT_EQ(HashKey(a), HashKey(b));
      }
    }
  }
  // Equal identifiers from different texts hash alike; both overloads agree.
  CAuxUUID upper(kText), lower("0123abcd-4567-89ef-fedc-ba9876543210");
  EXPECT_EQ(HashKey(upper), HashKey(static_cast<const CAuxUUID&>(lower)));
  // FNV-1a of 16 zero bytes: the hash is fixed, not an address.
  EXPECT_EQ(HashKey(CAuxUUID("")), 0x69691905u);
  std::set<UINT> hashes;
  for (int i = 0; i < 100; ++i) hashes.insert(HashKey(CAuxUUID()));
  EXPECT_GT(hashes.size(), 95u);
}

TEST(AuxUUID, CopyCloneAssign) {
  const CAuxUUID id(kText);
  CAuxUUID copy(id);
  EXPECT_EQ(copy, id);
  EXPECT_STREQ(copy.GetString(), kText);
  CAuxUUID other;
  other = id;
  EXPECT_EQ(other, id);
  other = other;
  EXPECT_STREQ(other.GetString(), kText);

  std::unique_ptr<Aux::CObj> clone(id.Clone());
  auto* cloned = dynamic_cast<CAuxUUID*>(clone.get());
  ASSERT_NE(cloned, nullptr);
  EXPECT_EQ(*cloned, id);
  EXPECT_STREQ(cloned->GetRuntimeClass()->m_lpszClassName, "CAuxUUID");

  CAuxUUID target("");
  EXPECT_TRUE(target.Assign(id));
  EXPECT_EQ(target, id);
  target.SetUnknown();
  target.Copy(id);
  EXPECT_EQ(target, id);
}

std::vector<BYTE> Store(CAuxUUID& id) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    id.Serialize(ar);
    ar.Close();
  }
  return std::vector<BYTE>(file.GetBufferPtr(), file.GetBufferPtr() + file.GetLength());
}

// The texts are written when first read; every change of the value after
// that gives the texts of the new value, and a copy gives its own texts
// whether or not the original's were read.
TEST(AuxUUID, TextsFollowEveryChangeAfterTheyWereRead) {
  const CAuxUUID other("{FFFFFFFF-0000-FFFF-0000-FFFFFFFFFFFF}");
  static const char column[41] = "0123ABCD-4567-89EF-FEDC-BA9876543210";
  const struct {
    const char* what;
    void (*change)(CAuxUUID& id, const CAuxUUID& other);
  } changes[] = {
      {"SetString", [](CAuxUUID& id, const CAuxUUID&) { id.SetString("0123abcd-4567-89ef-fedc-ba9876543210"); }},
      {"SetStringIn", [](CAuxUUID& id, const CAuxUUID&) { id.SetStringIn(column); }},
      {"SetString(\"\")", [](CAuxUUID& id, const CAuxUUID&) { id.SetString(""); }},
      {"SetUnknown", [](CAuxUUID& id, const CAuxUUID&) { id.SetUnknown(); }},
      {"CreateNew", [](CAuxUUID& id, const CAuxUUID&) { id.CreateNew(); }},
      {"operator=", [](CAuxUUID& id, const CAuxUUID& o) { id = o; }},
      {"operator= unread", [](CAuxUUID& id, const CAuxUUID&) { id = CAuxUUID(kText); }},
      {"Assign", [](CAuxUUID& id, const CAuxUUID& o) { EXPECT_TRUE(id.Assign(o)); }},
      {"Serialize", [](CAuxUUID& id, const CAuxUUID& o) {
         CAuxUUID source(o);
         std::vector<BYTE> bytes = Store(source);
         CMemFile file(bytes.data(), UINT(bytes.size()));
         CArchive ar(&file, CArchive::load);
         id.Serialize(ar);
       }},
  };
  for (const auto& c : changes) {
    for (const char* start : {kText, ""}) {
      CAuxUUID id(start);
      const std::string before = id.GetString();
      EXPECT_EQ(before, start);
      c.change(id, other);
      GUID g;
      ASSERT_TRUE(id.Get(g));
      const CAuxUUID formatted(g);
      EXPECT_STREQ(id.GetString(), formatted.GetString()) << c.what;
      EXPECT_STREQ(id.GetStdString(), formatted.GetStdString()) << c.what;
      char buffer[41];
      EXPECT_TRUE(id.Get(buffer));
      EXPECT_STREQ(buffer, formatted.GetString()) << c.what;
    }
  }
  const CAuxUUID unread(kText);
  const CAuxUUID copy(unread);
  EXPECT_STREQ(copy.GetStdString(), "0123abcd-4567-89ef-fedc-ba9876543210");
  EXPECT_STREQ(unread.GetString(), kText);
  const CAuxUUID copyOfRead(unread);
  EXPECT_STREQ(copyOfRead.GetString(), kText);
}

// Readers of one identifier on several threads at once, each the first to
// ask for its texts (run under a thread sanitizer, this shows that the
// first read is no data race): all get the same pointers and texts.
TEST(AuxUUID, FirstReadsOnSeveralThreadsAtOnce) {
  constexpr int kThreads = 4, kRounds = 300;
  std::vector<CAuxUUID> ids;
  std::vector<std::string> expected;
  for (int i = 0; i < kRounds; ++i) {
    const CAuxUUID made;
    expected.emplace_back(made.GetString());
    ids.emplace_back(CAuxUUID(GUID_NULL));
    ids.back().SetString(made.GetStdString());  // texts not yet written
  }
  std::atomic<int> ready{0};
  std::vector<std::vector<const char*>> got(kThreads);
  std::vector<std::vector<std::string>> texts(kThreads), copies(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      ready.fetch_add(1);
      while (ready.load() < kThreads) std::this_thread::yield();
      for (int i = 0; i < kRounds; ++i) {
        const CAuxUUID& id = ids[std::size_t(i)];
        const CAuxUUID copy(id);  // a copy made while another thread may be writing the texts
        got[t].push_back((t & 1) ? id.GetStdString() : id.GetString());
        texts[t].emplace_back(id.GetString());
        copies[t].emplace_back(copy.GetString());
      }
    });
  }
  for (std::thread& t : threads) t.join();
  for (int t = 0; t < kThreads; ++t) {
    for (int i = 0; i < kRounds; ++i) {
      const CAuxUUID& id = ids[std::size_t(i)];
      EXPECT_EQ(got[t][std::size_t(i)], (t & 1) ? id.GetStdString() : id.GetString());
      EXPECT_EQ(texts[t][std::size_t(i)], expected[std::size_t(i)]);
      EXPECT_EQ(copies[t][std::size_t(i)], expected[std::size_t(i)]);
    }
  }
}

TEST(AuxUUID, ArchiveFormIsTheLittleEndianGuid) {
  CAuxUUID id(kText);
  const std::vector<BYTE> expected = {0xCD, 0xAB, 0x23, 0x01, 0x67, 0x45, 0xEF, 0x89,
                                      0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10};
  std::vector<BYTE> bytes = Store(id);
  EXPECT_EQ(bytes, expected);
  CAuxUUID unknown("");
  EXPECT_EQ(Store(unknown), std::vector<BYTE>(16, 0));

  for (std::size_t size = 0; size <= bytes.size(); ++size) {
    CMemFile file(bytes.data(), UINT(size));
    CArchive ar(&file, CArchive::load);
    CAuxUUID loaded("");
    if (size == bytes.size()) {
      loaded.Serialize(ar);
      EXPECT_EQ(loaded, id);
      EXPECT_STREQ(loaded.GetString(), kText);  // the text follows the load
      continue;
    }
    try {
      loaded.Serialize(ar);
      ADD_FAILURE() << "no exception at size " << size;
    } catch (CArchiveException* e) {
      EXPECT_EQ(e->m_cause, CArchiveException::endOfFile);
      e->Delete();
    }
    ar.Abort();
  }
  EXPECT_TRUE(CAuxUUID::GetThisClass()->IsDerivedFrom(RUNTIME_CLASS(CAuxObject)));
  EXPECT_EQ(CRuntimeClass::FromName("CAuxUUID"), RUNTIME_CLASS(CAuxUUID));
}

}  // namespace
