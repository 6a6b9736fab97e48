#include "dbgen/holders.h"

#include "dbgen/module_state.h"
#include "platform/mfc/cexception.h"
#include "platform/mfc/cfile.h"

namespace DbGen {

CObject* _CopyObjectByImage(const CObject& object) {
  CObject* copy = object.GetRuntimeClass()->CreateObject();
  if (copy == nullptr) AfxThrowNotSupportedException();
  try {
    CMemFile file;
    {
      CArchive store(&file, CArchive::store);
      // Storing reads the object and changes nothing in it.
      const_cast<CObject&>(object).Serialize(store);
      store.Close();
    }
    file.SeekToBegin();
    CArchive load(&file, CArchive::load);
    copy->Serialize(load);
    load.Close();
  } catch (...) {
    delete copy;
    throw;
  }
  return copy;
}

CObject* _ReadObjectOfClass(CArchive& ar, const CRuntimeClass* requested) {
  AFX_MANAGE_STATE(LibraryModuleState());
  return ar.ReadObject(requested);
}

// CArchive::ReadObject, less the object references: the same class record
// check, the object entered in the archive's table before its data is read
// (so that the indexes of later references match the storing side), and the
// stored schema current while the object reads itself. A failure in the
// object's own data leaves the archive unusable (see below).
CObject* _ReadHolderObject(CArchive& ar, const CRuntimeClass* requested) {
  AFX_MANAGE_STATE(LibraryModuleState());
  UINT schema = 0;
  DWORD objectTag = 0;
  CRuntimeClass* classRef = ar.ReadClass(requested, &schema, &objectTag);
  if (classRef == nullptr) {
    if (objectTag == 0) return nullptr;  // the null object
    AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
  }
  CObject* object = classRef->CreateObject();
  if (object == nullptr) AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
  const UINT savedSchema = ar.GetObjectSchema();
  try {
    ar.MapObject(object);
    ar.SetObjectSchema(schema);
    object->Serialize(ar);
  } catch (...) {
    // The archive's table still names the half-read object, so no later
    // reference may reach it: the archive is detached from its file and
    // every further read raises.
    ar.SetObjectSchema(savedSchema);
    ar.Abort();
    delete object;
    throw;
  }
  ar.SetObjectSchema(savedSchema);
  return object;
}

}  // namespace DbGen
