#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "common/temp_dir.h"
#include "platform/mfc/afx.h"
#include "test_classes.h"

using Bytes = std::vector<BYTE>;

// A node of an object tree, for the damaged-archive tests: it owns its
// children, refers to one other node without owning it, and carries a
// string and an array. Every node is tracked, so that a test can free
// whatever a damaged archive left behind.
class CTestNode : public CObject {
  DECLARE_SERIAL(CTestNode)
 public:
  static std::set<CTestNode*>& Live() {
    static std::set<CTestNode*> live;
    return live;
  }
  // Frees every node that is left, owners first.
  static void FreeAll() {
    while (!Live().empty()) {
      for (CTestNode* n : Live()) {
        if (!n->m_pParent) {
          delete n;
          break;
        }
      }
    }
  }

  CTestNode() { Live().insert(this); }
  ~CTestNode() override {
    for (CTestNode* c : m_children) delete c;
    Live().erase(this);
  }
  void Add(CTestNode* child) {
    child->m_pParent = this;
    m_children.push_back(child);
  }

  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << m_strName << m_nValue;
      m_words.Serialize(ar);
      ar.WriteCount(DWORD(m_children.size()));
      for (CTestNode* c : m_children) ar << c;
      ar << m_pRef;
      return;
    }
    m_bLoading = true;
    ar >> m_strName >> m_nValue;
    m_words.Serialize(ar);
    const DWORD n = ar.ReadCount();
    ar.CheckRemaining(n);
    for (DWORD i = 0; i < n; ++i) Adopt(ar.ReadObject(RUNTIME_CLASS(CTestNode)));
    m_pRef = static_cast<CTestNode*>(ar.ReadObject(RUNTIME_CLASS(CTestNode)));
    m_bLoading = false;
  }

  CString m_strName;
  int m_nValue = 0;
  CArray<WORD, WORD> m_words;
  std::vector<CTestNode*> m_children;
  CTestNode* m_pParent = nullptr;
  CTestNode* m_pRef = nullptr;  // not owned
  bool m_bLoading = false;

 private:
  // A damaged archive may name any node as a child: take only a complete
  // node that has no owner and is not one of ours.
  void Adopt(CObject* object) {
    CTestNode* c = static_cast<CTestNode*>(object);
    if (!c || c->m_bLoading || c->m_pParent) return;
    for (CTestNode* a = this; a; a = a->m_pParent)
      if (a == c) return;
    Add(c);
  }
};
IMPLEMENT_SERIAL(CTestNode, CObject, 1)

