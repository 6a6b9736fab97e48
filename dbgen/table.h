// Generic tables: the abstract table interface, the worker that carries out
// its operations over one table through a row definition, and the table class
// that joins the two.
//
// What the worker expects of a row definition R with key K and record D:
//   - a constructor that zeroes the whole row buffer;
//   - a column map with accessor 0 (every column, in the table's column order)
//     and accessor 1 (the key columns), neither automatic;
//   - a parameter map over its key columns;
//   - static bool GetKeyCondition(CRowSet<R>&, const K&, Aux::CStringEx&),
//     which writes the key into the key columns and gives the condition;
//   - static void ExchangeKey(R&, K&, bool bFromRow) and
//     static void ExchangeData(R&, D&, bool bFromRow);
//   - static void ReleaseBlob(CRowSet<R>&, bool bAfterRead), which does
//     nothing unless the row has a BLOB column.
//
// The worker holds no row set, command or transaction between operations: it
// reads the owner's session pointer anew at every call, so the owner may close
// and reopen its session in between.
#pragma once

#include <string>

#include "dbgen/exception.h"
#include "dbgen/points.h"
#include "dbgen/rowset.h"
#include "dbgen/transaction.h"
#include "platform/atl/atldbcli.h"
#include "platform/mfc/cexception.h"
#include "platform/oledb/oledberr.h"
#include "platform/support/aux_object.h"
#include "platform/support/string_ex.h"

namespace DbGen {

template <class K, class D>
class CTableInterface : public CAuxObject {
 public:
  CTableInterface() = default;
  ~CTableInterface() override = default;

  // Whether the table exists in the database that the owner's session reaches.
  virtual bool Exists() = 0;
  // Inserts the row of key; throws, inserting nothing, when the key has one.
  virtual void Insert(const K& key, const D& data, const CTransaction* pParent) = 0;
  // Deletes the row of key; throws, deleting nothing, when there is none.
  virtual void Delete(const K& key, const CTransaction* pParent) = 0;
  // True when key has a row; its values go into *pData unless pData is NULL.
  virtual bool Get(const K& key, D* pData) = 0;
  // Rewrites the row of key; a missing row is inserted when bInsertIfMissing
  // is true and thrown as DB_S_ENDOFROWSET otherwise.
  virtual void Modify(const K& key, const D& data, const CTransaction* pParent, bool bInsertIfMissing) = 0;
  // Appends the keys of all rows; returns the array's size afterwards.
  virtual int GetKeys(CArrayEx2<K, const K&, K>* pKeys) = 0;
};

}  // namespace DbGen

// The base of each model's table interface, which adds the model's searches.
template <class K, class D>
class _GenTableInterface : public DbGen::CTableInterface<K, D> {
 public:
  _GenTableInterface() = default;
  ~_GenTableInterface() override = default;
};

namespace DbGen {

template <class R, class K, class D>
class CTableImpl {
 public:
  using KeyArray = CArrayEx2<K, const K&, K>;

  // Neither text is copied: both must outlive the worker.
  CTableImpl(ATL::CSession** ppSession, const char* tableName, const char* orderBy)
      : m_ppSession(ppSession), m_pszTableName(tableName), m_pszSelectList("*"), m_pszOrderBy(orderBy) {}
  CTableImpl(const CTableImpl&) = delete;
  CTableImpl& operator=(const CTableImpl&) = delete;
  virtual ~CTableImpl() = default;

  virtual bool Exists() {
    CRowSet<R> rs;
    const HRESULT hr = rs.Open(Session(), WholeTable());
    if (SUCCEEDED(hr)) return true;
    if (hr == DB_E_NOTABLE) return false;
    ThrowException(hr);
  }

