// Archive loading from any bytes: holders of identifiers, typed identifiers
// and open parameters, point and byte arrays, host objects by their images,
// and plain objects by class. The first byte picks what is loaded, the rest
// is the archive. A load either succeeds or raises a framework exception;
// what loaded stores again to an image that loads and stores back to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <vector>

#include "dbgen/bytes.h"
#include "dbgen/holders.h"
#include "dbgen/id.h"
#include "dbgen/init.h"
#include "dbgen/object.h"
#include "dbgen/open_params.h"
#include "dbgen/points.h"
#include "platform/mfc/carchive.h"
#include "platform/mfc/cexception.h"
#include "platform/mfc/cfile.h"
#include "platform/support/mem_archiver.h"
#include "pyd/typed_ids.h"

namespace PyxFuzz {

std::set<CObject*>& Created();

// A host object with text, numbers, an array and an object of its own.
class FuzzNote : public DbGen::CI_Object {
  DECLARE_SERIAL(FuzzNote)
 public:
  FuzzNote() = default;
  FuzzNote(const FuzzNote& other)
      : DbGen::CI_Object(other), m_text(other.m_text), m_number(other.m_number), m_points(other.m_points) {}
  Aux::CObj* Clone() const override { return new FuzzNote(*this); }
  void Serialize(CArchive& ar) override {
    DbGen::CI_Object::Serialize(ar);
    if (ar.IsStoring()) {
      ar << m_text << m_number;
      m_points.Serialize(ar);
      ar.WriteObject(m_child);
    } else {
      ar >> m_text >> m_number;
      m_points.Serialize(ar);
      // May be a reference to an object read before, this one included, so
      // the note does not own it: every object of an input is deleted once
      // through Created().
      m_child = ar.ReadObject(nullptr);
      Created().insert(m_child);
    }
  }

 private:
  CString m_text;
  DWORD m_number = 0;
  DbGen::CArrFltPoints m_points;
  CObject* m_child = nullptr;
};
IMPLEMENT_SERIAL(FuzzNote, DbGen::CI_Object, 1)

// Every object that the current input created outside a holder or array.
std::set<CObject*>& Created() {
  static std::set<CObject*> created;
  return created;
}

}  // namespace PyxFuzz

namespace {

using PyxFuzz::Created;
using Bytes = std::vector<BYTE>;


void DeleteCreated() {
  for (CObject* object : Created()) delete object;
  Created().clear();
}

// Runs `load` on an archive over `bytes`; false when it raised a framework
// exception (which is released).
template <class Load>
bool Loads(const Bytes& bytes, Load load) {
  Bytes copy = bytes;
  CMemFile file(copy.empty() ? nullptr : copy.data(), UINT(copy.size()));
  try {
    CArchive ar(&file, CArchive::load);
    ar.m_strFileName = "fuzz.arc";
    load(ar);
    ar.Close();
    return true;
  } catch (CException* e) {
    e->Delete();
    return false;
  }
}

template <class Store>
Bytes Stored(Store store) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    store(ar);
    ar.Close();
  }
  Bytes out(size_t(file.GetLength()));
  file.SeekToBegin();
  if (!out.empty()) file.Read(out.data(), UINT(out.size()));
  return out;
}

// What loaded stores to an image that must load again and store to itself.
template <class T>
void RoundTrip(T& loaded, void (*transfer)(CArchive&, T&)) {
  const Bytes image = Stored([&](CArchive& ar) { transfer(ar, loaded); });
  T again;
  if (!Loads(image, [&](CArchive& ar) { transfer(ar, again); })) std::abort();
  if (Stored([&](CArchive& ar) { transfer(ar, again); }) != image) std::abort();
}

template <class T, int N>
struct Holders {
  CPOH<T> h[N];
};
template <class T, int N>
void TransferHolders(CArchive& ar, Holders<T, N>& holders) {
  SerializeElements(ar, holders.h, N);
}
template <class A>
void TransferArray(CArchive& ar, A& array) {
  array.Serialize(ar);
}

template <class T, int N>
void LoadHolders(const Bytes& bytes) {
  Holders<T, N> holders;
  if (Loads(bytes, [&](CArchive& ar) { TransferHolders(ar, holders); }))
    RoundTrip<Holders<T, N>>(holders, TransferHolders<T, N>);
}

template <class A>
void LoadArray(const Bytes& bytes) {
  A array;
  if (Loads(bytes, [&](CArchive& ar) { array.Serialize(ar); })) RoundTrip<A>(array, TransferArray<A>);
}

// Objects read one after another by class, as a host reads its own files;
// an object may come back again as a reference, and is deleted once.
void LoadObjects(const Bytes& bytes) {
  Loads(bytes, [&](CArchive& ar) {
    for (int i = 0; i < 8; ++i) {
      CObject* object = nullptr;
      switch (i % 4) {
        case 0: object = ar.ReadObject(nullptr); break;
        case 1: {
          DbGen::CID* id = nullptr;
          DbGen::operator>>(ar, id);
          object = id;
          break;
        }
        case 2: {
          Pyd::CIID_SubStep* id = nullptr;
          Pyd::operator>>(ar, id);
          object = id;
          break;
        }
        case 3: {
          DbGen::CI_DbOpenParams* params = nullptr;
          LoadFromArchive(params, ar);
          object = params;
          break;
        }
      }
      Created().insert(object);
    }
  });
}

// A host object from its image, as the side tables keep it.
void LoadImage(const Bytes& bytes) {
  Aux::CMemArchiver image;
  image.SetSize(int(bytes.size()), false);
  if (!bytes.empty()) std::copy(bytes.begin(), bytes.end(), image.GetData());
  CObject* object = nullptr;
  try {
    const bool read = image.ReadObject(object);
    Created().insert(object);
    if (read && object != nullptr) {
      Aux::CMemArchiver again;
      again.WriteObject(object);
      CObject* copy = nullptr;
      const bool readAgain = again.ReadObject(copy);
      Created().insert(copy);
      if (!readAgain || copy == nullptr) std::abort();
      Aux::CMemArchiver third;
      third.WriteObject(copy);
      if (third != again) std::abort();
    }
  } catch (CException* e) {
    e->Delete();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  DbGen::Init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const Bytes bytes(data + 1, data + size);
  switch (data[0] % 10) {
    case 0: LoadHolders<DbGen::CID, 3>(bytes); break;
    case 1: LoadHolders<DbGen::CI_DbOpenParams, 2>(bytes); break;
    case 2: LoadHolders<DbGen::CIID_Database, 2>(bytes); break;
    case 3: LoadHolders<Pyd::CIID_SubStep, 2>(bytes); break;
    case 4: LoadHolders<Pyd::CIID_Layer, 2>(bytes); break;
    case 5: LoadArray<DbGen::CArrFltPoints>(bytes); break;
    case 6: LoadArray<DbGen::CArrDblPoints>(bytes); break;
    case 7: LoadArray<DbGen::CArrBytes>(bytes); break;
    case 8: LoadImage(bytes); break;
    case 9: LoadObjects(bytes); break;
  }
  Created().erase(nullptr);
  DeleteCreated();
  return 0;
}
