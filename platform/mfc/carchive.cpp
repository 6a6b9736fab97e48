#include "platform/mfc/carchive.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#include "platform/win/text.h"

static_assert(std::endian::native == std::endian::little,
              "archives are little-endian and values are copied as they are in memory");

namespace {

constexpr WORD kNullTag = 0;
constexpr WORD kNewClassTag = 0xFFFF;
constexpr WORD kClassTag = 0x8000;
constexpr DWORD kBigClassTag = 0x80000000u;
constexpr WORD kBigObjectTag = 0x7FFF;
constexpr DWORD kMaxMapCount = 0x3FFFFFFEu;

// Strings are read in pieces of this size when the remaining length of
// the file cannot be told, so that a damaged length costs no more memory
// than the data that is really there.
constexpr std::size_t kStringChunk = 1u << 16;

}  // namespace

CArchive::CArchive(CFile* file, UINT mode, int bufSize, void*) : m_pFile(file), m_nMode(mode) {
  m_nBufSize = std::size_t(std::max(bufSize, 128));
  if (IsStoring()) {
    OwnBuffer();
    m_nMax = m_nBufSize;
  }
  if (file) m_strFileName = file->GetFilePath();
}

CArchive::~CArchive() {
  if (m_pFile && !(m_nMode & bNoFlushOnDelete)) {
    try {
      Close();
    } catch (CException* e) {
      e->Delete();
    } catch (...) {
    }
  }
  Abort();
}

void CArchive::Throw(int cause) const { AfxThrowArchiveException(cause, m_strFileName); }

void CArchive::CheckStoring() {
  if (!IsStoring()) Throw(CArchiveException::readOnly);
  if (!m_pFile) Throw(CArchiveException::genericException);
}

void CArchive::CheckLoading() {
  if (!IsLoading()) Throw(CArchiveException::writeOnly);
  if (!m_pFile) Throw(CArchiveException::genericException);
}

BOOL CArchive::IsBufferEmpty() const { return IsLoading() ? m_nCur == m_nMax : m_nCur == 0; }

// Storing ------------------------------------------------------------------

void CArchive::WriteRaw(const void* data, UINT count) {
  const BYTE* p = static_cast<const BYTE*>(data);
  if (count <= m_nBufSize - m_nCur) {
    std::memcpy(m_buffer.get() + m_nCur, p, count);
    m_nCur += count;
    return;
  }
  if (m_nCur) {
    m_pFile->Write(m_buffer.get(), UINT(m_nCur));
    m_nCur = 0;
  }
  if (count >= m_nBufSize) {
    m_pFile->Write(p, count);
  } else {
    std::memcpy(m_buffer.get(), p, count);
    m_nCur = count;
  }
}

void CArchive::Write(const void* buffer, UINT count) {
  CheckStoring();
  if (count) WriteRaw(buffer, count);
}

void CArchive::Flush() {
  if (!m_pFile) return;
  if (IsStoring()) {
    if (m_nCur) {
      const std::size_t n = m_nCur;
      m_nCur = 0;
      m_pFile->Write(m_buffer.get(), UINT(n));
    }
  } else {
    const std::size_t unread = m_nMax - m_nCur;
    m_nCur = m_nMax = 0;
    if (unread) m_pFile->Seek(-LONGLONG(unread), CFile::current);
  }
}

void CArchive::Close() {
  Flush();
  m_pFile = nullptr;
}

void CArchive::Abort() {
  m_pFile = nullptr;
  m_nCur = 0;
  m_nMax = IsStoring() ? m_nBufSize : 0;
}

// Loading ------------------------------------------------------------------

void CArchive::OwnBuffer() {
  // Not zero-filled: no byte of it is read before it was written (storing)
  // or filled from the file (loading).
  if (!m_buffer) m_buffer.reset(new BYTE[m_nBufSize]);
}