  virtual void Insert(const K& key, const D& data, const CTransaction* pParent) {
    CTransaction transaction(GetSession(), pParent);
    CRowSet<R> rs;
    OpenByKey(rs, nullptr);
    // The exchanges only read the key and record when writing into the row.
    R::ExchangeKey(rs, const_cast<K&>(key), false);
    BlobGuard blob(rs, false);
    R::ExchangeData(rs, const_cast<D&>(data), false);
    const HRESULT hr = rs.Insert(0, true);
    if (FAILED(hr)) ThrowException(hr);
    blob.Release();
    transaction.Commit();
  }

  virtual void Delete(const K& key, const CTransaction* pParent) {
    CTransaction transaction(GetSession(), pParent);
    CRowSet<R> rs;
    OpenByKey(rs, &key);
    HRESULT hr = rs.MoveNext();
    if (FAILED(hr)) ThrowException(hr);
    // Without a row the provider refuses the deletion of a current row that
    // does not exist, and that refusal is what the caller gets.
    hr = rs.Delete();
    if (FAILED(hr)) ThrowException(hr);
    transaction.Commit();
  }

  virtual bool Get(const K& key, D* pData) {
    CRowSet<R> rs;
    OpenByKey(rs, &key);
    // The end of the rows is "no row"; a failed move raises.
    if (!_MoveToNextRow(rs)) return false;
    BlobGuard blob(rs, true);
    if (pData != nullptr) {
      const HRESULT hr = rs.GetData(0);
      if (FAILED(hr)) ThrowException(hr);
      R::ExchangeData(rs, *pData, true);
    }
    blob.Release();
    return true;
  }

  virtual void Modify(const K& key, const D& data, const CTransaction* pParent, bool bInsertIfMissing) {
    CTransaction transaction(GetSession(), pParent);
    CRowSet<R> rs;
    OpenByKey(rs, &key);
    const HRESULT moved = rs.MoveNext();
    if (FAILED(moved)) ThrowException(moved);
    // No column of a found row is fetched: every column of accessor 0 is
    // rewritten from the buffer, and the ones the exchange does not fill keep
    // their zeroed initial values.
    R::ExchangeKey(rs, const_cast<K&>(key), false);
    BlobGuard blob(rs, false);
    R::ExchangeData(rs, const_cast<D&>(data), false);
    HRESULT hr;
    if (moved == S_OK) {
      hr = rs.SetData(0);
    } else if (bInsertIfMissing) {
      hr = rs.Insert(0, true);
    } else {
      ThrowException(moved);
    }
    if (FAILED(hr)) ThrowException(hr);
    blob.Release();
    transaction.Commit();
  }

  virtual int GetKeys(KeyArray* pKeys) {
    CRowSet<R> rs;
    OpenRowSet(rs, nullptr, nullptr, nullptr);
    CollectKeys(rs, pKeys);
    return static_cast<int>(pKeys->GetSize());
  }

  // The session that the owner holds now (NULL when it holds none).
  ATL::CSession* GetSession() const { return m_ppSession != nullptr ? *m_ppSession : nullptr; }
  const char* GetTableName() const { return m_pszTableName; }
  const char* GetSelectList() const { return m_pszSelectList; }
  const char* GetOrderBy() const { return m_pszOrderBy; }

  // Opens the rows of one key ("SELECT * FROM <table> WHERE <key condition>",
  // the key's values as parameters read from the row), or the whole table
  // when pKey is NULL; throws the failure.
  void OpenByKey(CRowSet<R>& rs, const K* pKey) {
    const char* statement = WholeTable();
    if (pKey != nullptr) {
      Aux::CStringEx condition;
      if (R::GetKeyCondition(rs, *pKey, condition)) {
        const char* text = condition;
        if (m_strKeyCondition.empty() || m_strKeyCondition != text) {
          m_strKeyCondition = text;
          m_strByKey = std::string(WholeTable()) + " WHERE " + text;
        }
        statement = m_strByKey.c_str();
      }
    }
    const HRESULT hr = rs.Open(Session(), statement);
    if (FAILED(hr)) ThrowException(hr);
  }