namespace {

Bytes Store(const std::function<void(CArchive&)>& write) {
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  write(ar);
  ar.Close();
  Bytes out(std::size_t(file.GetLength()));
  file.SeekToBegin();
  file.Read(out.data(), UINT(out.size()));
  return out;
}

void Load(const Bytes& bytes, const std::function<void(CArchive&)>& read) {
  // Exactly the bytes, in a block of their size: reading past them is an
  // error under the sanitizers.
  std::unique_ptr<BYTE[]> exact(new BYTE[bytes.size()]);
  std::copy(bytes.begin(), bytes.end(), exact.get());
  CMemFile file(exact.get(), UINT(bytes.size()));
  CArchive ar(&file, CArchive::load);
  read(ar);
}

// The cause of the CArchiveException that `read` raises on `bytes`; -1
// without one.
int LoadCause(const Bytes& bytes, const std::function<void(CArchive&)>& read) {
  try {
    Load(bytes, read);
  } catch (CArchiveException* e) {
    const int cause = e->m_cause;
    e->Delete();
    return cause;
  }
  return -1;
}

Bytes Hex(const std::string& text) {
  Bytes out;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == ' ') {
      ++i;
    } else if (text[i] == '\'') {  // 'literal text'
      const std::size_t end = text.find('\'', i + 1);
      out.insert(out.end(), text.begin() + long(i) + 1, text.begin() + long(end));
      i = end + 1;
    } else {
      out.push_back(BYTE(std::stoi(text.substr(i, 2), nullptr, 16)));
      i += 2;
    }
  }
  return out;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST(CArchive, ValuesAreLittleEndianAndSized) {
  const Bytes bytes = Store([](CArchive& ar) {
    ar << BYTE(0x12) << WORD(0x1234) << SHORT(-2) << int(-1) << unsigned(0x01020304) << LONG(0x7F000001)
       << DWORD(0xA0B0C0D0) << 1.0f << 1.0 << true << 'c' << (long long)(-2);
  });
  EXPECT_EQ(bytes, Hex("12 3412 FEFF FFFFFFFF 04030201 0100007F D0C0B0A0 0000803F 000000000000F03F 01 63 "
                       "FEFFFFFFFFFFFFFF"));
  Load(bytes, [](CArchive& ar) {
    BYTE b;
    WORD w;
    SHORT s;
    int i;
    unsigned u;
    LONG l;
    DWORD d;
    float f;
    double x;
    bool t;
    char c;
    long long ll;
    ar >> b >> w >> s >> i >> u >> l >> d >> f >> x >> t >> c >> ll;
    EXPECT_EQ(b, 0x12);
    EXPECT_EQ(w, 0x1234);
    EXPECT_EQ(s, -2);
    EXPECT_EQ(i, -1);
    EXPECT_EQ(u, 0x01020304u);
    EXPECT_EQ(l, 0x7F000001);
    EXPECT_EQ(d, 0xA0B0C0D0u);
    EXPECT_EQ(f, 1.0f);
    EXPECT_EQ(x, 1.0);
    EXPECT_TRUE(t);
    EXPECT_EQ(c, 'c');
    EXPECT_EQ(ll, -2);
  });
}

TEST(CArchive, CountForms) {
  const struct {
    DWORD count;
    const char* bytes;
  } cases[] = {
      {0, "0000"}, {0xFFFE, "FEFF"}, {0xFFFF, "FFFF FFFF0000"}, {0x12345, "FFFF 45230100"},
  };
  for (const auto& c : cases) {
    const Bytes bytes = Store([&](CArchive& ar) { ar.WriteCount(c.count); });
    EXPECT_EQ(bytes, Hex(c.bytes)) << c.count;
    Load(bytes, [&](CArchive& ar) { EXPECT_EQ(ar.ReadCount(), c.count); });
  }
}

TEST(CArchive, StringLengthForms) {
  const struct {
    int length;
    const char* prefix;
  } cases[] = {
      {0, "00"},
      {254, "FE"},
      {255, "FF FF00"},
      {65533, "FF FDFF"},
      {65534, "FF FFFF FEFF0000"},
      {70000, "FF FFFF 70110100"},
  };
  for (const auto& c : cases) {
    std::string text(std::size_t(c.length), 'x');
    for (std::size_t i = 0; i < text.size(); ++i) text[i] = char('a' + i % 26);
    const Bytes bytes = Store([&](CArchive& ar) { ar << CString(text.c_str()); });
    const Bytes prefix = Hex(c.prefix);
    ASSERT_EQ(bytes.size(), prefix.size() + text.size()) << c.length;
    EXPECT_TRUE(std::equal(prefix.begin(), prefix.end(), bytes.begin())) << c.length;
    EXPECT_EQ(std::string(bytes.begin() + long(prefix.size()), bytes.end()), text);
    Load(bytes, [&](CArchive& ar) {
      CString back;
      ar >> back;
      EXPECT_EQ(back.str(), text) << c.length;
    });
  }
}

TEST(CArchive, WideStringsReadAsEightBitText) {
  // The wide marker, then 3 UTF-16 units: "ab" and e acute.
  Load(Hex("FF FEFF 03 6100 6200 E900 07"), [](CArchive& ar) {
    CString s;
    BYTE after;
    ar >> s >> after;
    EXPECT_STREQ(s, "ab\xE9");
    EXPECT_EQ(after, 7);
  });
  EXPECT_EQ(LoadCause(Hex("FF FEFF FF FEFF 00"),
                      [](CArchive& ar) {
                        CString s;
                        ar >> s;
                      }),
            CArchiveException::badIndex);
}

