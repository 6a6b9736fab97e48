#include "platform/support/mem_archiver.h"

#include <cstdlib>
#include <cstring>

#include "platform/mfc/carchive.h"
#include "platform/mfc/cfile.h"

namespace Aux {

void CMemArchiver::WriteObject(const CObject* object) {
  Reset();
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    try {
      ar.WriteObject(object);
      ar.Close();
    } catch (...) {
      ar.Abort();  // no flush while unwinding
      throw;
    }
  }
  const std::size_t size = std::size_t(file.GetLength());
  if (size) m_data.assign(file.GetBufferPtr(), file.GetBufferPtr() + size);
}

bool CMemArchiver::ReadObject(CObject*& object) const {
  object = nullptr;
  if (m_data.empty()) AfxThrowArchiveException(CArchiveException::endOfFile);
  // The file reads the image in place; with no grow step it never writes.
  CMemFile file(const_cast<BYTE*>(m_data.data()), UINT(m_data.size()), 0);
  CArchive ar(&file, CArchive::load);
  try {
    object = ar.ReadObject(nullptr);
    ar.Close();
  } catch (...) {
    ar.Abort();
    delete object;
    object = nullptr;
    throw;
  }
  return object != nullptr;
}

void CMemArchiver::SetSize(int n, bool keep) {
  const std::size_t size = n > 0 ? std::size_t(n) : 0;
  if (!keep) m_data.assign(size, 0);
  else m_data.resize(size, 0);
}

void CMemArchiver::Reset() {
  m_data.clear();
  m_data.shrink_to_fit();
}

}  // namespace Aux
