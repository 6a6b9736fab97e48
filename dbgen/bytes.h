// CArrBytes: the byte array of a shot's result block. Its archive form is
// CArray's: the count in the archive's count form, then the bytes.
#pragma once

#include "dbgen/array_ex2.h"
#include "dbgen/export.h"

namespace DbGen {

class PYXDB_EXPORT CArrBytes : public CArrayEx2<unsigned char, unsigned char, unsigned char> {
 public:
  CArrBytes();
  CArrBytes(const CArrBytes& other);
  CArrBytes& operator=(const CArrBytes& other);
  ~CArrBytes() override;

  // Empties the array and frees its buffer.
  void Reset();
};

}  // namespace DbGen