TEST(CArchive, ObjectTagsNewClassClassReferenceObjectReferenceAndNull) {
  CTestShape a, b;
  a.m_strName = "a";
  a.m_nSides = 3;
  b.m_strName = "b";
  b.m_nSides = 4;
  CTestCircle c;
  c.m_strName = "c";
  c.m_dRadius = 2.0;
  const Bytes bytes = Store([&](CArchive& ar) {
    ar << &a;
    ar.WriteObject(&b);
    ar << &a;
    ar.WriteObject(nullptr);
    ar << &c << &c;
  });
  EXPECT_EQ(bytes, Hex("FFFF 0100 0A00 'CTestShape' 01 'a' 03000000 "
                       "0180 01 'b' 04000000 "
                       "0200 "
                       "0000 "
                       "FFFF 0100 0B00 'CTestCircle' 01 'c' 00000000 0000000000000040 "
                       "0500"));
  Load(bytes, [](CArchive& ar) {
    CObject *a1, *b1, *a2, *n, *c1, *c2;
    ar >> a1 >> b1 >> a2 >> n >> c1;
    c2 = ar.ReadObject(RUNTIME_CLASS(CTestShape));
    std::unique_ptr<CObject> own[] = {std::unique_ptr<CObject>(a1), std::unique_ptr<CObject>(b1),
                                      std::unique_ptr<CObject>(c1)};
    ASSERT_TRUE(a1 && b1 && c1);
    EXPECT_EQ(a2, a1);
    EXPECT_EQ(n, nullptr);
    EXPECT_EQ(c2, c1);
    EXPECT_EQ(static_cast<CTestShape*>(b1)->m_nSides, 4);
    ASSERT_TRUE(c1->IsKindOf(RUNTIME_CLASS(CTestCircle)));
    EXPECT_EQ(static_cast<CTestCircle*>(c1)->m_dRadius, 2.0);
    EXPECT_STREQ(static_cast<CTestCircle*>(c1)->m_strName, "c");
  });
}

TEST(CArchive, IndexesBeyond0x7FFFUseTheBigTag) {
  // Class CTestShape takes index 1 and its objects 2..0x8000; then class
  // CTestCircle is 0x8001 and its first object 0x8002.
  std::vector<std::unique_ptr<CTestShape>> shapes;
  for (int i = 0; i < 0x7FFF; ++i) shapes.push_back(std::make_unique<CTestShape>());
  CTestCircle first, second;
  first.m_nSides = 11;
  second.m_nSides = 22;
  const Bytes bytes = Store([&](CArchive& ar) {
    for (auto& s : shapes) ar << s.get();
    ar << &first << &second << &first << shapes.back().get() << shapes[0x7FFC].get() << shapes[0x7FFD].get();
  });
  const Bytes tail = Concat({Hex("FFFF 0100 0B00 'CTestCircle' 00 0B000000 0000000000000000"),
                             Hex("FF7F 01800080 00 16000000 0000000000000000"), Hex("FF7F 02800000"),
                             Hex("FF7F 00800000"), Hex("FE7F"), Hex("FF7F FF7F0000")});
  ASSERT_GT(bytes.size(), tail.size());
  EXPECT_EQ(Bytes(bytes.end() - long(tail.size()), bytes.end()), tail);

  Load(bytes, [&](CArchive& ar) {
    std::vector<std::unique_ptr<CObject>> loaded;
    for (int i = 0; i < 0x7FFF; ++i) loaded.emplace_back(ar.ReadObject(RUNTIME_CLASS(CTestShape)));
    CObject* f = ar.ReadObject(nullptr);
    CObject* s = ar.ReadObject(nullptr);
    loaded.emplace_back(f);
    loaded.emplace_back(s);
    EXPECT_EQ(ar.ReadObject(nullptr), f);
    EXPECT_EQ(ar.ReadObject(nullptr), loaded[0x7FFE].get());
    EXPECT_EQ(ar.ReadObject(nullptr), loaded[0x7FFC].get());
    EXPECT_EQ(ar.ReadObject(nullptr), loaded[0x7FFD].get());
    EXPECT_EQ(static_cast<CTestCircle*>(s)->m_nSides, 22);
  });
}