bool CArchive::ReadInPlace() {
  const BYTE* bytes = nullptr;
  SIZE_T count = 0;
  if (!m_pFile->ReadInPlace(&bytes, &count)) return false;
  m_pRead = bytes;
  m_nCur = 0;
  m_nMax = count;
  return true;
}

void CArchive::FillBuffer(UINT count) {
  if (m_nMax - m_nCur >= count) return;
  // A file in memory is read where it lies: what the archive holds of it is
  // all there is.
  if (m_nCur == m_nMax && ReadInPlace()) {
    if (m_nMax >= count) return;
    Throw(CArchiveException::endOfFile);
  }
  if (m_pRead && m_pRead != m_buffer.get()) Throw(CArchiveException::endOfFile);
  OwnBuffer();
  const std::size_t left = m_nMax - m_nCur;
  if (left) std::memmove(m_buffer.get(), m_pRead + m_nCur, left);
  m_pRead = m_buffer.get();
  m_nCur = 0;
  m_nMax = left;
  while (m_nMax < count) {
    const UINT n = m_pFile->Read(m_buffer.get() + m_nMax, UINT(m_nBufSize - m_nMax));
    if (n == 0) Throw(CArchiveException::endOfFile);
    m_nMax += n;
  }
}

UINT CArchive::Read(void* buffer, UINT count) {
  CheckLoading();
  BYTE* p = static_cast<BYTE*>(buffer);
  UINT done = 0;
  const std::size_t buffered = std::min<std::size_t>(count, m_nMax - m_nCur);
  if (buffered) {
    std::memcpy(p, m_pRead + m_nCur, buffered);
    m_nCur += buffered;
    done = UINT(buffered);
  }
  while (done < count) {
    const UINT want = count - done;
    if (want >= m_nBufSize) {
      const UINT n = m_pFile->Read(p + done, want);
      if (n == 0) break;
      done += n;
    } else {
      if (!RefillBuffer()) break;
      const std::size_t n = std::min<std::size_t>(want, m_nMax);
      std::memcpy(p + done, m_pRead, n);
      m_nCur = n;
      done += UINT(n);
    }
  }
  return done;
}

bool CArchive::RefillBuffer() {
  if (ReadInPlace()) return m_nMax != 0;
  OwnBuffer();
  m_pRead = m_buffer.get();
  m_nCur = 0;
  m_nMax = m_pFile->Read(m_buffer.get(), UINT(m_nBufSize));
  return m_nMax != 0;
}

void CArchive::ReadRaw(void* data, UINT count) {
  if (Read(data, count) != count) Throw(CArchiveException::endOfFile);
}

void CArchive::CheckRemaining(ULONGLONG bytes) {
  CheckLoading();
  const std::size_t buffered = m_nMax - m_nCur;
  if (bytes <= buffered) return;
  ULONGLONG length = 0, position = 0;
  try {
    length = m_pFile->GetLength();
    position = m_pFile->GetPosition();
  } catch (CException* e) {
    e->Delete();  // a file that cannot tell: the reads themselves will see the end
    return;
  }
  if (position > length || length - position < bytes - buffered) Throw(CArchiveException::endOfFile);
}

// Values -------------------------------------------------------------------

#define PYX_ARCHIVE_VALUE(TYPE)                       \
  CArchive& CArchive::operator<<(TYPE value) {        \
    CheckStoring();                                   \
    WriteRaw(&value, sizeof(value));                  \
    return *this;                                     \
  }                                                   \
  CArchive& CArchive::operator>>(TYPE& value) {       \
    CheckLoading();                                   \
    FillBuffer(sizeof(value));                        \
    std::memcpy(&value, m_pRead + m_nCur, sizeof(value));   \
    m_nCur += sizeof(value);                          \
    return *this;                                     \
  }

