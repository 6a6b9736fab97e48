// The table classes of a model: its table template over the model's table
// interface, the members of every table class and the default of a search
// that a table does not offer.
//
// A model's table interface (Pyd::CTableInterface, Hxd::CTableInterface)
// adds the model's searches to the generic interface; every instance
// declares all of them, whatever its key and record, so that every table
// object of the model has the same virtual table. Each table class
// overrides only the searches of its own table; the others keep the "not
// offered" body (_SearchNotOffered): a usage error of the caller, reported
// through Util::Assert, answering false.
#pragma once

#include "dbgen/array_ex2.h"
#include "dbgen/export.h"
#include "dbgen/table.h"
#include "platform/format/util_assert.h"

namespace ATL {
class CSession;
}

namespace DbGen {

// The key arrays of the table operations and searches.
template <class K>
using CKeyArray = CArrayEx2<K, const K&, K>;

inline bool _SearchNotOffered() {
  Util::Assert(false, 0, nullptr, 0);
  return false;
}

}  // namespace DbGen

// A search of the model's interface, not offered unless a table class
// overrides it: the arguments (types) before the key array of K.
#define DBGEN_SEARCH(name, K, ...) \
  virtual bool name(__VA_ARGS__, DbGen::CKeyArray<K>*) { return DbGen::_SearchNotOffered(); }

// The model's table template (the model's table interface with the generic
// implementation under it), declared in the model's namespace after its
// CTableInterface. The table works through the address of its owner's
// session pointer; neither text is copied (both must outlive the object).
// orderBy may be NULL: no default order.
#define DBGEN_DECLARE_MODEL_TABLE()                                                \
  template <class R, class K, class D>                                             \
  class PYXDB_EXPORT CTable : public DbGen::CTable<CTableInterface<K, D>, R, K, D> { \
    using Base = DbGen::CTable<CTableInterface<K, D>, R, K, D>;                    \
                                                                                   \
   public:                                                                         \
    CTable(ATL::CSession** ppSession, const char* tableName, const char* orderBy)  \
        : Base(ppSession, tableName, orderBy) {}                                   \
    ~CTable() override = default;                                                  \
  };

// The base and the members of the table class CTable_<T> over the row
// RowNs::T with key K<T> and record D<T>.
#define DBGEN_TABLE_CLASS_BASE(RowNs, T) CTable<RowNs::T, K##T, D##T>
#define DBGEN_TABLE_CLASS_MEMBERS(T)                   \
 public:                                               \
  using Interface = CTableInterface<K##T, D##T>;       \
  explicit CTable_##T(ATL::CSession** ppSession);      \
  CTable_##T(const CTable_##T&) = delete;              \
  CTable_##T& operator=(const CTable_##T&) = delete;   \
  ~CTable_##T() override;

// Its constructor and destructor: table name and default order.
#define DBGEN_DEFINE_TABLE_CLASS(T, orderBy)                                             \
  CTable_##T::CTable_##T(ATL::CSession** ppSession) : CTable(ppSession, #T, (orderBy)) {} \
  CTable_##T::~CTable_##T() = default;

// The searches both models declare, in slot order: those before the
// model's material-link searches, and the last four.
#define DBGEN_SEARCHES_FIRST()                                           \
  /* Measurements of a sample (Mment); layers of a sample, layers made   \
     of a material (Layer). */                                           \
  DBGEN_SEARCH(SearchBySample, KMment, const CAuxUUID&)                  \
  DBGEN_SEARCH(SearchBySample, KLayer, const CAuxUUID&)                  \
  DBGEN_SEARCH(SearchByMaterial, KLayer, const CAuxUUID&)                \
  /* Material-data tables of a type stored under a file name (MatData);  \
     the name is compared up to its first 255 characters. */             \
  DBGEN_SEARCH(SearchByFileName, KMatData, MATDATA_TYPE, const char*)    \
  /* Samples, measurement groups and materials of a name, compared up to \
     the first 50, 35 and 50 characters. */                              \
  DBGEN_SEARCH(SearchByName, KSample, const char*)                       \
  DBGEN_SEARCH(SearchByName, KMetaMm, const char*)                       \
  DBGEN_SEARCH(SearchByName, KMaterial, const char*)