TEST(CArchive, RefusesUnknownWrongAndDamagedClasses) {
  auto readShape = [](CArchive& ar) { delete ar.ReadObject(RUNTIME_CLASS(CTestShape)); };
  auto readCircle = [](CArchive& ar) { delete ar.ReadObject(RUNTIME_CLASS(CTestCircle)); };
  auto readAny = [](CArchive& ar) { delete ar.ReadObject(nullptr); };
  const Bytes shape = Hex("FFFF 0100 0A00 'CTestShape' 00 00000000");
  const std::string longName(70, 'N');
  const struct {
    const char* what;
    Bytes bytes;
    std::function<void(CArchive&)> read;
    int cause;
  } cases[] = {
      {"a class nobody registered", Hex("FFFF 0100 0500 'CNope' 00"), readAny, CArchiveException::badClass},
      {"a class only declared dynamic", Hex("FFFF FFFF 1000 'CTestDynamicOnly'"), readAny,
       CArchiveException::badClass},
      {"a base class where a derived one is asked for", shape, readCircle, CArchiveException::badClass},
      {"a class name too long for any class", Concat({Hex("FFFF 0100 4600"), Bytes(longName.begin(), longName.end())}),
       readAny, CArchiveException::badClass},
      {"a class name with a NUL inside", Hex("FFFF 0100 0B00 'CTestShape' 00"), readAny,
       CArchiveException::badClass},
      {"a schema the class does not read", Hex("FFFF 0200 0A00 'CTestShape' 00 00000000"), readShape,
       CArchiveException::badSchema},
      {"a reference to an object not yet read", Hex("0500"), readAny, CArchiveException::badIndex},
      {"a class tag naming no class", Hex("0580"), readAny, CArchiveException::badIndex},
      {"a class tag with index 0", Hex("0080"), readAny, CArchiveException::badIndex},
      {"a big class tag beyond the table", Hex("FF7F 00000180"), readAny, CArchiveException::badIndex},
      {"an object reference that names a class", Concat({shape, Hex("0100")}),
       [](CArchive& ar) {
         delete ar.ReadObject(nullptr);
         delete ar.ReadObject(nullptr);
       },
       CArchiveException::badIndex},
      {"a class tag that names an object", Concat({shape, Hex("0280")}),
       [](CArchive& ar) {
         std::unique_ptr<CObject> first(ar.ReadObject(nullptr));
         delete ar.ReadObject(nullptr);
       },
       CArchiveException::badIndex},
      {"an earlier object of the wrong class", Concat({shape, Hex("0200")}),
       [](CArchive& ar) {
         std::unique_ptr<CObject> first(ar.ReadObject(nullptr));
         delete ar.ReadObject(RUNTIME_CLASS(CTestCircle));
       },
       CArchiveException::badClass},
      {"an object where ReadClass wants a class", Hex("0000"), [](CArchive& ar) { ar.ReadClass(); },
       CArchiveException::badIndex},
      {"a string longer than the archive", Hex("FF FFFF FFFFFFFF 'abc'"),
       [](CArchive& ar) {
         CString s;
         ar >> s;
       },
       CArchiveException::endOfFile},
      {"an array count larger than the archive", Hex("FFFF FFFFFF7F 0000"),
       [](CArchive& ar) {
         CArray<double, double> a;
         a.Serialize(ar);
       },
       CArchiveException::endOfFile},
      {"an array count beyond int", Hex("FFFF FFFFFFFF"),
       [](CArchive& ar) {
         CArray<BYTE, BYTE> a;
         a.Serialize(ar);
       },
       CArchiveException::badIndex},
      {"raw elements that end early", Hex("0300 0000 0000"),
       [](CArchive& ar) {
         CArray<WORD, WORD> a;
         a.Serialize(ar);
       },
       CArchiveException::endOfFile},
  };
  for (const auto& c : cases) EXPECT_EQ(LoadCause(c.bytes, c.read), c.cause) << c.what;
}

