#include "dbgen/join_reader.h"

namespace DbGen {

void _JoinObject(RowDef_DbGen::Blob& blob, CI_ObjectKeeper& keeper) { _GetBlobObjectFromRow(blob, keeper, true); }

void _JoinObjectInit(RowDef_DbGen::Blob& blob, CI_ObjectKeeper& keeper, const _Data& record) {
  _JoinObject(blob, keeper);
  if (CI_Object* object = keeper.GetObject()) object->Init(record);
}

}  // namespace DbGen