#define DBGEN_SEARCHES_LAST()                                            \
  /* Shots of a sub-step, by dtDateTime (Shot). */                       \
  DBGEN_SEARCH(SearchBySubStep, KShot, const CAuxUUID&)                  \
  /* Sub-steps of a temperature step, by nIndex (SubStep). */            \
  DBGEN_SEARCH(SearchByTempStep, KSubStep, const CAuxUUID&)              \
  /* Temperature steps of a measurement, and of a measurement with an    \
     index, by nIndex (TempStep). */                                     \
  DBGEN_SEARCH(SearchByMment, KTempStep, const CAuxUUID&)                \
  DBGEN_SEARCH(SearchByIID, KTempStep, const CAuxUUID&, int)

// The table classes whose searches are the same in both models (RowNs the
// model's row namespace), declared in the model's namespace.
#define DBGEN_DECLARE_COMMON_TABLE_CLASSES(RowNs)                                                    \
  /* Temperature steps, in nIndex order: by measurement, by measurement and index. */               \
  class PYXDB_EXPORT CTable_TempStep : public DBGEN_TABLE_CLASS_BASE(RowNs, TempStep) {             \
    DBGEN_TABLE_CLASS_MEMBERS(TempStep)                                                             \
    bool SearchByMment(const CAuxUUID& idMment, CKeyArray<KTempStep>* pKeys) override;              \
    bool SearchByIID(const CAuxUUID& idMment, int index, CKeyArray<KTempStep>* pKeys) override;     \
  };                                                                                                \
  /* Sub-steps, in nIndex order: by temperature step. */                                            \
  class PYXDB_EXPORT CTable_SubStep : public DBGEN_TABLE_CLASS_BASE(RowNs, SubStep) {               \
    DBGEN_TABLE_CLASS_MEMBERS(SubStep)                                                              \
    bool SearchByTempStep(const CAuxUUID& idTempStep, CKeyArray<KSubStep>* pKeys) override;         \
  };                                                                                                \
  /* Shots, in dtDateTime order: by sub-step. */                                                    \
  class PYXDB_EXPORT CTable_Shot : public DBGEN_TABLE_CLASS_BASE(RowNs, Shot) {                     \
    DBGEN_TABLE_CLASS_MEMBERS(Shot)                                                                 \
    bool SearchBySubStep(const CAuxUUID& idSubStep, CKeyArray<KShot>* pKeys) override;              \
  };                                                                                                \
  /* The point curves and the result blocks of shots. No searches. */                               \
  class PYXDB_EXPORT CTable_ShotPoints : public DBGEN_TABLE_CLASS_BASE(RowNs, ShotPoints) {         \
    DBGEN_TABLE_CLASS_MEMBERS(ShotPoints)                                                           \
  };                                                                                                \
  class PYXDB_EXPORT CTable_ResultSet : public DBGEN_TABLE_CLASS_BASE(RowNs, ResultSet) {           \
    DBGEN_TABLE_CLASS_MEMBERS(ResultSet)                                                            \
  };                                                                                                \
  /* Samples: by name. */                                                                           \
  class PYXDB_EXPORT CTable_Sample : public DBGEN_TABLE_CLASS_BASE(RowNs, Sample) {                 \
    DBGEN_TABLE_CLASS_MEMBERS(Sample)                                                               \
    using Interface::SearchByName;                                                                  \
    bool SearchByName(const char* name, CKeyArray<KSample>* pKeys) override;                        \
  };                                                                                                \
  /* Layers: by sample, by material. */                                                             \
  class PYXDB_EXPORT CTable_Layer : public DBGEN_TABLE_CLASS_BASE(RowNs, Layer) {                   \
    DBGEN_TABLE_CLASS_MEMBERS(Layer)                                                                \
    using Interface::SearchBySample;                                                                \
    bool SearchBySample(const CAuxUUID& idSample, CKeyArray<KLayer>* pKeys) override;               \
    bool SearchByMaterial(const CAuxUUID& idMaterial, CKeyArray<KLayer>* pKeys) override;           \
  };                                                                                                \
  /* Material-data tables: by type and file name. */                                                \
  class PYXDB_EXPORT CTable_MatData : public DBGEN_TABLE_CLASS_BASE(RowNs, MatData) {               \
    DBGEN_TABLE_CLASS_MEMBERS(MatData)                                                              \
    bool SearchByFileName(MATDATA_TYPE type, const char* fileName, CKeyArray<KMatData>* pKeys) override; \
  };                                                                                                \
  /* The points of material-data tables. No searches. */                                            \
  class PYXDB_EXPORT CTable_MatDataPoints : public DBGEN_TABLE_CLASS_BASE(RowNs, MatDataPoints) {   \
    DBGEN_TABLE_CLASS_MEMBERS(MatDataPoints)                                                        \
  };                                                                                                \
  /* Measurement groups: by name. */                                                                \
  class PYXDB_EXPORT CTable_MetaMm : public DBGEN_TABLE_CLASS_BASE(RowNs, MetaMm) {                 \
    DBGEN_TABLE_CLASS_MEMBERS(MetaMm)                                                               \
    using Interface::SearchByName;                                                                  \
    bool SearchByName(const char* name, CKeyArray<KMetaMm>* pKeys) override;                        \
  };

