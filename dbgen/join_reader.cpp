#include "dbgen/join_reader.h"

namespace DbGen {

CAuxUUID _JoinId(const char (&column)[41]) {
  if (column[40] == '\0') return CAuxUUID(column);
  char text[41];
  std::memcpy(text, column, 40);
  text[40] = '\0';
  return CAuxUUID(text);
}

CAuxUUID _JoinLinkId(DBSTATUS status, const char (&column)[41]) {
  if (status == DBSTATUS_S_ISNULL) return CAuxUUID("");
  return _JoinId(column);
}

void _JoinObject(RowDef_DbGen::Blob& blob, CI_ObjectKeeper& keeper) { _GetBlobObjectFromRow(blob, keeper, true); }

void _JoinObjectInit(RowDef_DbGen::Blob& blob, CI_ObjectKeeper& keeper, const _Data& record) {
  _JoinObject(blob, keeper);
  if (CI_Object* object = keeper.GetObject()) object->Init(record);
}

}  // namespace DbGen