PYX_ARCHIVE_VALUE(BYTE)
PYX_ARCHIVE_VALUE(char)
PYX_ARCHIVE_VALUE(signed char)
PYX_ARCHIVE_VALUE(WORD)
PYX_ARCHIVE_VALUE(SHORT)
PYX_ARCHIVE_VALUE(int)
PYX_ARCHIVE_VALUE(unsigned)
PYX_ARCHIVE_VALUE(long long)
PYX_ARCHIVE_VALUE(unsigned long long)
PYX_ARCHIVE_VALUE(float)
PYX_ARCHIVE_VALUE(double)
#undef PYX_ARCHIVE_VALUE

static_assert(sizeof(int) == 4 && sizeof(unsigned) == 4 && sizeof(long long) == 8 && sizeof(float) == 4 &&
              sizeof(double) == 8);

CArchive& CArchive::operator<<(bool value) { return *this << BYTE(value ? 1 : 0); }

CArchive& CArchive::operator>>(bool& value) {
  BYTE b = 0;
  *this >> b;
  value = b != 0;
  return *this;
}

void CArchive::WriteCount(DWORD count) {
  if (count < 0xFFFFu) {
    *this << WORD(count);
  } else {
    *this << WORD(0xFFFF) << count;
  }
}

DWORD CArchive::ReadCount() {
  WORD w = 0;
  *this >> w;
  if (w != 0xFFFF) return w;
  DWORD d = 0;
  *this >> d;
  return d;
}

// Strings ------------------------------------------------------------------

CArchive& operator<<(CArchive& ar, const CString& text) {
  const DWORD len = DWORD(text.GetLength());
  if (len < 0xFF) {
    ar << BYTE(len);
  } else if (len < 0xFFFE) {
    ar << BYTE(0xFF) << WORD(len);
  } else {
    ar << BYTE(0xFF) << WORD(0xFFFF) << len;
  }
  ar.Write(text.GetString(), len);
  return ar;
}

CArchive& operator<<(CArchive& ar, const char* text) { return ar << CString(text); }

CArchive& operator>>(CArchive& ar, CString& text) {
  // The length prefix; 0xFF 0xFFFE announces a wide string and is followed
  // by the length prefix of its characters.
  bool wide = false;
  DWORD len = 0;
  for (;;) {
    BYTE b = 0;
    ar >> b;
    if (b < 0xFF) {
      len = b;
      break;
    }
    WORD w = 0;
    ar >> w;
    if (w == 0xFFFE) {
      if (wide) ar.Throw(CArchiveException::badIndex);  // the marker twice
      wide = true;
      continue;
    }
    if (w < 0xFFFF) {
      len = w;
    } else {
      ar >> len;
    }
    break;
  }
  const ULONGLONG bytes = ULONGLONG(len) * (wide ? 2u : 1u);
  ar.CheckRemaining(bytes);
  std::string data;
  while (data.size() < bytes) {
    const std::size_t chunk = std::min<ULONGLONG>(bytes - data.size(), kStringChunk);
    const std::size_t old = data.size();
    data.resize(old + chunk);
    ar.ReadRaw(data.data() + old, UINT(chunk));
  }
  if (wide) {
    std::u16string units(len, u'\0');
    std::memcpy(units.data(), data.data(), data.size());
    data = Win::WideToAnsi(units);
  }
  // The text ends at its first NUL (CString holds no NUL).
  data.resize(std::strlen(data.c_str()));
  text = CString(data);
  return ar;
}

void CArchive::WriteString(const char* text) {
  if (text) Write(text, UINT(std::strlen(text)));
  else CheckStoring();
}

BOOL CArchive::ReadString(CString& line) {
  CheckLoading();
  std::string out;
  bool any = false;
  for (;;) {
    if (m_nCur == m_nMax && !RefillBuffer()) break;
    const BYTE* begin = m_pRead + m_nCur;
    const BYTE* end = m_pRead + m_nMax;
    const BYTE* nl = static_cast<const BYTE*>(std::memchr(begin, '\n', std::size_t(end - begin)));
    any = true;
    if (nl) {
      out.append(reinterpret_cast<const char*>(begin), std::size_t(nl - begin));
      m_nCur += std::size_t(nl - begin) + 1;
      if (!out.empty() && out.back() == '\r') out.pop_back();
      line = CString(out.c_str());
      return TRUE;
    }
    out.append(reinterpret_cast<const char*>(begin), std::size_t(end - begin));
    m_nCur = m_nMax;
  }
  line = CString(out.c_str());
  return any ? TRUE : FALSE;
}

