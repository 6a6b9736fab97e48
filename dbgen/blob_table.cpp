#include "dbgen/blob_table.h"

#include "platform/mfc/cexception.h"

namespace DbGen {

CTable_Blob::CTable_Blob(ATL::CSession** ppSession, const char* tableName)
    : CTable(ppSession, tableName, nullptr) {}

CTable_Blob::~CTable_Blob() = default;

void _AdoptObjectFromImage(const Aux::CMemArchiver& image, CI_ObjectKeeper& keeper) {
  CObject* object = nullptr;
  image.ReadObject(object);
  // The image names its class; one that is no host object was not written
  // here, and the keeper must not take it.
  if (object != nullptr && !object->IsKindOf(RUNTIME_CLASS(CI_Object))) {
    delete object;
    AfxThrowArchiveException(CArchiveException::badClass);
  }
  // The null object (the image of an empty keeper) empties the keeper.
  keeper.SetObject(static_cast<CI_Object*>(object), false);
}

bool _GetBlobObjectFromRow(RowDef_DbGen::Blob& row, CI_ObjectKeeper& keeper, bool bRead) {
  if (!bRead) return false;
  DBlob data;
  RowDef_DbGen::Blob::ExchangeData(row, data, true);
  if (data.m_Image.GetSize() <= 0) return false;
  _AdoptObjectFromImage(data.m_Image, keeper);
  return true;
}

}  // namespace DbGen
