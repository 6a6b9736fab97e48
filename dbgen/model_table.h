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
