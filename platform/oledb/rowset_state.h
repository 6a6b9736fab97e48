// Inside the provider: what a Rowset holds.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/oledb/convert.h"
#include "platform/oledb/engine.h"

namespace Oledb {

struct RowsetState {
  enum class Position { kBefore, kRow, kDeleted, kEnd, kFailed };

  std::shared_ptr<ConnectionState> connection;
  StatementLease lease;
  // The parameter values the statement is bound to, until it ends.
  std::vector<InValue> params;
  int offset = 0;   // 1 when column 0 of the statement is the rowid
  int columns = 0;  // columns the consumer sees
  bool changeable = false;
  bool mayChange = false, mayDelete = false, mayInsert = false;
  Position position = Position::kBefore;
  std::int64_t rowid = 0;
  bool stale = false;  // the current row was rewritten since it was fetched
  // What the fetched values of the current row are worth for a change: the
  // connection's count of changed rows at the fetch, and per column the type
  // of the value before GetData converted it (kTypeUnread until read).
  static constexpr unsigned char kTypeUnread = 0;
  std::int64_t changesAtFetch = 0;
  std::vector<unsigned char> types;
  std::shared_ptr<CachedStatement> deleteEntry;
  HRESULT failure = S_OK;
  std::string failureText;
};

}  // namespace Oledb
