// CRowsetKeeper: the owner of one open row set during a join read.
//
// Each data model derives the keeper of its join row sets, which creates the
// row set of a given type and reaches it through m_pRowset. The keeper
// deletes the row set when it takes another one and when it is destroyed;
// it is neither copied nor assigned (one row set, one keeper).
#pragma once

#include "dbgen/export.h"
#include "platform/support/aux_object.h"

namespace DbGen {

template <class R>
class CRowSet;
class CRowsetKeeper;
template <class R>
CRowSet<R>& _CastJoinRowSet(CRowsetKeeper& keeper);

class PYXDB_EXPORT CRowsetKeeper {
 public:
  // Takes ownership of `rowset` (may be NULL).
  explicit CRowsetKeeper(CAuxObject* rowset = nullptr);
  virtual ~CRowsetKeeper();
  CRowsetKeeper(const CRowsetKeeper&) = delete;
  CRowsetKeeper& operator=(const CRowsetKeeper&) = delete;

  // Deletes the row set held, then holds `rowset` (NULL: empty). The row
  // set already held stays held.
  void SetRowset(CAuxObject* rowset);

 protected:
  CAuxObject* m_pRowset;

  // The join layer casts the held row set back to its kind.
  template <class R>
  friend CRowSet<R>& _CastJoinRowSet(CRowsetKeeper& keeper);
};

}  // namespace DbGen
