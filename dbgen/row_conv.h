// Conversions between the fields of a row buffer and the fields of keys and
// records, shared by the row definitions of both models.
//
//   texts    into the row cut to the column width, the rest NUL-filled;
//            out of it up to the NUL (or the column's width);
//   numbers  int and enumeration fields go into smallint columns as their
//            low 16 bits and come back sign-extended;
//   bools    stored as 1 or 0; any non-zero value reads as true;
//   dates    the date's value goes in whatever its status and reads back
//            valid; the date text is written as "%d.%m.%Y %H:%M:%S" and
//            never read;
//   links    the status word and the identifier's text; a NULL reads back
//            as the unknown identifier.
// They touch only the row buffer or the key/record, never the database.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/mfc/coledatetime.h"
#include "platform/oledb/oledb.h"
#include "platform/support/aux_uuid.h"
#include "platform/support/string_ex.h"
#include "platform/win/oleauto.h"
#include "platform/win/types.h"

namespace DbGen::RowConv {

inline constexpr const char* kDateTextFormat = "%d.%m.%Y %H:%M:%S";

// Text into a column of N bytes: at most N - 1 characters, the rest of the
// column NUL.
template <std::size_t N>
void PutText(char (&column)[N], const char* text) {
  const std::size_t length = strnlen(text, N - 1);
  std::memcpy(column, text, length);
  std::memset(column + length, 0, N - length);
}

// The column's characters up to its NUL; a column that a reader filled to
// the brim without one ends at its width.
template <std::size_t N>
void GetText(const char (&column)[N], Aux::CStringEx& text) {
  text = CString(column, static_cast<int>(strnlen(column, N)));
}

// The key condition's copy of an identifier: its text, NUL-filled, at most
// 40 characters.
inline void PutKeyId(char (&column)[41], const CAuxUUID& id) { PutText(column, id.GetString()); }

// An identifier writes its text and NUL into a 41-byte column.
inline void PutId(char (&column)[41], const CAuxUUID& id) { id.Get(column); }

// The identifier the column's text names (at most its first 40 characters),
// read into `id` in place.
inline void ReadId(const char (&column)[41], CAuxUUID& id) { id.SetStringIn(column); }

inline CAuxUUID GetId(const char (&column)[41]) {
  CAuxUUID id(GUID_NULL);
  id.SetStringIn(column);
  return id;
}

// int and enumeration fields travel through smallint columns: their low
// 16 bits go in, and the column comes back sign-extended.
template <class T>
void PutShort(SHORT& column, T value) {
  column = static_cast<SHORT>(static_cast<USHORT>(static_cast<std::uint32_t>(value)));
}

template <class T>
void GetShort(SHORT column, T& value) {
  value = static_cast<T>(static_cast<int>(column));
}

// A bool is stored as 1 or 0, and any non-zero column reads as true.
inline void PutBool(VARIANT_BOOL& column, bool value) { column = value ? 1 : 0; }
inline bool GetBool(VARIANT_BOOL column) { return column != 0; }

// The date's value goes in whatever its status; it comes back valid.
inline void PutDate(double& column, const COleDateTime& date) { column = date.m_dt; }
inline void GetDate(double column, COleDateTime& date) {
  date.m_dt = column;
  date.m_status = COleDateTime::valid;
}

// The date as text, written beside the date and never read back.
inline void PutDateText(char (&column)[41], const COleDateTime& date) {
  PutText(column, date.Format(kDateTextFormat));
}

// A nullable link: its status word and its identifier's text. A NULL
// column delivers no text (the provider leaves the buffer as it was, which
// in a row set read row by row is the previous row's identifier), so a NULL
// link reads as the unknown identifier.
inline void PutLink(DBSTATUS& status, char (&column)[41], DWORD dwStatus, const CAuxUUID& id) {
  status = dwStatus;
  PutId(column, id);
}
inline void GetLink(DBSTATUS status, const char (&column)[41], DWORD& dwStatus, CAuxUUID& id) {
  dwStatus = status;
  if (status == DBSTATUS_S_ISNULL)
    id.SetUnknown();
  else
    ReadId(column, id);
}

// Both directions of one link in one call.
inline void ExchangeLink(DBSTATUS& status, char (&column)[41], DWORD& dwStatus, CAuxUUID& id, bool bFromRow) {
  if (bFromRow)
    GetLink(status, column, dwStatus, id);
  else
    PutLink(status, column, dwStatus, id);
}

// Both directions of a link without a status part.
inline void ExchangeId(char (&column)[41], CAuxUUID& id, bool bFromRow) {
  if (bFromRow)
    ReadId(column, id);
  else
    PutId(column, id);
}

// One field in either direction (bFromRow true: row to record), by the
// column's and the field's types: text, smallint (int, short or
// enumeration field), double, date, bit (a bool field in a smallint-sized
// boolean column).
template <std::size_t N>
void Field(char (&column)[N], Aux::CStringEx& text, bool bFromRow) {
  if (bFromRow)
    GetText(column, text);
  else
    PutText(column, text);
}
template <class T>
void Field(SHORT& column, T& value, bool bFromRow) {
  if (bFromRow)
    GetShort(column, value);
  else
    PutShort(column, value);
}
inline void Field(VARIANT_BOOL& column, bool& value, bool bFromRow) {
  if (bFromRow)
    value = GetBool(column);
  else
    PutBool(column, value);
}
inline void Field(double& column, double& value, bool bFromRow) {
  if (bFromRow)
    value = column;
  else
    column = value;
}
inline void Field(double& column, COleDateTime& date, bool bFromRow) {
  if (bFromRow)
    GetDate(column, date);
  else
    PutDate(column, date);
}

// A date column with its text column: the text is written, never read.
inline void DateFields(double& column, char (&textColumn)[41], COleDateTime& date, bool bFromRow) {
  Field(column, date, bFromRow);
  if (!bFromRow) PutDateText(textColumn, date);
}

// The measurement's texts and date (DBGEN_MMENT_TEXT_FIELDS).
template <class R, class F>
void MmentTexts(R& row, F& data, bool bFromRow) {
  Field(row.strIdentity, data.strIdentity, bFromRow);
  Field(row.strOperator, data.strOperator, bFromRow);
  Field(row.strCustomer, data.strCustomer, bFromRow);
  Field(row.strLaboratory, data.strLaboratory, bFromRow);
  Field(row.strRemark, data.strRemark, bFromRow);
  DateFields(row.dtDateTime, row.strDateTime, data.dtDateTime, bFromRow);
}

template <class R>
void ZeroRow(R* row) {
  std::memset(static_cast<void*>(row), 0, sizeof(R));
}

}  // namespace DbGen::RowConv