  // The listing open: a NULL select list is the worker's ("*"), a NULL ORDER
  // BY column the table's default one.
  void OpenRowSet(CRowSet<R>& rs, const char* condition, const char* selectList, const char* orderBy) {
    _OpenRowSet<R>(Session(), rs, m_pszTableName, condition, selectList != nullptr ? selectList : m_pszSelectList,
                   orderBy != nullptr ? orderBy : m_pszOrderBy);
  }

  void CollectKeys(CRowSet<R>& rs, KeyArray* pKeys) { _CollectKeys<R, K>(rs, pKeys); }

 private:
  // Frees the row's BLOB stream on every path: Release() runs the release
  // step where the operation reaches it, the destructor when an exception
  // leaves the operation first (the write stream of a refused insert, the
  // provider's stream of a read that failed half way).
  class BlobGuard {
   public:
    BlobGuard(CRowSet<R>& rs, bool bAfterRead) : m_rs(rs), m_bAfterRead(bAfterRead) {}
    BlobGuard(const BlobGuard&) = delete;
    BlobGuard& operator=(const BlobGuard&) = delete;
    ~BlobGuard() {
      if (m_bArmed) R::ReleaseBlob(m_rs, m_bAfterRead);
    }
    void Release() {
      m_bArmed = false;
      R::ReleaseBlob(m_rs, m_bAfterRead);
    }

   private:
    CRowSet<R>& m_rs;
    bool m_bAfterRead;
    bool m_bArmed = true;
  };

  // Every operation needs an open session; an owner that holds none (closed,
  // or never opened) makes the operation throw E_UNEXPECTED.
  const ATL::CSession& Session() const {
    ATL::CSession* session = GetSession();
    if (session == nullptr) ThrowException(E_UNEXPECTED);
    return *session;
  }

  // "SELECT * FROM <table>", formatted at the first use.
  const char* WholeTable() {
    if (m_strWholeTable.empty()) {
      Aux::CStringEx statement;
      statement.Format("SELECT * FROM %s", m_pszTableName);
      m_strWholeTable = static_cast<const char*>(statement);
    }
    return m_strWholeTable.c_str();
  }

  ATL::CSession** m_ppSession;  // the owner's session pointer; not owned
  const char* m_pszTableName;
  const char* m_pszSelectList;
  const char* m_pszOrderBy;  // NULL: no ordering
  // The statements of the opens, kept between operations: they follow from
  // the table name and the key condition alone, and the condition that the
  // row definition gives is compared at every open by key.
  std::string m_strWholeTable;
  std::string m_strKeyCondition;
  std::string m_strByKey;
};

// The table class: an interface I whose six operations forward to a worker.
template <class I, class R, class K, class D>
class CTable : public I {
 public:
  using KeyArray = CArrayEx2<K, const K&, K>;

  CTable(ATL::CSession** ppSession, const char* tableName, const char* orderBy)
      : I(), m_Impl(ppSession, tableName, orderBy) {}
  CTable(const CTable&) = delete;
  CTable& operator=(const CTable&) = delete;
  ~CTable() override = default;

  // Table objects belong to their owner and are never copied.
  Aux::CObj* Clone() const override { AfxThrowNotSupportedException(); }

  bool Exists() override { return m_Impl.Exists(); }
  void Insert(const K& key, const D& data, const CTransaction* pParent) override {
    m_Impl.Insert(key, data, pParent);
  }
  void Delete(const K& key, const CTransaction* pParent) override { m_Impl.Delete(key, pParent); }
  bool Get(const K& key, D* pData) override { return m_Impl.Get(key, pData); }
  void Modify(const K& key, const D& data, const CTransaction* pParent, bool bInsertIfMissing) override {
    m_Impl.Modify(key, data, pParent, bInsertIfMissing);
  }
  int GetKeys(KeyArray* pKeys) override { return m_Impl.GetKeys(pKeys); }

  CTableImpl<R, K, D> m_Impl;  // the derived table classes' searches read it
};

}  // namespace DbGen
