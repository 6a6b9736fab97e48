/*
 * Wraps a text in a COM error object and installs it for the calling thread, while Refuse also
 * stores the text in the caller's slot and hands the HRESULT back.
 */
#include "platform/oledb/error_object.h"

#include <string>

#include "platform/win/error_info.h"
#include "platform/win/text.h"

namespace Oledb {

void PostErrorObject(std::string_view text) {
  ICreateErrorInfo* create = nullptr;
  // Leaves the thread's current object in place.
  if (FAILED(CreateErrorInfo(&create))) return;
  // The texts name files by their bytes (engine texts are UTF-8 anyway).
  const std::u16string description = Win::FileNameToWide(text);
  create->SetDescription(description.c_str());
  IErrorInfo* info = nullptr;
  if (SUCCEEDED(create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info)))) {
    SetErrorInfo(0, info);
    info->Release();
  }
  create->Release();
}

HRESULT Refuse(HRESULT hr, std::string* slot, std::string_view text) {
  if (slot != nullptr) *slot = text;
  PostErrorObject(text);
  return hr;
}

}  // namespace Oledb
