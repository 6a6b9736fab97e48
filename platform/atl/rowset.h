// Row sets: walking the result of a command and changing its rows.
//
// CRowset holds the provider's row set and the current row. It moves
// forward only, one row per MoveNext; the data of the current row travels
// through the numbered accessors of the accessor it is attached to
// (CAccessorBase), between the provider and the row buffer. The move, the
// fetch through one accessor, the attach and the close are inline: a walk
// calls the first two per row, every operation the last two, and they only
// check their arguments on the way to the provider.
#pragma once

#include <memory>
#include <vector>

#include "platform/atl/accessor.h"
#include "platform/oledb/oledb.h"
#include "platform/oledb/provider.h"
#include "platform/win/types.h"

namespace ATL {

class CRowset {
 public:
  // A command over this row set class asks the provider for a row set.
  static constexpr bool WantsRowset() { return true; }

  CRowset() = default;
  ~CRowset() { Close(); }
  CRowset(const CRowset&) = delete;
  CRowset& operator=(const CRowset&) = delete;

  // Releases the current row and the provider's row set.
  void Close() { m_spRowset.reset(); }

  // Releases the row held before and moves to the next one. S_OK with a
  // row; DB_S_ENDOFROWSET after the last (no current row then); a failure
  // code when the move fails (E_UNEXPECTED with no row set open). With a
  // row, every automatic accessor is fetched: a fetch that gives a warning
  // (DB_S_ERRORSOCCURRED for a NULL in a column without a status part) or
  // fails is the result of the move.
  HRESULT MoveNext() {
    if (!m_spRowset) return E_UNEXPECTED;
    const HRESULT hr = m_spRowset->MoveNext();
    if (hr != S_OK || !m_pAccessor || !m_pAccessor->HasAutoAccessor()) return hr;
    return GetData();
  }

  // Fetches every automatic accessor, or the given accessor, into the row
  // buffer.
  HRESULT GetData();
  HRESULT GetData(int nAccessor) {
    if (!m_spRowset) return E_UNEXPECTED;
    CAccessorBase::_Fetch fetch;
    if (!m_pAccessor || nAccessor < 0 || !m_pAccessor->_FetchBindings(ULONG(nAccessor), &fetch))
      return DB_E_BADACCESSORHANDLE;
    return m_spRowset->GetData(fetch.bindings, fetch.count, fetch.shift, fetch.lastColumn);
  }
  // Writes the current row from the row buffer through the given accessor.
  HRESULT SetData(int nAccessor);
  HRESULT SetData() { return SetData(0); }
  // Adds a row from the row buffer through the given accessor. The
  // provider's row sets stream forward and cannot make the new row current:
  // with bGetHRow the current row is released instead, so that a later
  // change can never reach a row other than the one meant; without it the
  // current row stays as it was.
  HRESULT Insert(int nAccessor = 0, bool bGetHRow = false);
  // Deletes the current row; without one, fails with the provider's code
  // for a bad row handle.
  HRESULT Delete();
  // Releases the interface pointers that the bound columns hold
  // (CAccessorBase::FreeRecordMemory).
  void FreeRecordMemory();
  // Releases the current row.
  HRESULT ReleaseRows();

  void SetAccessor(CAccessorBase* pAccessor) { m_pAccessor = pAccessor; }
  bool IsOpen() const { return m_spRowset != nullptr; }

  // Takes over the provider's row set that a command produced.
  void _Attach(std::unique_ptr<Oledb::Rowset> rowset) { m_spRowset = std::move(rowset); }

  // Whether there is a current row.
  bool HasCurrentRow() const;

  // The provider's row set; NULL while closed.
  std::unique_ptr<Oledb::Rowset> m_spRowset;

 private:
  // The bindings of accessor nAccessor, or the failure that stands in the
  // way of using them.
  HRESULT Bindings(int nAccessor, const std::vector<Oledb::Binding>** bindings) const;

  CAccessorBase* m_pAccessor = nullptr;
};

// For commands that produce no row set.
class CNoRowset {
 public:
  static constexpr bool WantsRowset() { return false; }
  void Close() {}
  void SetAccessor(CAccessorBase*) {}
};

// A command over this class asks for one result, as a row set.
class CNoMultipleResults {
 public:
  static constexpr bool UsesMultipleResults() { return false; }
};

}  // namespace ATL
