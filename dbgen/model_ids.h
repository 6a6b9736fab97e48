// The typed identifiers of a model, declared in the model's namespace by
// DBGEN_DECLARE_TYPED_IDS() and defined in one source file of the library by
// DBGEN_IMPLEMENT_TYPED_IDS(prefix), where `prefix` goes before each class
// name in its runtime class ("" or "Hxd::"), so that an identifier of one
// model in an archive is never taken for one of the other.
//
// A typed identifier names a record by its own identifier (CIID_Mment,
// CIID_Sample, CIID_Shot, CIID_Material, CIID_MatData, CIID_MetaMm) or by its
// position under its parent: a temperature step as the n-th step of a
// measurement (CIID_TempStep), a sub-step as the n-th sub-step of such a step
// (CIID_SubStep), a layer as the n-th layer of a sample (CIID_Layer). An
// indexed identifier is unknown when its identifier is unknown or any of its
// indexes is negative; a default one has every index -1.
//
// All are serializable, schema 0, and are entered in the library's class
// list when it is loaded. Archive form: that of DbGen::CID, then each index
// (temperature step, then sub-step) as a 4-byte signed little-endian
// integer. operator>>(CArchive&, T*&) reads one object of the class or of a
// class derived from it, with the library's module state current (an
// unknown or unrelated class raises CArchiveException badClass); the caller
// owns the object, NULL for the null object.
//
// Hash (DBGEN_DECLARE_TYPED_ID_FUNCTIONS(ns), global namespace): a plain
// identifier hashes as its DbGen::CID; an indexed one as HashKey(base part)
// * 33 + index, in unsigned 32-bit arithmetic with wrap-around (the index
// taken as its 32-bit pattern), nested for CIID_SubStep; both overloads give
// the same value. The holder functions of dbgen/holders.h come with it.
#pragma once

#include <cstring>

#include "dbgen/export.h"
#include "dbgen/holders.h"
#include "dbgen/id.h"
#include "platform/mfc/carchive.h"
#include "platform/support/aux_uuid.h"
#include "platform/win/types.h"

#define DBGEN_DECLARE_PLAIN_IID(name)               \
  class PYXDB_EXPORT name : public DbGen::CID {   \
    DECLARE_DYNCREATE(name)                       \
                                                  \
   public:                                        \
    name(); /* unknown */                         \
    name(const CAuxUUID& id);                     \
    name(const name& other);                      \
    name& operator=(const name& other);           \
    ~name() override;                             \
  };

#define DBGEN_DECLARE_TYPED_IDS()                                                  \
class PYXDB_EXPORT CIID_Mment : public DbGen::CID {                                \
  DECLARE_DYNCREATE(CIID_Mment)                                                    \
                                                                                   \
 public:                                                                           \
  CIID_Mment(); /* unknown */                                                      \
  CIID_Mment(const CAuxUUID& id);                                                  \
  CIID_Mment(const CIID_Mment& other);                                             \
  CIID_Mment& operator=(const CIID_Mment& other);                                  \
  ~CIID_Mment() override;                                                          \
                                                                                   \
  /* Byte-wise order of the text forms. */                                         \
  bool operator<(const CIID_Mment& other) const;                                   \
  bool operator>(const CIID_Mment& other) const;                                   \
};                                                                                 \
                                                                                   \
class PYXDB_EXPORT CIID_TempStep : public CIID_Mment {                             \
  DECLARE_DYNCREATE(CIID_TempStep)                                                 \
                                                                                   \
 public:                                                                           \
  CIID_TempStep(); /* unknown, index -1 */                                         \
  CIID_TempStep(const CIID_Mment& mment, int tempStepIndex);                       \
  CIID_TempStep(const CIID_TempStep& other);                                       \
  CIID_TempStep& operator=(const CIID_TempStep& other);                            \
  ~CIID_TempStep() override;                                                       \
                                                                                   \
  bool IsUnknown() const;                                                          \
  void SetUnknown();                                                               \
  bool operator==(const CIID_TempStep& other) const;                               \
  bool operator!=(const CIID_TempStep& other) const { return !(*this == other); }  \
                                                                                   \
  void Serialize(CArchive& ar) override;                                           \
                                                                                   \
  /* The step's index under its measurement. */                                    \
  int m_nTempStepIndex;                                                            \
};                                                                                 \
                                                                                   \
class PYXDB_EXPORT CIID_SubStep : public CIID_TempStep {                           \
  DECLARE_DYNCREATE(CIID_SubStep)                                                  \
                                                                                   \
 public:                                                                           \
  CIID_SubStep(); /* unknown, both indexes -1 */                                   \
  CIID_SubStep(const CIID_TempStep& tempStep, int subStepIndex);                   \
  CIID_SubStep(const CIID_Mment& mment, int tempStepIndex, int subStepIndex);      \
  CIID_SubStep(const CIID_SubStep& other);                                         \
  CIID_SubStep& operator=(const CIID_SubStep& other);                              \
  ~CIID_SubStep() override;                                                        \
                                                                                   \
  bool IsUnknown() const;                                                          \
  void SetUnknown();                                                               \
  bool operator==(const CIID_SubStep& other) const;                                \
  bool operator!=(const CIID_SubStep& other) const { return !(*this == other); }   \
                                                                                   \
  void Serialize(CArchive& ar) override;                                           \
                                                                                   \
  /* The sub-step's index under its temperature step. */                           \
  int m_nSubStepIndex;                                                             \
};                                                                                 \
                                                                                   \
