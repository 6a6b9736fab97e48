/*
 * Moves values between a consumer's bound buffers and SQLite, in both directions. Inward,
 * TakeValue turns a binding's status, length and value parts into an InValue, and BindValue hands
 * that to a statement without copying it, so the InValue has to outlive the step. Outward,
 * DeliverRow goes through the bindings of the current row: DeliverOne first tries
 * DeliveredDirectly for common pairs that need no conversion, and falls back to DeliverColumn for
 * the rest. Both routes write the same parts for the same value, so a change to one has to be
 * matched in the other.
 */
#include "platform/oledb/convert.h"

#include <sqlite3.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/oledb/blob_stream.h"
#include "platform/win/oleauto.h"
#include "platform/win/text.h"

namespace Oledb {
namespace {

// Eight bytes at a time, the last eight overlapping the ones before: every
// text column of every row passes here.
bool IsAscii(const unsigned char* p, std::size_t n) {
  // Under eight bytes the word at p + n - 8 would begin before the buffer, so short text is
  // checked byte by byte. Empty text counts as ASCII.
  if (n < 8) {
    unsigned char any = 0;
    for (std::size_t i = 0; i < n; ++i) any |= p[i];
    return (any & 0x80) == 0;
  }
  std::uint64_t word, any;
  // The tail word is read first and covers what the loop leaves over. With n = 13 it holds bytes 5
  // to 12, and the loop reads bytes 0 to 7 and stops because 8 + 8 > 13.
  std::memcpy(&any, p + n - 8, 8);
  for (std::size_t i = 0; i + 8 <= n; i += 8) {
    std::memcpy(&word, p + i, 8);
    any |= word;
  }
  // A byte outside ASCII has its top bit set. The words were ORed together, so one test of the
  // eight top bits answers for the whole text.
  return (any & 0x8080808080808080ull) == 0;
}

// Copies the n bytes at `from` to `to` the way IsAscii reads them, and says
// whether they were all ASCII; on false `to` holds the bytes all the same.
bool CopyAscii(unsigned char* to, const unsigned char* from, std::size_t n) {
  if (n < 8) {
    // Four to seven bytes are moved as two words that may overlap: with n = 6 the head is bytes 0
    // to 3 and the tail bytes 2 to 5.
    if (n >= 4) {
      std::uint32_t head, tail;
      std::memcpy(&head, from, 4);
      std::memcpy(&tail, from + n - 4, 4);
      std::memcpy(to, &head, 4);
      std::memcpy(to + n - 4, &tail, 4);
      return ((head | tail) & 0x80808080u) == 0;
    }
    unsigned char any = 0;
    for (std::size_t i = 0; i < n; ++i) any |= (to[i] = from[i]);
    return (any & 0x80) == 0;
  }
  std::uint64_t word, any;
  // The tail is written before the loop reads the rest, so the two buffers must not overlap. With
  // n = 20 the tail is bytes 12 to 19 and the loop copies 0 to 7 and 8 to 15.
  std::memcpy(&any, from + n - 8, 8);
  std::memcpy(to + n - 8, &any, 8);
  for (std::size_t i = 0; i + 8 <= n; i += 8) {
    std::memcpy(&word, from + i, 8);
    std::memcpy(to + i, &word, 8);
    any |= word;
  }
  return (any & 0x8080808080808080ull) == 0;
}

// Consumer buffers are laid out by offsets that need not suit T's alignment. Going through memcpy
// keeps the read valid at any address, where a cast and dereference would not be.
template <class T>
T Load(const void* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// The counterpart of Load, for writing at an address that may be unaligned.
template <class T>
void Store(void* p, T v) {
  std::memcpy(p, &v, sizeof v);
}

// A storage object can be asked for by the flag or by the type alone. Both directions test it
// before they switch on b.type, so those switches have no case for DBTYPE_IUNKNOWN.
bool IsObjectBinding(const Binding& b) { return b.isObject || b.type == DBTYPE_IUNKNOWN; }

// ---------------------------------------------------------------------------
// Into the engine

DBSTATUS Fail(const Binding& b, DBSTATUS status) {
  // The status part is optional. The status is returned as well, so the caller learns of the
  // failure even when none is bound.
  if (b.status) *b.status = status;
  return status;
}

// Without a copy the view points into the consumer's buffer, which then has to stay unchanged
// until the statement has been stepped.
void SetText(InValue* out, std::string_view text, bool copy) {
  out->kind = InValue::Kind::kText;
  if (copy)
    out->bytes.assign(text.data(), text.size());
  else
    out->external = text;
}

// T is the width and signedness of the consumer's value. It is widened to 64 bits, which loses
// nothing for the types this is used with; DBTYPE_UI8 has its own case because it can exceed the
// signed range.
template <class T>
DBSTATUS TakeInteger(const Binding& b, InValue* out) {
  out->kind = InValue::Kind::kInt;
  out->i = Load<T>(b.value);
  return DBSTATUS_S_OK;
}

// Reads the consumer's storage object whole and Releases it.
DBSTATUS TakeObject(const Binding& b, InValue* out) {
  IUnknown* unknown = Load<IUnknown*>(b.value);
  out->kind = InValue::Kind::kBlob;
  out->bytes.clear();
  // A null object pointer gives an empty BLOB, not a NULL, and there is nothing to Release.
  if (!unknown) return DBSTATUS_S_OK;
  ISequentialStream* stream = nullptr;
  HRESULT hr = unknown->QueryInterface(IID_ISequentialStream, reinterpret_cast<void**>(&stream));
  DBSTATUS status = DBSTATUS_S_OK;
  // A QueryInterface that reports success but hands back no pointer is treated like a failure, so
  // the loop below always has a stream.
  if (FAILED(hr) || !stream) {
    status = DBSTATUS_E_CANTCONVERTVALUE;
  } else {
    char chunk[65536];
    for (;;) {
      // Set to zero before each Read, so a stream that leaves the count alone ends the loop
      // instead of repeating the previous chunk's length.
      ULONG got = 0;
      hr = stream->Read(chunk, sizeof chunk, &got);
      if (FAILED(hr)) {
        status = DBSTATUS_E_CANTCONVERTVALUE;
        break;
      }
      if (got > sizeof chunk) got = sizeof chunk;  // a stream that lies about its count
      out->bytes.append(chunk, got);
      // A chunk that is not full marks the end. A BLOB of exactly 65536 bytes therefore takes a
      // second Read, which delivers 0.
      if (got < sizeof chunk) break;
    }
    stream->Release();
  }
  // The provider owns the object it was given: one Release, success or not.
  unknown->Release();
  if (status != DBSTATUS_S_OK) return Fail(b, status);
  return DBSTATUS_S_OK;
}

DBSTATUS TakePlacedValue(const Binding& b, InUse use, InValue* out);

}  // namespace

// With no shift the binding is used as it is, which saves copying it for each value. Otherwise a
// placed copy is made for the duration of the call.
DBSTATUS TakeValue(const Binding& b, std::ptrdiff_t shift, InUse use, InValue* out) {
  if (shift == 0) return TakePlacedValue(b, use, out);
  const Binding placed = Placed(b, shift);
  return TakePlacedValue(placed, use, out);
}

namespace {

DBSTATUS TakePlacedValue(const Binding& b, InUse use, InValue* out) {
  // The InValue may be reused from an earlier value. View prefers external whenever its data is
  // set, so a view left over from before would hide the new contents of bytes.
  out->bytes.clear();
  out->external = {};
  // An unbound status part means that the value is present. The status is tested before the value
  // part, so NULL, ignore and default need no value pointer.
  const DBSTATUS given = b.status ? *b.status : DBSTATUS_S_OK;
  switch (given) {
    case DBSTATUS_S_OK:
      break;
    case DBSTATUS_S_ISNULL:
      out->kind = InValue::Kind::kNull;
      return DBSTATUS_S_OK;
    case DBSTATUS_S_IGNORE:
      // A parameter has no column whose old value could be kept, so ignore becomes NULL there. For
      // a change or insert it is passed on as kSkip, and default is told apart in the same way.
      out->kind = use == InUse::kParameter ? InValue::Kind::kNull : InValue::Kind::kSkip;
      return DBSTATUS_S_OK;
    case DBSTATUS_S_DEFAULT:
      out->kind = use == InUse::kParameter ? InValue::Kind::kNull : InValue::Kind::kDefault;
      return DBSTATUS_S_OK;
    default:
      return Fail(b, DBSTATUS_E_BADSTATUS);
  }
  if (!b.value) return Fail(b, DBSTATUS_E_UNAVAILABLE);
  if (IsObjectBinding(b)) return TakeObject(b, out);

  // Parameters are copied, so they do not depend on the consumer's buffer afterwards. Changes and
  // inserts may refer to it.
  const bool copy = use == InUse::kParameter;
  switch (b.type) {
    case DBTYPE_STR: {
      const char* p = static_cast<const char*>(b.value);
      // A maxLength of 0 sets no limit, and the text must then end in a NUL. Otherwise the search
      // stops at maxLength, so a full buffer without a NUL is accepted.
      std::size_t limit = b.maxLength ? b.maxLength : std::numeric_limits<std::size_t>::max();
      std::size_t n = strnlen(p, limit);
      // The length part can only shorten the text: over "hello" a length of 3 gives "hel", and a
      // length of 9 still gives five characters. Parameters ignore it.
      if (use != InUse::kParameter && b.length && *b.length < n) n = *b.length;
      // ASCII bytes are the same in the ANSI code page and in UTF-8, so they can be used as they
      // lie. Other text is converted into bytes, which the InValue owns whatever the use.
      if (IsAscii(reinterpret_cast<const unsigned char*>(p), n)) {
        SetText(out, std::string_view(p, n), copy);
      } else {
        out->kind = InValue::Kind::kText;
        out->bytes = Win::AnsiToUtf8(std::string_view(p, n));
      }
      return DBSTATUS_S_OK;
    }
    case DBTYPE_WSTR: {
      const char16_t* p = static_cast<const char16_t*>(b.value);
      // maxLength and the length part count bytes, while n counts UTF-16 units, hence the halving
      // here and below.
      std::size_t limit = b.maxLength ? b.maxLength / 2 : std::numeric_limits<std::size_t>::max();
      std::size_t n = 0;
      while (n < limit && p[n]) ++n;
      if (use != InUse::kParameter && b.length && *b.length / 2 < n) n = *b.length / 2;
      out->kind = InValue::Kind::kText;
      out->bytes = Win::WideToUtf8(std::u16string_view(p, n));
      return DBSTATUS_S_OK;
    }
    case DBTYPE_BSTR: {
      BSTR s = Load<BSTR>(b.value);
      out->kind = InValue::Kind::kText;
      // The length comes from the BSTR itself, so NULs inside the text are kept. A null BSTR is
      // empty text, not a NULL.
      out->bytes = s ? Win::WideToUtf8(std::u16string_view(s, SysStringLen(s))) : std::string();
      return DBSTATUS_S_OK;
    }
    case DBTYPE_BYTES: {
      // Bytes have no terminator, so the length part decides, capped by maxLength when that is
      // set. With a length of 10 and a maxLength of 4, four bytes are taken. Without a length part
      // the whole buffer counts.
      std::size_t n = b.length ? *b.length : b.maxLength;
      if (b.maxLength && n > b.maxLength) n = b.maxLength;
      out->kind = InValue::Kind::kBlob;
      if (copy)
        out->bytes.assign(static_cast<const char*>(b.value), n);
      else
        out->external = std::string_view(static_cast<const char*>(b.value), n);
      return DBSTATUS_S_OK;
    }
    case DBTYPE_GUID:
      // A GUID is stored as its bytes in memory order, the form that DeliverColumn copies back.
      out->kind = InValue::Kind::kBlob;
      out->bytes.assign(static_cast<const char*>(b.value), sizeof(GUID));
      return DBSTATUS_S_OK;
    case DBTYPE_I1: return TakeInteger<std::int8_t>(b, out);
    case DBTYPE_UI1: return TakeInteger<std::uint8_t>(b, out);
    case DBTYPE_I2: return TakeInteger<std::int16_t>(b, out);
    case DBTYPE_UI2: return TakeInteger<std::uint16_t>(b, out);
    case DBTYPE_I4: return TakeInteger<std::int32_t>(b, out);
    case DBTYPE_UI4: return TakeInteger<std::uint32_t>(b, out);
    case DBTYPE_I8: return TakeInteger<std::int64_t>(b, out);
    case DBTYPE_UI8: {
      std::uint64_t v = Load<std::uint64_t>(b.value);
      // SQLite integers are signed 64-bit, so the upper half of the unsigned range is refused here
      // instead of turning negative in the cast.
      if (v > std::uint64_t(std::numeric_limits<std::int64_t>::max())) return Fail(b, DBSTATUS_E_DATAOVERFLOW);
      out->kind = InValue::Kind::kInt;
      out->i = std::int64_t(v);
      return DBSTATUS_S_OK;
    }
    case DBTYPE_BOOL:
      out->kind = InValue::Kind::kInt;
      // VARIANT_TRUE is -1, but any nonzero value is stored as 1.
      out->i = Load<VARIANT_BOOL>(b.value) != 0 ? 1 : 0;
      return DBSTATUS_S_OK;
    case DBTYPE_R4: out->kind = InValue::Kind::kReal; out->r = Load<float>(b.value); return DBSTATUS_S_OK;
    case DBTYPE_R8:
    // A date is already a double in the consumer's buffer and is stored as that number, not as
    // text.
    case DBTYPE_DATE:
      out->kind = InValue::Kind::kReal;
      out->r = Load<double>(b.value);
      return DBSTATUS_S_OK;
    default:
      return Fail(b, DBSTATUS_E_CANTCONVERTVALUE);
  }
}

}  // namespace

int BindValue(sqlite3_stmt* stmt, int index, const InValue& v) {
  switch (v.kind) {
    case InValue::Kind::kSkip:
    case InValue::Kind::kDefault:
      // Binding nothing leaves the parameter with what it held before, since SQLite keeps bindings
      // across a reset.
      return SQLITE_OK;
    case InValue::Kind::kNull:
      return sqlite3_bind_null(stmt, index);
    case InValue::Kind::kInt:
      return sqlite3_bind_int64(stmt, index, v.i);
    case InValue::Kind::kReal:
      return sqlite3_bind_double(stmt, index, v.r);
    case InValue::Kind::kText: {
      std::string_view text = v.View();
      // The size is passed to SQLite as an int, and a larger one would wrap in the cast.
      if (text.size() > std::size_t(std::numeric_limits<int>::max())) return SQLITE_TOOBIG;
      // A null pointer would bind NULL, so the literal stands in to keep empty text as text.
      // SQLITE_STATIC makes SQLite keep the pointer: v, and any buffer it refers to, must stay
      // unchanged until the statement is stepped or bound again.
      return sqlite3_bind_text(stmt, index, text.data() ? text.data() : "", int(text.size()), SQLITE_STATIC);
    }
    case InValue::Kind::kBlob: {
      std::string_view bytes = v.View();
      // An empty array is a zero-length BLOB, never NULL.
      if (bytes.empty()) return sqlite3_bind_zeroblob(stmt, index, 0);
      if (bytes.size() > std::size_t(std::numeric_limits<int>::max())) return SQLITE_TOOBIG;
      return sqlite3_bind_blob(stmt, index, bytes.data(), int(bytes.size()), SQLITE_STATIC);
    }
  }
  // Reached only with a kind outside the enumeration.
  return SQLITE_MISUSE;
}

// ---------------------------------------------------------------------------
// Out of the engine

namespace {

// Result of delivering one column into a binding.
enum class OutResult { kOk, kWarning, kError };

// Strips spaces and tabs only; a line break stays and makes the number parse fail.
std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A number out of a column, as an integer or a real, by the column's type.
struct Number {
  // Tells which of i and r holds the value. The other may contain leftovers of a failed parse and
  // must not be read.
  bool isInt = true;
  std::int64_t i = 0;
  double r = 0;
};

DBSTATUS ColumnNumber(sqlite3_value* v, int type, Number* out) {
  switch (type) {
    case SQLITE_INTEGER:
      out->isInt = true;
      out->i = sqlite3_value_int64(v);
      return DBSTATUS_S_OK;
    case SQLITE_FLOAT:
      out->isInt = false;
      out->r = sqlite3_value_double(v);
      return DBSTATUS_S_OK;
    case SQLITE_TEXT: {
      // The text is fetched before its size, because sqlite3_value_text may convert the value and
      // the byte count has to describe the converted form.
      const char* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
      std::string_view s = Trimmed(std::string_view(p ? p : "", std::size_t(sqlite3_value_bytes(v))));
      if (s.empty()) return DBSTATUS_E_CANTCONVERTVALUE;
      std::string_view digits = s;
      // from_chars accepts a minus sign but no plus, so a leading plus is dropped first.
      if (digits.front() == '+') digits.remove_prefix(1);
      auto ri = std::from_chars(digits.data(), digits.data() + digits.size(), out->i);
      // The parse must use up the whole text. "12" is an integer, but for "1e3" it stops after the
      // 1, and the text is then read again as the real 1000. An integer too large for 64 bits also
      // goes on to the real parse.
      if (ri.ec == std::errc() && ri.ptr == digits.data() + digits.size()) {
        out->isInt = true;
        return DBSTATUS_S_OK;
      }
      auto rr = std::from_chars(digits.data(), digits.data() + digits.size(), out->r);
      if (rr.ec == std::errc() && rr.ptr == digits.data() + digits.size()) {
        out->isInt = false;
        return DBSTATUS_S_OK;
      }
      // Words are tried last and compared with s, which still has its sign, so "+true" is not
      // accepted.
      if (s == "true" || s == "True" || s == "TRUE") {
        out->isInt = true;
        out->i = 1;
        return DBSTATUS_S_OK;
      }
      if (s == "false" || s == "False" || s == "FALSE") {
        out->isInt = true;
        out->i = 0;
        return DBSTATUS_S_OK;
      }
      return DBSTATUS_E_CANTCONVERTVALUE;
    }
    default:
      return DBSTATUS_E_CANTCONVERTVALUE;
  }
}

// An integer of the range [lo, hi]; reals are rounded to the nearest.
DBSTATUS ToInteger(const Number& n, std::int64_t lo, std::uint64_t hi, std::int64_t* out) {
  if (n.isInt) {
    // A negative number for an unsigned target is a sign mismatch, otherwise an overflow: -3 into
    // UI1 gives the first, -200 into I1 the second.
    if (n.i < lo) return lo == 0 ? DBSTATUS_E_SIGNMISMATCH : DBSTATUS_E_DATAOVERFLOW;
    // hi is unsigned so that it can hold the top of UI8. Testing for n.i > 0 first keeps a
    // negative number from becoming a huge unsigned one in the cast.
    if (n.i > 0 && std::uint64_t(n.i) > hi) return DBSTATUS_E_DATAOVERFLOW;
    *out = n.i;
    return DBSTATUS_S_OK;
  }
  if (std::isnan(n.r)) return DBSTATUS_E_CANTCONVERTVALUE;
  // Rounding comes before the range checks, so 127.4 fits I1 as 127 while 127.6 becomes 128 and
  // overflows. In the default rounding mode halves go to the even neighbour, so 2.5 gives 2.
  double r = std::nearbyint(n.r);
  if (r < double(lo) - 0.5) return lo == 0 ? DBSTATUS_E_SIGNMISMATCH : DBSTATUS_E_DATAOVERFLOW;
  // As a double the constant is 2^63, the first value that int64 cannot hold. The comparison with
  // hi alone would let it through for the 64-bit types, and the cast would then be undefined.
  if (r >= 9223372036854775807.0 || r > double(hi)) return DBSTATUS_E_DATAOVERFLOW;
  *out = std::int64_t(r);
  return DBSTATUS_S_OK;
}

double ToReal(const Number& n) { return n.isInt ? double(n.i) : n.r; }

OutResult Done(const Binding& b, DBSTATUS status, DBLENGTH length) {
  if (b.status) *b.status = status;
  // The length is written only when a value, whole or cut, was delivered. After an error the
  // length part keeps what it held.
  if (b.length && (status == DBSTATUS_S_OK || status == DBSTATUS_S_TRUNCATED)) *b.length = length;
  if (status == DBSTATUS_S_OK || status == DBSTATUS_S_ISNULL) return OutResult::kOk;
  if (status == DBSTATUS_S_TRUNCATED) return OutResult::kWarning;
  return OutResult::kError;
}

// A number into an integer binding of type T, refused outside T's range.
template <class T>
OutResult DeliverInteger(const Binding& b, const Number& num) {
  std::int64_t v = 0;
  const DBSTATUS st = ToInteger(num, std::int64_t(std::numeric_limits<T>::min()),
                                std::uint64_t(std::numeric_limits<T>::max()), &v);
  // The consumer's value is overwritten only once the number is known to fit.
  if (st == DBSTATUS_S_OK) Store<T>(b.value, T(v));
  return Done(b, st, sizeof(T));
}

// Caps a size at the largest DBLENGTH, so that a narrower type cannot wrap to a small length.
DBLENGTH Clamp(std::size_t n) {
  return n > std::numeric_limits<DBLENGTH>::max() ? std::numeric_limits<DBLENGTH>::max() : DBLENGTH(n);
}

OutResult DeliverText(sqlite3_value* v, const Binding& b) {
  const unsigned char* p = sqlite3_value_text(v);
  std::size_t n = std::size_t(sqlite3_value_bytes(v));
  if (!p) n = 0;
  std::string converted;
  const char* src = reinterpret_cast<const char*>(p);
  if (n && !IsAscii(p, n)) {
    // The converted string has to live until the copy below, because src points into it. From here
    // on n counts ANSI bytes, which is also the length reported.
    converted = Win::Utf8ToAnsi(std::string_view(src, n));
    src = converted.data();
    n = converted.size();
  }
  char* dst = static_cast<char*>(b.value);
  // With no room even for the terminator nothing is written, and only the status and length tell
  // of the text.
  if (b.maxLength == 0) return Done(b, n ? DBSTATUS_S_TRUNCATED : DBSTATUS_S_OK, Clamp(n));
  std::size_t room = b.maxLength - 1;
  // One byte is kept for the NUL. "hello" with a maxLength of 4 arrives as "hel" and its NUL,
  // truncated, with a length of 5: the full length, so that the consumer can size a second fetch.
  std::size_t copy = n < room ? n : room;
  if (copy) std::memcpy(dst, src, copy);
  dst[copy] = '\0';
  return Done(b, copy < n ? DBSTATUS_S_TRUNCATED : DBSTATUS_S_OK, Clamp(n));
}

OutResult DeliverWide(sqlite3_value* v, const Binding& b) {
  const unsigned char* p = sqlite3_value_text(v);
  std::size_t n = p ? std::size_t(sqlite3_value_bytes(v)) : 0;
  std::u16string wide = Win::Utf8ToWide(std::string_view(reinterpret_cast<const char*>(p), n));
  char16_t* dst = static_cast<char16_t*>(b.value);
  // Whole UTF-16 units only; an odd last byte of the buffer stays unused. For five characters and
  // a maxLength of 8 there are 4 units: three characters and the NUL are written, and the length
  // says 10 bytes.
  std::size_t units = b.maxLength / 2;
  if (units == 0) return Done(b, wide.empty() ? DBSTATUS_S_OK : DBSTATUS_S_TRUNCATED, Clamp(wide.size() * 2));
  std::size_t copy = wide.size() < units - 1 ? wide.size() : units - 1;
  // Never leave half of a surrogate pair at the end.
  if (copy < wide.size() && copy > 0 && wide[copy - 1] >= 0xD800 && wide[copy - 1] <= 0xDBFF) --copy;
  if (copy) std::memcpy(dst, wide.data(), copy * 2);
  dst[copy] = u'\0';
  return Done(b, copy < wide.size() ? DBSTATUS_S_TRUNCATED : DBSTATUS_S_OK, Clamp(wide.size() * 2));
}

OutResult DeliverBytes(sqlite3_value* v, const Binding& b) {
  const void* p = sqlite3_value_blob(v);
  // SQLite returns a null pointer for a zero-length BLOB, which is delivered as 0 bytes with an OK
  // status.
  std::size_t n = p ? std::size_t(sqlite3_value_bytes(v)) : 0;
  std::size_t copy = n < b.maxLength ? n : b.maxLength;
  if (copy) std::memcpy(b.value, p, copy);
  return Done(b, copy < n ? DBSTATUS_S_TRUNCATED : DBSTATUS_S_OK, Clamp(n));
}

OutResult DeliverObject(sqlite3_value* v, const Binding& b) {
  // The stream can be handed out only as one of these two interfaces, so another request is
  // refused before anything is created.
  if (!(b.object.iid == IID_ISequentialStream || b.object.iid == IID_IUnknown))
    return Done(b, DBSTATUS_E_CANTCONVERTVALUE, 0);
  const void* p = sqlite3_value_blob(v);
  std::size_t n = p ? std::size_t(sqlite3_value_bytes(v)) : 0;
  BlobStream* stream = new BlobStream(p, n);
  // The stream's single reference goes to the consumer through the value part. The pointer is
  // stored as ISequentialStream, the type that the NULL case also writes.
  Store<ISequentialStream*>(b.value, stream);
  return Done(b, DBSTATUS_S_OK, Clamp(n));
}

// A value delivered whole: status and length parts, where bound, say so.
inline OutResult Delivered(const Binding& b, DBLENGTH length) {
  if (b.status) *b.status = DBSTATUS_S_OK;
  if (b.length) *b.length = length;
  return OutResult::kOk;
}

// An integer into a binding of type T when it fits; false leaves the value
// to the general path, which gives the status of one that does not.
template <class T>
inline bool FitInteger(const Binding& b, std::int64_t i) {
  // For 40000 and int16 the answer is false and the buffer is untouched; DeliverInteger then
  // reports the overflow.
  if (i < std::int64_t(std::numeric_limits<T>::min())) return false;
  if (i > 0 && std::uint64_t(i) > std::uint64_t(std::numeric_limits<T>::max())) return false;
  Store<T>(b.value, T(i));
  return true;
}

// The pairs of value and binding type that row buffers hold, delivered
// straight; false for every other pair (NULLs, conversions, objects,
// bindings without a value part), for an integer out of its binding's range
// and for text that is not ASCII or does not fit, which the general path
// delivers with its status. What it delivers, it delivers as the general
// path would.
inline bool DeliveredDirectly(sqlite3_value* v, int type, const Binding& b) {
  if (!b.value || b.isObject) return false;
  // Texts first: the most common binding of a row, which the jump table of
  // the switch below would reach only by a second comparison.
  if (b.type == DBTYPE_STR) {
    if (type != SQLITE_TEXT) return false;
    const unsigned char* p = sqlite3_value_text(v);
    // The room test needs n + 1 bytes, so text of exactly maxLength bytes is left to DeliverText,
    // which cuts it. CopyAscii may already have filled the buffer when it finds a byte outside
    // ASCII; that is harmless, since DeliverText writes the converted text over it.
    const std::size_t n = std::size_t(sqlite3_value_bytes(v));
    // The engine's text ends in a NUL, which is copied with it.
    if (!p || n >= b.maxLength || !CopyAscii(static_cast<unsigned char*>(b.value), p, n + 1)) return false;
    Delivered(b, DBLENGTH(n));
    return true;
  }
  switch (b.type) {
    case DBTYPE_R8:
    case DBTYPE_DATE:
      if (type == SQLITE_FLOAT) {
        Store<double>(b.value, sqlite3_value_double(v));
      } else if (type == SQLITE_INTEGER) {
        Store<double>(b.value, double(sqlite3_value_int64(v)));
      } else {
        return false;
      }
      Delivered(b, 8);
      return true;
    case DBTYPE_I2:
      if (type != SQLITE_INTEGER || !FitInteger<std::int16_t>(b, sqlite3_value_int64(v))) return false;
      Delivered(b, 2);
      return true;
    case DBTYPE_I4:
      if (type != SQLITE_INTEGER || !FitInteger<std::int32_t>(b, sqlite3_value_int64(v))) return false;
      Delivered(b, 4);
      return true;
    case DBTYPE_I8:
      // A stored integer is 64 bits wide, so no range check is needed here.
      if (type != SQLITE_INTEGER) return false;
      Store<std::int64_t>(b.value, sqlite3_value_int64(v));
      Delivered(b, 8);
      return true;
    case DBTYPE_BOOL:
      if (type != SQLITE_INTEGER) return false;
      Store<VARIANT_BOOL>(b.value, sqlite3_value_int64(v) != 0 ? VARIANT_TRUE : VARIANT_FALSE);
      Delivered(b, sizeof(VARIANT_BOOL));
      return true;
    default:
      return false;
  }
}

// Delivers the value `v` of a column of the current row into the parts of
// `b`, `type` being its sqlite3_value_type. A value read as text or bytes is
// converted in place, as sqlite3_column_text does.
OutResult DeliverColumn(sqlite3_value* v, int type, const Binding& b) {
  if (type == SQLITE_NULL) {
    // Without a status part a NULL cannot be told: the value is left alone.
    if (!b.status) return OutResult::kError;
    // The pointer is cleared so that a consumer does not Release whatever the buffer held before.
    if (IsObjectBinding(b) && b.value) Store<ISequentialStream*>(b.value, nullptr);
    if (b.length) *b.length = 0;
    *b.status = DBSTATUS_S_ISNULL;
    return OutResult::kOk;
  }
  if (!b.value) {
    // A binding of the length and status only.
    DBLENGTH n = 0;
    // Only types of variable size report a length here. For the others n stays 0, and no
    // conversion is tried, so the status is OK even where delivering the value would fail.
    if (b.type == DBTYPE_STR || b.type == DBTYPE_BYTES || b.type == DBTYPE_WSTR || IsObjectBinding(b)) {
      if (b.type == DBTYPE_STR && type == SQLITE_TEXT) {
        const unsigned char* p = sqlite3_value_text(v);
        std::size_t bytes = std::size_t(sqlite3_value_bytes(v));
        n = Clamp(IsAscii(p, bytes) ? bytes : Win::Utf8ToAnsi(std::string_view(reinterpret_cast<const char*>(p), bytes)).size());
      } else if (b.type == DBTYPE_WSTR) {
        const unsigned char* p = sqlite3_value_text(v);
        n = Clamp(Win::Utf8ToWide(std::string_view(reinterpret_cast<const char*>(p), std::size_t(sqlite3_value_bytes(v)))).size() * 2);
      } else {
        // Called for its effect: a number is turned into text in place, and the byte count below
        // then measures that text.
        sqlite3_value_blob(v);
        n = Clamp(std::size_t(sqlite3_value_bytes(v)));
      }
    }
    return Done(b, DBSTATUS_S_OK, n);
  }
  if (IsObjectBinding(b)) return DeliverObject(v, b);

  switch (b.type) {
    case DBTYPE_STR:
      return DeliverText(v, b);
    case DBTYPE_WSTR:
      return DeliverWide(v, b);
    case DBTYPE_BYTES:
      return DeliverBytes(v, b);
    case DBTYPE_BSTR: {
      const unsigned char* p = sqlite3_value_text(v);
      std::u16string wide = Win::Utf8ToWide(
          std::string_view(reinterpret_cast<const char*>(p), std::size_t(sqlite3_value_bytes(v))));
      // A BSTR carries its own length, so the text is never cut. The string is allocated anew, and
      // once its pointer is stored nothing here frees it.
      BSTR s = SysAllocStringLen(wide.data(), UINT(wide.size()));
      if (!s) return Done(b, DBSTATUS_E_CANTCREATE, 0);
      Store<BSTR>(b.value, s);
      return Done(b, DBSTATUS_S_OK, sizeof(BSTR));
    }
    case DBTYPE_GUID: {
      // Only a BLOB of exactly the size of a GUID is accepted; the text form of a GUID is not
      // parsed.
      if (type != SQLITE_BLOB || sqlite3_value_bytes(v) != int(sizeof(GUID)))
        return Done(b, DBSTATUS_E_CANTCONVERTVALUE, 0);
      std::memcpy(b.value, sqlite3_value_blob(v), sizeof(GUID));
      return Done(b, DBSTATUS_S_OK, sizeof(GUID));
    }
    default:
      break;
  }

  // What remains are numeric targets. The value is read once into a Number, and each case below
  // checks it against its own range.
  Number num;
  DBSTATUS st = ColumnNumber(v, type, &num);
  if (st != DBSTATUS_S_OK) return Done(b, st, 0);
  switch (b.type) {
    case DBTYPE_I1: return DeliverInteger<std::int8_t>(b, num);
    case DBTYPE_UI1: return DeliverInteger<std::uint8_t>(b, num);
    case DBTYPE_I2: return DeliverInteger<std::int16_t>(b, num);
    case DBTYPE_UI2: return DeliverInteger<std::uint16_t>(b, num);
    case DBTYPE_I4: return DeliverInteger<std::int32_t>(b, num);
    case DBTYPE_UI4: return DeliverInteger<std::uint32_t>(b, num);
    case DBTYPE_I8: return DeliverInteger<std::int64_t>(b, num);
    case DBTYPE_UI8: return DeliverInteger<std::uint64_t>(b, num);
    case DBTYPE_BOOL:
      // The comparison is made on the real value, so 0.4 counts as true; rounding to an integer
      // first would make it false.
      Store<VARIANT_BOOL>(b.value, ToReal(num) != 0 ? VARIANT_TRUE : VARIANT_FALSE);
      return Done(b, DBSTATUS_S_OK, sizeof(VARIANT_BOOL));
    case DBTYPE_R4: {
      double r = ToReal(num);
      // A finite number beyond the range of float is an overflow. Infinities and NaN pass, since
      // float can represent them.
      if (std::isfinite(r) && std::fabs(r) > double(std::numeric_limits<float>::max()))
        return Done(b, DBSTATUS_E_DATAOVERFLOW, 0);
      Store<float>(b.value, float(r));
      return Done(b, DBSTATUS_S_OK, 4);
    }
    case DBTYPE_R8:
    case DBTYPE_DATE:
      Store<double>(b.value, ToReal(num));
      return Done(b, DBSTATUS_S_OK, 8);
    default:
      return Done(b, DBSTATUS_E_CANTCONVERTVALUE, 0);
  }
}

}  // namespace

namespace {

// One column into `b`, its parts where they lie; false when it could not be
// delivered.
inline bool DeliverOne(sqlite3_stmt* stmt, int offset, const Binding& b, TypeNotes* notes) {
  // ordinal is 1-based and SQLite's columns are 0-based: ordinal 1 with offset 0 reads column 0,
  // with offset 1 column 1.
  sqlite3_value* value = sqlite3_column_value(stmt, int(b.ordinal) + (offset - 1));
  // Read before any delivery, because a conversion in place can change what SQLite reports as the
  // type.
  const int type = sqlite3_value_type(value);
  if (DeliveredDirectly(value, type, b)) return true;
  // Only the general path may convert the value in place.
  const std::size_t column = std::size_t(b.ordinal - 1);
  // Only the first type is kept. When two bindings name the same column, the second may already
  // see the converted value. SQLite's type codes start at 1, so 0 can stand for not noted.
  if (notes && notes->types[column] == 0) {
    notes->types[column] = (unsigned char)type;
    notes->noted = true;
  }
  return DeliverColumn(value, type, b) != OutResult::kError;
}

// DeliverRow for bindings whose parts lie `shift` bytes away: each is
// placed on the way. Out of line, so that the plain loop keeps a small frame.
[[gnu::noinline]] ULONG DeliverPlaced(sqlite3_stmt* stmt, int offset, const Binding* bindings, ULONG count,
                                      std::ptrdiff_t shift, TypeNotes* notes) {
  ULONG errors = 0;
  for (ULONG i = 0; i < count; ++i) {
    // The copy is made anew for each binding, so the consumer's array is never changed and can
    // serve the next row with another shift.
    const Binding placed = Placed(bindings[i], shift);
    if (!DeliverOne(stmt, offset, placed, notes)) ++errors;
  }
  return errors;
}

}  // namespace

// The shift is tested once per row, not once per binding. A value that fails does not stop the
// loop: the remaining bindings are still delivered, each with its own status.
ULONG DeliverRow(sqlite3_stmt* stmt, int offset, const Binding* bindings, ULONG count, std::ptrdiff_t shift,
                 TypeNotes* notes) {
  if (shift != 0) return DeliverPlaced(stmt, offset, bindings, count, shift, notes);
  ULONG errors = 0;
  for (ULONG i = 0; i < count; ++i)
    if (!DeliverOne(stmt, offset, bindings[i], notes)) ++errors;
  return errors;
}

}  // namespace Oledb