TEST(CArchive, VersionableClassesReadAnySchema) {
  const Bytes bytes = Hex("FFFF 0100 0E00 'CTestVersioned' 0180");
  Load(bytes, [](CArchive& ar) {
    std::unique_ptr<CObject> first(ar.ReadObject(RUNTIME_CLASS(CTestVersioned)));
    std::unique_ptr<CObject> second(ar.ReadObject(RUNTIME_CLASS(CTestVersioned)));
    EXPECT_EQ(static_cast<CTestVersioned*>(first.get())->m_nLoadedSchema, 1u);
    EXPECT_EQ(static_cast<CTestVersioned*>(second.get())->m_nLoadedSchema, 1u);
  });
  CTestVersioned v;
  EXPECT_EQ(Store([&](CArchive& ar) { ar << &v; }), Hex("FFFF 0300 0E00 'CTestVersioned'"));
}

TEST(CArchive, DirectionAndNonSerializableClasses) {
  CMemFile file;
  CArchive store(&file, CArchive::store);
  int cause = -1;
  try {
    BYTE b;
    store >> b;
  } catch (CArchiveException* e) {
    cause = e->m_cause;
    e->Delete();
  }
  EXPECT_EQ(cause, CArchiveException::writeOnly);
  bool notSupported = false;
  CTestDynamicOnly dyn;
  try {
    store << &dyn;
  } catch (CNotSupportedException* e) {
    notSupported = true;
    e->Delete();
  }
  EXPECT_TRUE(notSupported);
  store.Abort();

  EXPECT_EQ(LoadCause(Hex("00"), [](CArchive& ar) { ar << BYTE(1); }), CArchiveException::readOnly);
}

// A tree of nodes with references across it and arrays, the material of the
// damaged-archive tests.
Bytes NodeTreeArchive() {
  auto* root = new CTestNode;
  root->m_strName = "root";
  for (int i = 0; i < 3; ++i) {
    auto* child = new CTestNode;
    child->m_strName.Format("child %d with a longer name", i);
    child->m_nValue = i;
    for (int w = 0; w < 5 + i; ++w) child->m_words.Add(WORD(w * 1000));
    root->Add(child);
    auto* grandchild = new CTestNode;
    grandchild->m_pRef = root;
    child->Add(grandchild);
  }
  root->m_children[2]->m_pRef = root->m_children[0];
  CTestShape shape;
  const Bytes bytes = Store([&](CArchive& ar) { ar << root << &shape; });
  CTestNode::FreeAll();
  return bytes;
}

// Reads one node tree as a host would; false when the archive was refused.
bool ReadNodeTree(const Bytes& bytes) {
  bool ok = true;
  try {
    Load(bytes, [](CArchive& ar) {
      ar.ReadObject(RUNTIME_CLASS(CTestNode));
      delete ar.ReadObject(RUNTIME_CLASS(CTestShape));
    });
  } catch (CArchiveException* e) {
    e->Delete();
    ok = false;
  } catch (CMemoryException* e) {
    e->Delete();
    ok = false;
  }
  CTestNode::FreeAll();
  return ok;
}

TEST(CArchive, TruncatedArchivesFailAtEveryLength) {
  const Bytes full = NodeTreeArchive();
  ASSERT_TRUE(ReadNodeTree(full));
  for (std::size_t n = 0; n < full.size(); ++n) {
    const Bytes cut(full.begin(), full.begin() + long(n));
    int cause = LoadCause(cut, [](CArchive& ar) {
      ar.ReadObject(RUNTIME_CLASS(CTestNode));
      delete ar.ReadObject(RUNTIME_CLASS(CTestShape));
    });
    CTestNode::FreeAll();
    EXPECT_EQ(cause, CArchiveException::endOfFile) << "cut at " << n;
  }
}

