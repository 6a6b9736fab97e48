// BLOB columns: the memory stream through which they travel and the transfer
// between a row's BLOB column and an array of points or bytes.
//
// A row definition with a BLOB column names its four parts, in this order:
//
//   LONG                nDataSize;       // number of data bytes (a column of its own)
//   ISequentialStream*  blobData;        // the stream
//   ULONG               blobDataLength;  // bytes the stream holds / the provider reports
//   DBSTATUS            blobDataStatus;  // DBSTATUS_S_OK, or no usable data
//
// An array is stored as its elements back to back, exactly as they lie in
// memory (little-endian, no header, no count); nDataSize is count x element
// size and a reader takes the count back as nDataSize / element size.
//
// Ownership: a stream that _ExchangeBlob creates for a write belongs to the
// row's blobData until _ReleaseBlob destroys it; a stream the provider hands
// out on a read is the provider's and goes back through FreeRecordMemory.
#pragma once

#include <algorithm>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "dbgen/exception.h"
#include "dbgen/export.h"
#include "platform/oledb/oledb.h"
#include "platform/support/mem_archiver.h"
#include "platform/win/com.h"
#include "platform/win/unknown.h"

namespace DbGen {

template <class R>
class CRowSet;

// A memory stream over a buffer from the COM task allocator. A writer fills
// one and puts it into a row, where the provider reads it during an insert or
// an update; a reader gathers what the provider's stream delivers into one.
//
// The reference count is only counted: Release never destroys the object, so
// that the provider's release of a stream it was given leaves it alive for the
// code that created it.
class PYXDB_EXPORT CISSHelper : public ISequentialStream {
 public:
  CISSHelper();
  CISSHelper(const CISSHelper&) = delete;
  CISSHelper& operator=(const CISSHelper&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  // S_OK when all of cb was delivered, S_FALSE when fewer bytes (or none, at
  // the end) were; STG_E_INVALIDPOINTER for a NULL destination.
  HRESULT STDMETHODCALLTYPE Read(void* pv, ULONG cb, ULONG* pcbRead) override;
  // Appends cb bytes, growing the buffer to exactly the new length. On an
  // allocation failure the stream is emptied and E_OUTOFMEMORY returned.
  HRESULT STDMETHODCALLTYPE Write(const void* pv, ULONG cb, ULONG* pcbWritten) override;

  virtual ~CISSHelper();
  // Frees the buffer and returns every field to its freshly built value.
  virtual void Clear();

  const BYTE* GetBuffer() const { return m_pBuffer; }
  ULONG GetLength() const { return m_ulLength; }
  ULONG GetRefCount() const { return m_ulRefCount; }
  ULONG GetReadPos() const { return m_ulReadPos; }
  ULONG GetWritePos() const { return m_ulWritePos; }

 private:
  BYTE* m_pBuffer;       // NULL while empty
  ULONG m_ulLength;      // bytes held
  ULONG m_ulStatus;      // cleared by construction and Clear, otherwise unused
  ULONG m_ulRefCount;    // counts only
  ULONG m_ulReadPos;     // never beyond m_ulLength
  ULONG m_ulWritePos;    // equals m_ulLength after any run of writes
};

// How the transfer empties, sizes and reaches the buffer of an array. Point
// and byte arrays use their CArray operations; the object image of a BLOB
// side-table record has its own.
template <class Arr>
inline void _BlobArrayEmpty(Arr& arr) {
  arr.SetSize(0, -1);
}
template <class Arr>
inline void _BlobArraySize(Arr& arr, int count) {
  arr.SetSize(count, -1);
}
template <class Arr>
inline int _BlobArrayCount(const Arr& arr) {
  return static_cast<int>(arr.GetSize());
}
template <class Arr>
inline void* _BlobArrayData(Arr& arr) {
  return arr.GetData();
}
template <class Arr>
inline const void* _BlobArrayData(const Arr& arr) {
  return arr.GetData();
}
// Gives `arr` the elements of `filled` (whose old elements `filled` takes).
template <class Arr>
inline void _BlobArrayTake(Arr& arr, Arr& filled) {
  arr.SwapElements(filled);
}
template <class Arr>
inline constexpr int _BlobArrayElementBytes() {
  using Elem = std::remove_cv_t<std::remove_reference_t<decltype(*std::declval<Arr&>().GetData())>>;
  return static_cast<int>(sizeof(Elem));
}

inline void _BlobArrayEmpty(Aux::CMemArchiver& image) { image.Reset(); }
inline void _BlobArraySize(Aux::CMemArchiver& image, int count) { image.SetSize(count, true); }
inline int _BlobArrayCount(const Aux::CMemArchiver& image) { return static_cast<int>(image.GetSize()); }
inline void* _BlobArrayData(Aux::CMemArchiver& image) { return image.GetData(); }
inline const void* _BlobArrayData(const Aux::CMemArchiver& image) { return image.GetData(); }
inline void _BlobArrayTake(Aux::CMemArchiver& image, Aux::CMemArchiver& filled) { image = std::move(filled); }
template <>
inline constexpr int _BlobArrayElementBytes<Aux::CMemArchiver>() {
  return 1;
}

// Reads the stored bytes of `row`'s stream straight into a new array of the
// caller's type, which then takes the place of the caller's elements: the
// bytes are copied once, and a read that fails leaves the caller's array as
// it was. The stream is read 1024 bytes at a time until a read delivers
// fewer; each chunk lands in the array's buffer where a whole chunk fits, in
// a local buffer otherwise. The array is sized by what the provider reports
// (the length part) and grows only when the stream holds more; it never
// takes more than nDataSize bytes, and a remainder that is not a whole
// element is dropped.
template <class R, class Arr>
void _ReadBlobInto(R& row, Arr& arr, std::size_t elementBytes) {
  constexpr std::size_t kChunk = 1024;
  const std::size_t limit = static_cast<std::size_t>(row.nDataSize) / elementBytes;  // elements at most
  std::size_t count = std::min<std::size_t>(limit, row.blobDataLength / elementBytes);
  Arr filled;
  try {
    _BlobArraySize(filled, static_cast<int>(count));
    BYTE* buffer = static_cast<BYTE*>(_BlobArrayData(filled));
    std::size_t room = count * elementBytes;
    std::size_t have = 0;  // bytes in the array
    BYTE chunk[kChunk];
    for (;;) {
      BYTE* into = room - have >= kChunk ? buffer + have : chunk;
      ULONG got = 0;
      const HRESULT hr = row.blobData->Read(into, kChunk, &got);
      if (FAILED(hr)) ThrowException(hr);
      if (got > kChunk) got = kChunk;  // a stream that overstates its count
      if (into == chunk && got > 0) {
        if (have + got > room && count < limit) {
          // The stream holds more than its length part said.
          count = std::min(limit, std::max(count * 2, (have + got) / elementBytes + 1));
          _BlobArraySize(filled, static_cast<int>(count));
          buffer = static_cast<BYTE*>(_BlobArrayData(filled));
          room = count * elementBytes;
        }
        const std::size_t keep = std::min<std::size_t>(got, room - have);
        if (keep > 0) std::memcpy(buffer + have, chunk, keep);
        have += keep;
      } else {
        have += got;
      }
      if (got != kChunk) break;
    }
    _BlobArraySize(filled, static_cast<int>(have / elementBytes));
  } catch (const std::bad_alloc&) {
    ThrowException(E_OUTOFMEMORY);
  }
  _BlobArrayTake(arr, filled);
}

// Moves the BLOB column of `row` into `arr` (bFromRow true) or `arr` into it.
//
// Reading takes what both nDataSize and the stored bytes cover: the array gets
// min(nDataSize, bytes delivered) / nElementSize whole elements. A row whose
// nDataSize disagrees with its BLOB (written by another program) therefore
// reads as the whole elements that are really stored, never beyond them and
// never beyond the array; a remainder that is not a whole element is dropped.
// A NULL BLOB, an nDataSize of 0 or less, or a length of 0 empties the array.
// A failing read of the row's stream throws CException with its HRESULT and
// leaves the array as it was.
//
// Writing puts a new CISSHelper with the array's bytes into the row; it throws
// CException(E_OUTOFMEMORY) when the bytes cannot be held (the row is then
// left unchanged), so a row is never stored with an nDataSize larger than
// what its stream holds.
template <class R, class Arr>
void _ExchangeBlob(R& row, Arr& arr, bool bFromRow, int nElementSize) {
  constexpr int kChunk = 1024;
  if (bFromRow) {
    if (row.blobDataStatus != DBSTATUS_S_OK || row.nDataSize <= 0 || row.blobDataLength == 0 ||
        row.blobData == nullptr || nElementSize <= 0) {
      _BlobArrayEmpty(arr);
      return;
    }
    if (nElementSize == _BlobArrayElementBytes<Arr>()) {
      _ReadBlobInto(row, arr, static_cast<std::size_t>(nElementSize));
      return;
    }
    // An element size other than the array's: gathered first, then copied
    // as far as both the bytes and the array's buffer go.
    std::vector<BYTE> gathered;
    try {
      // What the provider reports, and room for the read that finds the end.
      gathered.reserve(std::min<std::size_t>(row.blobDataLength, static_cast<std::size_t>(row.nDataSize)) + kChunk);
      for (;;) {
        const std::size_t old = gathered.size();
        gathered.resize(old + kChunk);
        ULONG got = 0;
        const HRESULT hr = row.blobData->Read(gathered.data() + old, kChunk, &got);
        if (FAILED(hr)) ThrowException(hr);
        if (got > static_cast<ULONG>(kChunk)) got = kChunk;  // a stream that overstates its count
        gathered.resize(old + got);
        if (got != static_cast<ULONG>(kChunk)) break;
      }
    } catch (const std::bad_alloc&) {
      ThrowException(E_OUTOFMEMORY);
    }
    const std::size_t bytes = std::min<std::size_t>(static_cast<std::size_t>(row.nDataSize), gathered.size());
    const int count = static_cast<int>(bytes / static_cast<std::size_t>(nElementSize));
    _BlobArraySize(arr, count);
    // Copy no more than the array's own buffer holds, whatever the caller
    // claimed as the element size.
    std::size_t copy = static_cast<std::size_t>(count) * static_cast<std::size_t>(nElementSize);
    const std::size_t capacity =
        static_cast<std::size_t>(_BlobArrayCount(arr)) * static_cast<std::size_t>(_BlobArrayElementBytes<Arr>());
    if (copy > capacity) copy = capacity;
    if (copy > 0) std::memcpy(_BlobArrayData(arr), gathered.data(), copy);
    return;
  }

  const int count = _BlobArrayCount(arr);
  const long long wanted = static_cast<long long>(count) * (nElementSize > 0 ? nElementSize : 0);
  std::size_t available =
      static_cast<std::size_t>(count) * static_cast<std::size_t>(_BlobArrayElementBytes<Arr>());
  // nDataSize is a 32-bit column: larger images cannot be described.
  if (wanted > 0x7FFFFFFFLL) ThrowException(E_OUTOFMEMORY);
  // Never read past the array's buffer, whatever element size was claimed.
  ULONG bytes = static_cast<ULONG>(wanted);
  if (bytes > available) bytes = static_cast<ULONG>(available);
  CISSHelper* stream = new CISSHelper;
  if (bytes > 0) {
    const HRESULT hr = stream->Write(_BlobArrayData(static_cast<const Arr&>(arr)), bytes, nullptr);
    if (FAILED(hr)) {
      delete stream;
      ThrowException(hr);
    }
  }
  row.blobData = stream;
  row.blobDataLength = stream->GetLength();
  row.blobDataStatus = DBSTATUS_S_OK;
  row.nDataSize = static_cast<LONG>(stream->GetLength());
}

// Releases the stream of a row after a row operation: the provider's stream
// after a read, the stream that _ExchangeBlob created after a write. Safe to
// call when the row holds no stream.
template <class R>
void _ReleaseBlob(CRowSet<R>& rs, bool bAfterRead) {
  ISequentialStream* stream = rs.blobData;
  if (stream == nullptr) return;
  rs.FreeRecordMemory();
  if (!bAfterRead) delete static_cast<CISSHelper*>(stream);
  rs.blobData = nullptr;
}

}  // namespace DbGen
