// CAuxUUID: a 128-bit unique identifier.
//
// A default-built CAuxUUID is a NEW identifier: random (RFC 4122 version 4,
// variant bits 10) from the kernel's random source, distinct across threads
// and processes (a forked child never repeats its parent's); the one built
// from the empty text is the unknown identifier, whose value is all zero
// (GUID_NULL), which a new identifier never is.
//
// Forms (fixed; stored in databases, archives and the registry):
// - Text (GetString): the registry form of a GUID, upper case, in braces,
//   38 characters: "{0123ABCD-4567-89EF-0123-456789ABCDEF}". The unknown
//   identifier's text is the empty text "", so that text and identifier
//   convert both ways without loss.
//   Parsing accepts the 8-4-4-4-12 hex form in either case, with braces or
//   without ("0123abcd-4567-89ef-0123-456789abcdef"), nothing before or
//   after it. Anything else, the empty text and NULL give the unknown
//   identifier.
// - GetStdString: the RFC 4122 form, lower case, without braces, 36
//   characters (empty for the unknown identifier).
// - GUID (Get(GUID&)): Data1, Data2, Data3 are the first 8, next 4 and next
//   4 hex digits of the text read as numbers; Data4 are the last 16 digits
//   as 8 bytes in text order.
// - Archive (Serialize): 16 bytes, the GUID as it lies in memory on the
//   original platform: Data1 (4 bytes), Data2 (2), Data3 (2), little-endian,
//   then the 8 bytes of Data4. The unknown identifier is 16 zero bytes. The
//   runtime class is "CAuxUUID", schema 1.
// - Order (RawCmp, <, >): the 16 bytes in text order compared as unsigned
//   numbers, which is the order of the texts (strcmp of GetString); the
//   unknown identifier comes first.
// - Hash (HashKey): 32-bit FNV-1a of those 16 bytes in text order
//   (offset basis 2166136261, prime 16777619).
#pragma once

#include <atomic>

#include "platform/mfc/carchive.h"
#include "platform/support/aux_object.h"
#include "platform/win/guid.h"

class CAuxUUID : public CAuxObject {
  DECLARE_SERIAL(CAuxUUID)
 public:
  // Lengths of the two text forms, without the NUL.
  static constexpr int kTextLength = 38;
  static constexpr int kStdTextLength = 36;

  CAuxUUID();                  // a new identifier
  CAuxUUID(const char* text);  // that identifier; "" or unparsable: unknown
  explicit CAuxUUID(const GUID& guid);
  CAuxUUID(const CAuxUUID& other);
  CAuxUUID& operator=(const CAuxUUID& other);
  ~CAuxUUID() override;

  bool operator==(const CAuxUUID& other) const;
  bool operator!=(const CAuxUUID& other) const { return !(*this == other); }
  bool operator<(const CAuxUUID& other) const { return RawCmp(other) < 0; }
  bool operator>(const CAuxUUID& other) const { return RawCmp(other) > 0; }
  // -1, 0 or 1 (see Order above).
  int RawCmp(const CAuxUUID& other) const;

  // The text form; the pointer stays valid while the object is unchanged.
  // The texts are written when first asked for: readers on several threads
  // may ask at once (see m_textState).
  const char* GetString() const {
    NeedTexts();
    return m_text;
  }
  const char* GetStdString() const {
    NeedTexts();
    return m_stdText;
  }
  // Writes the text form with its NUL into `buffer` (41 bytes are enough).
  // False only for a NULL buffer.
  bool Get(char* buffer) const;
  // The identifier as a GUID; always true.
  bool Get(GUID& guid) const;

  bool IsUnknown() const;
  void SetUnknown();
  // Makes this a new identifier and returns it.
  CAuxUUID& CreateNew();

  void Serialize(CArchive& ar) override;
  Aux::CObj* Clone() const override;  // a new CAuxUUID with the same value
  bool Assign(const Aux::CObj& other) override;  // from any CAuxUUID

  // Becomes the identifier that `text` names, as the constructor from text
  // reads it; for readers that fill existing identifiers from row texts
  // (no temporary identifier).
  void SetString(const char* text);
  // The same for a text in a buffer of 41 bytes (a row's text column),
  // which it reads without measuring the text first; the text need not end
  // within the buffer.
  void SetStringIn(const char (&buffer)[41]);

  // Parses a text form (see above); false, with `guid` unknown, when the
  // text is none.
  static bool Parse(const char* text, GUID& guid);

 private:
  void Set(const GUID& guid) {
    m_guid = guid;
    m_textState.store(kTextsUnwritten, std::memory_order_relaxed);
  }
  void CopyFrom(const CAuxUUID& other);

  // Writes both texts unless they are written; readers that come while
  // another writes them wait for it.
  void NeedTexts() const {
    if (m_textState.load(std::memory_order_acquire) != kTextsWritten) WriteTextsOnce();
  }
  void WriteTextsOnce() const;

  // Whether the texts of m_guid are written. Only a const reader moves it
  // on, from kTextsUnwritten to kTextsWriting (the one whose exchange
  // succeeds) and then to kTextsWritten, which publishes the texts (release;
  // readers acquire). Everything that changes the value sets it back to
  // kTextsUnwritten, as a change of any object must not overlap its readers.
  enum : unsigned char { kTextsUnwritten, kTextsWriting, kTextsWritten };
  mutable std::atomic<unsigned char> m_textState{kTextsUnwritten};
  GUID m_guid;
  mutable char m_text[kTextLength + 1];
  mutable char m_stdText[kStdTextLength + 1];
};

UINT HashKey(const CAuxUUID& id);
UINT HashKey(CAuxUUID& id);