TEST(CArchive, DamagedArchivesNeverCrash) {
  // Random changes to a valid archive and random bytes: every read either
  // succeeds or raises a framework exception; the sanitizer run checks that
  // no byte outside the data is touched and nothing leaks.
  const Bytes full = NodeTreeArchive();
  std::mt19937 random(20240229);
  int refused = 0;
  for (int round = 0; round < 3000; ++round) {
    Bytes bytes = full;
    const int edits = 1 + int(random() % 4);
    for (int e = 0; e < edits; ++e) {
      const std::size_t at = random() % bytes.size();
      switch (random() % 4) {
        case 0: bytes[at] = BYTE(random()); break;
        case 1: bytes[at] = 0xFF; break;
        case 2: bytes.erase(bytes.begin() + long(at)); break;
        default: bytes.resize(at + 1); break;
      }
      if (bytes.empty()) bytes.push_back(0);
    }
    if (!ReadNodeTree(bytes)) ++refused;
  }
  for (int round = 0; round < 500; ++round) {
    Bytes bytes(1 + random() % 64);
    for (BYTE& b : bytes) b = BYTE(random());
    if (random() % 2) bytes[0] = 0xFF, bytes[1 % bytes.size()] = 0xFF;
    ReadNodeTree(bytes);
  }
  EXPECT_GT(refused, 0);
  EXPECT_TRUE(CTestNode::Live().empty());
}

// A file of the same bytes that does not lie in memory and delivers at most
// a few bytes per read, as a pipe may: the archive fills its own buffer.
class CTrickleFile : public CMemFile {
 public:
  CTrickleFile(BYTE* buffer, UINT size) : CMemFile(buffer, size) {}
  bool ReadInPlace(const BYTE**, SIZE_T*) override { return false; }
  UINT Read(void* buffer, UINT count) override { return CMemFile::Read(buffer, count < 7 ? count : 7); }
};

