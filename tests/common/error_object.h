// The thread's error object, as the tests of the provider and of the
// library read it.
//
//   PyxTest::PostStaleError  posts an error object no call under test made
//                            (text "stale"), so that a case shows that the
//                            text it reads belongs to the call that failed
//   PyxTest::TakeErrorText   the object's description, taking the object
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/win/error_info.h"

namespace PyxTest {

inline void PostStaleError() {
  ICreateErrorInfo* create = nullptr;
  ASSERT_EQ(CreateErrorInfo(&create), S_OK);
  create->SetDescription(u"stale");
  IErrorInfo* info = nullptr;
  create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info));
  SetErrorInfo(0, info);
  info->Release();
  create->Release();
}

// The description of the thread's error object in the narrow form that
// `narrow` (a Win:: text conversion) gives, taking the object; "<none>" when
// there is none, "<no description>" when it gives none.
template <class Narrow>
std::string TakeErrorText(Narrow narrow) {
  IErrorInfo* info = nullptr;
  if (GetErrorInfo(0, &info) != S_OK) return "<none>";
  BSTR text = nullptr;
  std::string description = "<no description>";
  if (SUCCEEDED(info->GetDescription(&text))) description = narrow(std::u16string_view(text, SysStringLen(text)));
  SysFreeString(text);
  info->Release();
  return description;
}

}  // namespace PyxTest
