// Conversion of bound values between the consumer's buffers and SQLite:
// the rules that provider.h gives for Binding, in one place for parameters,
// fetches, changes and inserts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/oledb/provider.h"

struct sqlite3_stmt;
struct sqlite3_value;

namespace Oledb {

// A value taken from a consumer's buffer, ready to be bound.
struct InValue {
  enum class Kind : unsigned char { kSkip, kDefault, kNull, kInt, kReal, kText, kBlob };
  Kind kind = Kind::kNull;
  std::int64_t i = 0;
  double r = 0;
  std::string bytes;          // owned text (UTF-8) or BLOB bytes
  std::string_view external;  // or, when its data is set, the consumer's own bytes

  // The text or bytes to bind.
  std::string_view View() const { return external.data() ? external : std::string_view(bytes); }
};

enum class InUse {
  kParameter,  // text ends at its first NUL; the value is copied
  kChange,     // SetData / Insert: may point into the consumer's buffer until the step
};

// Takes the value of `b`, its parts `shift` bytes away. Storage objects are
// read whole and Released here, also when the value turns out to be
// unusable. Returns DBSTATUS_S_OK, or the error status of the value (written
// into the status part as well).
DBSTATUS TakeValue(const Binding& b, std::ptrdiff_t shift, InUse use, InValue* out);

// Binds v to parameter `index` (1-based) of stmt. kSkip and kDefault bind nothing.
int BindValue(sqlite3_stmt* stmt, int index, const InValue& v);

// The type that each column of the current row had before a fetch
// converted its value in place (a BLOB read as text turns into text):
// types[ordinal - 1], written while it is 0 (not noted). Only a conversion
// changes the type; values delivered as they are stored note nothing, and
// `noted` says whether any entry was written since it was last cleared.
struct TypeNotes {
  unsigned char* types = nullptr;
  bool noted = false;
};

// Delivers into each binding, its parts `shift` bytes away, the column of
// stmt's current row that its ordinal names (ordinal i: column i - 1 +
// offset; the caller has checked them). Each value is taken once with sqlite3_column_value and read through
// the sqlite3_value interfaces, which skip the statement's mutex and error
// bookkeeping that every sqlite3_column_* call repeats. Such a value is one
// the engine calls unprotected, which matters only when another thread uses
// the connection: the provider's connections are opened without a mutex and
// used by one thread at a time. With `notes`, a value that the fetch converts
// in place first has its type noted. Answers the number of values that
// could not be delivered.
ULONG DeliverRow(sqlite3_stmt* stmt, int offset, const Binding* bindings, ULONG count, std::ptrdiff_t shift,
                 TypeNotes* notes);

}  // namespace Oledb
