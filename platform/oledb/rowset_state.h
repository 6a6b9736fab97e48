// Inside the provider: what a Rowset holds.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/oledb/convert.h"
#include "platform/oledb/engine.h"

namespace Oledb {

// The values of a change, taken from the consumer's buffer (which releases
// the storage objects among them), one per column in the order of the
// bindings; a later binding of the same column wins.
struct RowChange {
  std::vector<InValue> values;
  std::vector<int> columns;  // 0-based column of each value
  // Per value, whether it is left out of the statement (LeaveOutUnchanged);
  // empty when none is. `columns` then holds only the columns written.
  std::vector<unsigned char> unchanged;
  int failed = 0;
  bool badOrdinal = false;

  // Empties the change; the vectors keep their room for the next one.
  void Clear() {
    values.clear();
    columns.clear();
    unchanged.clear();
    failed = 0;
    badOrdinal = false;
  }
};

// A row set's state goes back to its connection with its Rowset
// (ConnectionState::RecycleRowset), which hands both to the next row set:
// the vectors below keep their room between row sets.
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
  bool rowidRead = false;  // rowid holds the current row's (CurrentRowid)
  bool stale = false;  // the current row was rewritten since it was fetched
  // What the fetched values of the current row are worth for a change: the
  // connection's count of changed rows at the fetch, and per column the type
  // of the value before GetData converted it (kTypeUnread until noted; sized
  // when a changeable row set starts; typesNoted once any entry was, so that
  // a move clears only what was written).
  static constexpr unsigned char kTypeUnread = 0;
  std::int64_t changesAtFetch = 0;
  std::vector<unsigned char> types;
  bool typesNoted = false;
  HRESULT failure = S_OK;
  std::string failureText;
  RowChange change;  // the change being made (SetData, Insert)

  // Parameter texts and BLOBs up to this size keep their room in a state
  // that goes back to its connection.
  static constexpr std::size_t kKeptParamBytes = 256;

  // Back to the state of a new row set, without the connection and the
  // statement (both released before), keeping the vectors' room.
  void Reset() {
    // The parameter values stay, for the next row set to take over with the
    // room of their texts; large texts and BLOBs are given back.
    for (InValue& v : params)
      if (v.bytes.capacity() > kKeptParamBytes) std::string().swap(v.bytes);
    offset = 0;
    columns = 0;
    changeable = mayChange = mayDelete = mayInsert = false;
    position = Position::kBefore;
    rowid = 0;
    rowidRead = false;
    stale = false;
    changesAtFetch = 0;
    types.clear();
    typesNoted = false;
    failure = S_OK;
    failureText.clear();
    change.Clear();
  }
};

}  // namespace Oledb