// Archives read from memory where the bytes lie, and from a file through
// the archive's buffer, give the same values, the same failures, and leave
// the file at the same place.
TEST(CArchive, InPlaceAndBufferedLoadingAgree) {
  const std::string longText(300, 'L');
  const Bytes archive = Store([&](CArchive& ar) {
    ar << BYTE(7) << WORD(0x1234) << 1.5 << CString("short") << CString(longText.c_str());
    ar.Write("0123456789ABCDEFGHIJ", 20);
    ar.WriteString("line one\r\nline two\n");
  });
  const Bytes tail = Concat({archive, Hex("'TAIL'")});
  struct Result {
    std::string values;
    int cause = -1;
    ULONGLONG position = 0;  // of the file after Close
  };
  // Reads as far as the bytes go; bufSize 128 makes the buffered archive
  // refill in the middle of values, strings and raw reads.
  const auto readAll = [&](CFile& file, Result& r) {
    CArchive ar(&file, CArchive::load, 128);
    try {
      BYTE b = 0;
      WORD w = 0;
      double d = 0;
      CString s1, s2, line;
      ar >> b >> w >> d >> s1 >> s2;
      r.values = std::to_string(b) + "," + std::to_string(w) + "," + std::to_string(d) + "," + s1.GetString() +
                 "," + std::to_string(s2.GetLength());
      char raw[21] = {};
      r.values += "," + std::to_string(ar.Read(raw, 20)) + raw;
      while (ar.ReadString(line)) r.values += "|" + std::string(line.GetString());
      ar.Close();
      r.position = file.GetPosition();
    } catch (CArchiveException* e) {
      r.cause = e->m_cause;
      e->Delete();
      ar.Abort();
    }
  };
  const auto readSome = [&](CFile& file, Result& r) {
    CArchive ar(&file, CArchive::load, 128);
    BYTE b = 0;
    WORD w = 0;
    ar >> b >> w;
    ar.Close();  // the rest is left for whoever reads the file next
    r.position = file.GetPosition();
    EXPECT_EQ(r.position, 3u);
    CArchive next(&file, CArchive::load, 128);
    double d = 0;
    next >> d;
    r.values = std::to_string(d);
  };
  const struct {
    const char* name;
    Bytes bytes;
    std::function<void(CFile&, Result&)> read;
    int cause;
    const char* values;  // what the values end with
  } cases[] = {
      {"everything", archive, readAll, -1, ",20" "0123456789ABCDEFGHIJ|line one|line two"},
      {"bytes after the archive", tail, readAll, -1, "|line one|line two|TAIL"},
      {"cut in the double", Bytes(archive.begin(), archive.begin() + 6), readAll, CArchiveException::endOfFile, ""},
      {"cut in the long string", Bytes(archive.begin(), archive.begin() + 100), readAll, CArchiveException::endOfFile, ""},
      {"cut in the raw bytes", Bytes(archive.begin(), archive.end() - 30), readAll, -1, ",9" "012345678"},
      {"closed halfway, read on", archive, readSome, -1, "1.500000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Result inPlace, buffered;
    {
      std::unique_ptr<BYTE[]> exact(new BYTE[c.bytes.size()]);
      std::copy(c.bytes.begin(), c.bytes.end(), exact.get());
      CMemFile memory(exact.get(), UINT(c.bytes.size()));
      c.read(memory, inPlace);
    }
    {
      std::unique_ptr<BYTE[]> exact(new BYTE[c.bytes.size()]);
      std::copy(c.bytes.begin(), c.bytes.end(), exact.get());
      CTrickleFile trickle(exact.get(), UINT(c.bytes.size()));
      c.read(trickle, buffered);
    }
    EXPECT_EQ(inPlace.cause, c.cause);
    const std::string end = c.values;
    EXPECT_EQ(inPlace.values.substr(inPlace.values.size() - std::min(end.size(), inPlace.values.size())), end)
        << inPlace.values;
    EXPECT_EQ(inPlace.values, buffered.values);
    EXPECT_EQ(inPlace.cause, buffered.cause);
    EXPECT_EQ(inPlace.position, buffered.position);
  }
}

TEST(CArchive, TextLinesAndDiskFiles) {
  const PyxTest::TempDir dir;
  const std::string file_path = dir.File("archive.bin");
  const char* const path = file_path.c_str();
  {
    CFile file(path, CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&file, CArchive::store, 128);
    EXPECT_STREQ(ar.m_strFileName, path);
    ar.WriteString("first line\r\n");
    ar.WriteString("second\n");
    ar.WriteString("last");
    ar.Close();
    file.Write("TAIL", 4);
  }
  {
    CFile file(path, CFile::modeRead);
    CArchive ar(&file, CArchive::load, 128);
    CString line;
    ASSERT_TRUE(ar.ReadString(line));
    EXPECT_STREQ(line, "first line");
    char buf[32];
    ASSERT_NE(ar.ReadString(buf, sizeof(buf)), nullptr);
    EXPECT_STREQ(buf, "second");
    ASSERT_TRUE(ar.ReadString(line));
    EXPECT_STREQ(line, "lastTAIL");
    EXPECT_FALSE(ar.ReadString(line));
  }
  {
    // Closing a loading archive leaves the file right after what it read,
    // although its buffer read ahead.
    CFile file(path, CFile::modeRead);
    CArchive ar(&file, CArchive::load, 128);
    char head[6] = {};
    EXPECT_EQ(ar.Read(head, 5), 5u);
    EXPECT_STREQ(head, "first");
    ar.Close();
    EXPECT_EQ(file.GetPosition(), 5u);
  }
  {
    // An archive on a file names it in its exceptions.
    CFile file(path, CFile::modeRead);
    CArchive ar(&file, CArchive::load);
    CString name;
    try {
      for (;;) ar >> name;
    } catch (CArchiveException* e) {
      EXPECT_EQ(e->m_cause, CArchiveException::endOfFile);
      EXPECT_STREQ(e->m_strFileName, path);
      char message[256];
      EXPECT_TRUE(e->GetErrorMessage(message, sizeof(message)));
      EXPECT_NE(std::string(message).find(path), std::string::npos) << message;
      e->Delete();
    }
  }
}

}  // namespace