// Constructors and destructors of the thirteen table classes.
#define DBGEN_DEFINE_MODEL_TABLE_CLASSES(VersionT) \
  DBGEN_DEFINE_TABLE_CLASS(VersionT, nullptr)      \
  DBGEN_DEFINE_TABLE_CLASS(Mment, nullptr)         \
  DBGEN_DEFINE_TABLE_CLASS(TempStep, "nIndex")     \
  DBGEN_DEFINE_TABLE_CLASS(SubStep, "nIndex")      \
  DBGEN_DEFINE_TABLE_CLASS(Shot, "dtDateTime")     \
  DBGEN_DEFINE_TABLE_CLASS(ShotPoints, nullptr)    \
  DBGEN_DEFINE_TABLE_CLASS(ResultSet, nullptr)     \
  DBGEN_DEFINE_TABLE_CLASS(Sample, nullptr)        \
  DBGEN_DEFINE_TABLE_CLASS(Layer, nullptr)         \
  DBGEN_DEFINE_TABLE_CLASS(Material, nullptr)      \
  DBGEN_DEFINE_TABLE_CLASS(MatData, nullptr)       \
  DBGEN_DEFINE_TABLE_CLASS(MatDataPoints, nullptr) \
  DBGEN_DEFINE_TABLE_CLASS(MetaMm, nullptr)

// The model's table interface CTableInterface<K, D> (in the model's
// namespace): the generic interface with the searches both models have
// around the model's own, given as `ownSearches` (DBGEN_SEARCH entries, in
// slot order after SearchByName), and the key arrays CKeyArray<K>.
#define DBGEN_DECLARE_MODEL_TABLE_INTERFACE(ownSearches)              \
  template <class K>                                                  \
  using CKeyArray = ::DbGen::CKeyArray<K>;                            \
  template <class K, class D>                                         \
  class PYXDB_EXPORT CTableInterface : public _GenTableInterface<K, D> { \
   public:                                                            \
    CTableInterface() = default;                                      \
    ~CTableInterface() override = default;                            \
    DBGEN_SEARCHES_FIRST()                                            \
    ownSearches                                                       \
    DBGEN_SEARCHES_LAST()                                             \
  };
