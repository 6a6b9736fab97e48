// Pyd::CTable: a laser-flash table object, the model's table interface with
// the generic implementation under it. Every laser-flash table class
// (pyd/tables.h) derives from one instance.
#pragma once

#include "dbgen/export.h"
#include "dbgen/table.h"
#include "pyd/table_interface.h"

namespace ATL {
class CSession;
}

namespace Pyd {

template <class R, class K, class D>
class PYXDB_EXPORT CTable : public DbGen::CTable<CTableInterface<K, D>, R, K, D> {
  using Base = DbGen::CTable<CTableInterface<K, D>, R, K, D>;

 public:
  // The table works through the address of its owner's session pointer;
  // neither text is copied (both must outlive the object). orderBy may be
  // NULL: no default order.
  CTable(ATL::CSession** ppSession, const char* tableName, const char* orderBy)
      : Base(ppSession, tableName, orderBy) {}
  ~CTable() override = default;
};

}  // namespace Pyd
