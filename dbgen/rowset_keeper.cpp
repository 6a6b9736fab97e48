#include "dbgen/rowset_keeper.h"

namespace DbGen {

CRowsetKeeper::CRowsetKeeper(CAuxObject* rowset) : m_pRowset(rowset) {}

CRowsetKeeper::~CRowsetKeeper() { delete m_pRowset; }

void CRowsetKeeper::SetRowset(CAuxObject* rowset) {
  if (rowset == m_pRowset) return;  // already held: keep it, never delete it
  delete m_pRowset;
  m_pRowset = rowset;
}

}  // namespace DbGen