char* CArchive::ReadString(char* buffer, UINT max) {
  CheckLoading();
  if (!buffer || max == 0) return nullptr;
  UINT n = 0;
  bool any = false;
  while (n + 1 < max) {
    if (m_nCur == m_nMax && !RefillBuffer()) break;
    any = true;
    const char c = char(m_pRead[m_nCur++]);
    if (c == '\n') break;
    buffer[n++] = c;
  }
  if (n > 0 && buffer[n - 1] == '\r') --n;
  buffer[n] = '\0';
  return any ? buffer : nullptr;
}

// Objects and classes ------------------------------------------------------

void CArchive::InitMaps() {
  if (IsLoading() && m_loadArray.empty()) {
    // The null object, a class and its object are what most archives hold:
    // room for a few at once instead of growing from one.
    m_loadArray.reserve(8);
    m_loadArray.push_back({LoadEntry::kNull, nullptr});
  }
}

DWORD CArchive::NextMapIndex() const {
  // Index 0 is the null object: a storing table holds one entry less.
  const std::size_t count = IsLoading() ? m_loadArray.size() : m_storeMap.size() + 1;
  if (count >= kMaxMapCount) Throw(CArchiveException::badIndex);
  return DWORD(count);
}

void CArchive::WriteReference(DWORD index, WORD tag, DWORD bigTag) {
  if (index < kBigObjectTag)
    *this << WORD(tag | index);
  else
    *this << kBigObjectTag << DWORD(bigTag | index);
}

void CArchive::MapObject(const CObject* object) {
  InitMaps();
  if (!object) return;
  if (IsStoring()) {
    if (m_storeMap.count(object)) return;
    const DWORD index = NextMapIndex();
    m_storeMap.emplace(object, index);
  } else {
    NextMapIndex();
    m_loadArray.push_back({LoadEntry::kObject, const_cast<CObject*>(object)});
  }
}

void CArchive::WriteClass(const CRuntimeClass* classRef) {
  CheckStoring();
  if (!classRef || classRef->m_wSchema == 0xFFFFu) AfxThrowNotSupportedException();
  InitMaps();
  const auto it = m_storeMap.find(classRef);
  if (it != m_storeMap.end()) {
    WriteReference(it->second, kClassTag, kBigClassTag);
    return;
  }
  *this << kNewClassTag;
  classRef->Store(*this);
  const DWORD index = NextMapIndex();
  m_storeMap.emplace(classRef, index);
}

void CArchive::WriteObject(const CObject* object) {
  CheckStoring();
  InitMaps();
  if (!object) {
    *this << kNullTag;
    return;
  }
  const auto it = m_storeMap.find(object);
  if (it != m_storeMap.end()) {
    WriteReference(it->second, 0, 0);
    return;
  }
  WriteClass(object->GetRuntimeClass());
  const DWORD index = NextMapIndex();
  m_storeMap.emplace(object, index);
  const_cast<CObject*>(object)->Serialize(*this);
}

CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* requested, UINT* schema, DWORD* objectTag) {
  CheckLoading();
  if (requested && requested->m_wSchema == 0xFFFFu) AfxThrowNotSupportedException();
  InitMaps();
  WORD tag = 0;
  *this >> tag;
  DWORD obTag = 0;
  if (tag == kBigObjectTag)
    *this >> obTag;
  else
    obTag = (DWORD(tag & kClassTag) << 16) | (tag & ~kClassTag);

  if (!(obTag & kBigClassTag)) {
    // An object reference where only a class may stand.
    if (!objectTag) Throw(CArchiveException::badIndex);
    *objectTag = obTag;
    return nullptr;
  }

  CRuntimeClass* classRef = nullptr;
  UINT storedSchema = 0;
  if (tag == kNewClassTag) {
    classRef = CRuntimeClass::Load(*this, &storedSchema);
    if (!classRef) Throw(CArchiveException::badClass);
    if ((classRef->m_wSchema & ~VERSIONABLE_SCHEMA) != storedSchema) {
      if (!(classRef->m_wSchema & VERSIONABLE_SCHEMA)) Throw(CArchiveException::badSchema);
      m_schemaMap[classRef] = storedSchema;
    }
    NextMapIndex();
    m_loadArray.push_back({LoadEntry::kClass, classRef});
  } else {
    const DWORD index = obTag & ~kBigClassTag;
    if (index == 0 || index >= m_loadArray.size() || m_loadArray[index].kind != LoadEntry::kClass)
      Throw(CArchiveException::badIndex);
    classRef = static_cast<CRuntimeClass*>(m_loadArray[index].pointer);
    const auto it = m_schemaMap.find(classRef);
    storedSchema = it != m_schemaMap.end() ? it->second : (classRef->m_wSchema & ~VERSIONABLE_SCHEMA);
  }

  if (requested && !classRef->IsDerivedFrom(requested)) Throw(CArchiveException::badClass);
  if (schema)
    *schema = storedSchema;
  else
    m_nObjectSchema = storedSchema;
  if (objectTag) *objectTag = obTag;
  return classRef;
}

void CArchive::SerializeClass(const CRuntimeClass* classRef) {
  if (IsStoring())
    WriteClass(classRef);
  else
    ReadClass(classRef);
}

CObject* CArchive::ReadObject(const CRuntimeClass* requested) {
  UINT schema = 0;
  DWORD obTag = 0;
  CRuntimeClass* classRef = ReadClass(requested, &schema, &obTag);
  if (!classRef) {
    if (obTag >= m_loadArray.size()) Throw(CArchiveException::badIndex);
    const LoadEntry entry = m_loadArray[obTag];
    if (entry.kind == LoadEntry::kNull) return nullptr;
    if (entry.kind != LoadEntry::kObject) Throw(CArchiveException::badIndex);
    CObject* object = static_cast<CObject*>(entry.pointer);
    if (requested && !object->IsKindOf(requested)) Throw(CArchiveException::badClass);
    return object;
  }

  CObject* object = classRef->CreateObject();
  if (!object) AfxThrowMemoryException();
  // Entered before its data is read, so that the data may refer to it.
  const std::size_t slot = m_loadArray.size();
  try {
    NextMapIndex();
    m_loadArray.push_back({LoadEntry::kObject, object});
  } catch (...) {
    delete object;
    throw;
  }
  const UINT saved = m_nObjectSchema;
  m_nObjectSchema = schema;
  try {
    object->Serialize(*this);
  } catch (...) {
    // The half-read object is nobody's: free it, and let no later
    // reference reach it.
    m_loadArray[slot] = {LoadEntry::kGone, nullptr};
    m_nObjectSchema = saved;
    delete object;
    throw;
  }
  m_nObjectSchema = saved;
  return object;
}

UINT CArchive::GetObjectSchema() {
  const UINT schema = m_nObjectSchema;
  m_nObjectSchema = 0xFFFFFFFFu;  // answered once per object, as the framework does
  return schema;
}

CArchive& operator<<(CArchive& ar, const CObject* object) {
  ar.WriteObject(object);
  return ar;
}

CArchive& operator>>(CArchive& ar, CObject*& object) {
  object = ar.ReadObject(nullptr);
  return ar;
}

CArchive& operator>>(CArchive& ar, const CObject*& object) {
  object = ar.ReadObject(nullptr);
  return ar;
}
