// Commands: a statement run on a session, with its parameters taken from
// the row buffer and its result bound over the row buffer.
//
//   CCommand<CAccessor<Row>, CRowset>  opens a row set whose rows travel
//                                      through Row's column map;
//   CCommand<CNoAccessor, CNoRowset>   runs a statement without a result.
#pragma once

#include <memory>

#include "platform/atl/accessor.h"
#include "platform/atl/rowset.h"
#include "platform/atl/session.h"
#include "platform/oledb/oledb.h"
#include "platform/oledb/oledberr.h"
#include "platform/oledb/provider.h"
#include "platform/win/guid.h"
#include "platform/win/types.h"

namespace ATL {

// The provider's command object of a CCommand.
class CCommandBase {
 public:
  CCommandBase() = default;
  ~CCommandBase() = default;
  CCommandBase(const CCommandBase&) = delete;
  CCommandBase& operator=(const CCommandBase&) = delete;

  // Makes a new command on the session (the one held before is released)
  // and sets its text. 8-bit text is of the ANSI code page.
  HRESULT Create(const CSession& session, const WCHAR* szCommand, REFGUID guidCommand = DBGUID_DEFAULT);
  HRESULT Create(const CSession& session, const char* szCommand, REFGUID guidCommand = DBGUID_DEFAULT);

  void ReleaseCommand() { m_spCommand.reset(); }

  // The provider's object; NULL when there is none.
  Oledb::CommandPtr m_spCommand;

 protected:
  // Sets the property sets on the command: pPropSet with ulPropSets sets
  // (0 stands for 1); nothing when pPropSet is NULL.
  HRESULT _SetProperties(DBPROPSET* pPropSet, ULONG ulPropSets) {
    if (!pPropSet) return S_OK;
    if (!m_spCommand) return E_UNEXPECTED;
    return m_spCommand->SetProperties(pPropSet, ulPropSets == 0 ? 1 : ulPropSets);
  }
  // Executes with the parameters of pAccessor; *pRowset (when given)
  // receives the row set.
  HRESULT _Execute(const CAccessorBase& accessor, std::unique_ptr<Oledb::Rowset>* pRowset,
                   DBROWCOUNT* pRowsAffected) {
    if (!m_spCommand) return E_UNEXPECTED;
    ULONG count;
    const Oledb::Binding* params = accessor._ParamBindings(&count);
    return m_spCommand->Execute(params, count, pRowset, pRowsAffected, accessor.GetParamShift());
  }
};

// An accessor and a row set over it.
template <class TAccessor, class TRowset>
class CAccessorRowset : public TAccessor, public TRowset {
 public:
  CAccessorRowset() { TRowset::SetAccessor(this); }

  // Releases the row set and the accessors.
  void Close() {
    TRowset::Close();
    TAccessor::ReleaseAccessors();
  }

  // Binds every accessor of the column map over the row buffer.
  HRESULT Bind() {
    if constexpr (TRowset::WantsRowset()) return TAccessor::BindColumns(TRowset::m_spRowset.get());
    else return TAccessor::BindColumns(nullptr);
  }

  void FreeRecordMemory() { TAccessor::FreeRecordMemory(); }
};

template <class TAccessor = CNoAccessor, class TRowset = CRowset,
          class TMultiple = CNoMultipleResults>
class CCommand : public CAccessorRowset<TAccessor, TRowset>, public CCommandBase, public TMultiple {
  using Base = CAccessorRowset<TAccessor, TRowset>;

 public:
  CCommand() = default;
  ~CCommand() { Close(); }

  // Opens the command on the session:
  //  1. a new command replaces the one held before (and whatever result
  //     it still held);
  //  2. the text (the accessor's default command when NULL) is set with
  //     the dialect;
  //  3. when the row class declares parameters, they are bound over the row
  //     buffer: the provider reads their values from the row when the
  //     command executes, so they must be in the row before Open;
  //  4. the property sets are set;
  //  5. the command is executed (asking for a row set unless TRowset is
  //     CNoRowset);
  //  6. with bBind, every accessor of the column map is bound over the row
  //     buffer.
  // The result is that of the first step that fails, else that of the last
  // step that ran (a success code with a warning passes through). A failed
  // open leaves no row set open.
  HRESULT Open(const CSession& session, const char* szCommand = nullptr, DBPROPSET* pPropSet = nullptr,
               DBROWCOUNT* pRowsAffected = nullptr, REFGUID guidCommand = DBGUID_DEFAULT,
               bool bBind = true, ULONG ulPropSets = 0) {
    return _OpenText(session, szCommand, pPropSet, pRowsAffected, guidCommand, bBind, ulPropSets);
  }

  HRESULT Open(const CSession& session, const WCHAR* szCommand, DBPROPSET* pPropSet = nullptr,
               DBROWCOUNT* pRowsAffected = nullptr, REFGUID guidCommand = DBGUID_DEFAULT,
               bool bBind = true, ULONG ulPropSets = 0) {
    return _OpenText(session, szCommand, pPropSet, pRowsAffected, guidCommand, bBind, ulPropSets);
  }

  // Runs the command created before (steps 3 to 6 above) again.
  HRESULT Open(DBPROPSET* pPropSet = nullptr, DBROWCOUNT* pRowsAffected = nullptr, bool bBind = true,
               ULONG ulPropSets = 0) {
    if (!m_spCommand) return E_UNEXPECTED;
    Base::Close();
    return _Run(pPropSet, pRowsAffected, bBind, ulPropSets);
  }

  // Releases the result and the accessors; the command stays for another
  // Open without a session.
  void Close() { Base::Close(); }

 private:
  // Steps 3 to 6, with nothing open.
  HRESULT _Run(DBPROPSET* pPropSet, DBROWCOUNT* pRowsAffected, bool bBind, ULONG ulPropSets) {
    HRESULT hr = S_OK;
    if constexpr (TAccessor::HasParameters()) {
      hr = TAccessor::BindParameters();
      if (FAILED(hr)) return hr;
    }
    hr = _SetProperties(pPropSet, ulPropSets);
    if (FAILED(hr)) return hr;
    if constexpr (TRowset::WantsRowset()) {
      std::unique_ptr<Oledb::Rowset> rowset;
      hr = _Execute(*this, &rowset, pRowsAffected);
      if (FAILED(hr)) return hr;
      TRowset::_Attach(std::move(rowset));
      // A statement that returns no rows leaves nothing to bind.
      if (bBind && TRowset::IsOpen()) {
        const HRESULT hrBind = Base::Bind();
        if (FAILED(hrBind)) {
          Base::Close();
          return hrBind;
        }
        if (hrBind != S_OK) hr = hrBind;
      }
    } else {
      hr = _Execute(*this, nullptr, pRowsAffected);
    }
    return hr;
  }

  // Steps 1 to 6 of the first Open, for 8-bit and wide text alike.
  template <class TChar>
  HRESULT _OpenText(const CSession& session, const TChar* szCommand, DBPROPSET* pPropSet, DBROWCOUNT* pRowsAffected,
                    REFGUID guidCommand, bool bBind, ULONG ulPropSets) {
    Close();
    HRESULT hr;
    if (szCommand) {
      hr = Create(session, szCommand, guidCommand);
    } else {
      LPCWSTR defaultCommand = nullptr;
      hr = TAccessor::GetDefaultCommand(&defaultCommand);
      if (FAILED(hr)) return hr;
      hr = Create(session, defaultCommand, guidCommand);
    }
    if (FAILED(hr)) return hr;
    return _Run(pPropSet, pRowsAffected, bBind, ulPropSets);
  }
};

}  // namespace ATL