class PYXDB_EXPORT CIID_Sample : public DbGen::CID {                               \
  DECLARE_DYNCREATE(CIID_Sample)                                                   \
                                                                                   \
 public:                                                                           \
  CIID_Sample(); /* unknown */                                                     \
  CIID_Sample(const CAuxUUID& id);                                                 \
  CIID_Sample(const CIID_Sample& other);                                           \
  CIID_Sample& operator=(const CIID_Sample& other);                                \
  ~CIID_Sample() override;                                                         \
};                                                                                 \
                                                                                   \
class PYXDB_EXPORT CIID_Layer : public CIID_Sample {                               \
  DECLARE_DYNCREATE(CIID_Layer)                                                    \
                                                                                   \
 public:                                                                           \
  CIID_Layer(); /* unknown, index -1 */                                            \
  CIID_Layer(const CIID_Sample& sample, int layerIndex);                           \
  CIID_Layer(const CIID_Layer& other);                                             \
  CIID_Layer& operator=(const CIID_Layer& other);                                  \
  ~CIID_Layer() override;                                                          \
                                                                                   \
  bool IsUnknown() const;                                                          \
  void SetUnknown();                                                               \
  bool operator==(const CIID_Layer& other) const;                                  \
  bool operator!=(const CIID_Layer& other) const { return !(*this == other); }     \
                                                                                   \
  void Serialize(CArchive& ar) override;                                           \
                                                                                   \
  /* The layer's index under its sample. */                                        \
  int m_nLayerIndex;                                                               \
};                                                                                 \
                                                                                   \
DBGEN_DECLARE_PLAIN_IID(CIID_Shot)                                                 \
DBGEN_DECLARE_PLAIN_IID(CIID_Material)                                             \
DBGEN_DECLARE_PLAIN_IID(CIID_MatData)                                              \
DBGEN_DECLARE_PLAIN_IID(CIID_MetaMm)                                               \
                                                                                   \
/* Read one object of the class or of a class derived from it, with the */         \
/* library's module state current (an unknown or unrelated class raises */         \
/* CArchiveException badClass). The caller owns the object; NULL for the null */   \
/* object. */                                                                      \
PYXDB_EXPORT CArchive& operator>>(CArchive& ar, CIID_Mment*& object);              \
PYXDB_EXPORT CArchive& operator>>(CArchive& ar, CIID_TempStep*& object);           \
PYXDB_EXPORT CArchive& operator>>(CArchive& ar, CIID_SubStep*& object);            \
PYXDB_EXPORT CArchive& operator>>(CArchive& ar, CIID_Sample*& object);             \
PYXDB_EXPORT CArchive& operator>>(CArchive& ar, CIID_Layer*& object);              \
PYXDB_EXPORT CArchive& operator>>(CArchive& ar, CIID_Shot*& object);               \
PYXDB_EXPORT CArchive& operator>>(CArchive& ar, CIID_Material*& object);           \
PYXDB_EXPORT CArchive& operator>>(CArchive& ar, CIID_MatData*& object);            \
PYXDB_EXPORT CArchive& operator>>(CArchive& ar, CIID_MetaMm*& object);

#define DBGEN_DECLARE_IID_FUNCTIONS(T)    \
  PYXDB_EXPORT UINT HashKey(const T& id); \
  PYXDB_EXPORT UINT HashKey(T& id);       \
  DECLARE_POH_FUNCTIONS(T)

#define DBGEN_DECLARE_TYPED_ID_FUNCTIONS(ns)     \
  DBGEN_DECLARE_IID_FUNCTIONS(ns::CIID_Mment)    \
  DBGEN_DECLARE_IID_FUNCTIONS(ns::CIID_TempStep) \
  DBGEN_DECLARE_IID_FUNCTIONS(ns::CIID_SubStep)  \
  DBGEN_DECLARE_IID_FUNCTIONS(ns::CIID_Sample)   \
  DBGEN_DECLARE_IID_FUNCTIONS(ns::CIID_Layer)    \
  DBGEN_DECLARE_IID_FUNCTIONS(ns::CIID_Shot)     \
  DBGEN_DECLARE_IID_FUNCTIONS(ns::CIID_Material) \
  DBGEN_DECLARE_IID_FUNCTIONS(ns::CIID_MatData)  \
  DBGEN_DECLARE_IID_FUNCTIONS(ns::CIID_MetaMm)
