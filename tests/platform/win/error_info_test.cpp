// The thread's error object: posted, taken once, per thread.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/win/error_info.h"
#include "platform/win/text.h"

namespace {

IErrorInfo* MakeError(const char16_t* description) {
  ICreateErrorInfo* create = nullptr;
  EXPECT_EQ(CreateErrorInfo(&create), S_OK);
  create->SetDescription(description);
  create->SetSource(u"test");
  IErrorInfo* info = nullptr;
  EXPECT_EQ(create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info)), S_OK);
  create->Release();
  return info;
}

// The description of the thread's error object, taking it; "<none>" when
// the thread has none.
std::u16string TakeDescription() {
  IErrorInfo* info = reinterpret_cast<IErrorInfo*>(0x1);
  const HRESULT hr = GetErrorInfo(0, &info);
  if (hr == S_FALSE) {
    EXPECT_EQ(info, nullptr);
    return u"<none>";
  }
  EXPECT_EQ(hr, S_OK);
  BSTR text = nullptr;
  EXPECT_EQ(info->GetDescription(&text), S_OK);
  std::u16string description(text, SysStringLen(text));
  SysFreeString(text);
  info->Release();
  return description;
}

TEST(ErrorInfo, PostedOnceTakenOncePerThread) {
  EXPECT_EQ(TakeDescription(), u"<none>");

  IErrorInfo* first = MakeError(u"database is locked");
  EXPECT_EQ(SetErrorInfo(0, first), S_OK);
  first->Release();  // the thread keeps its own reference
  // Posting again replaces it.
  IErrorInfo* second = MakeError(u"file is not a database");
  EXPECT_EQ(SetErrorInfo(0, second), S_OK);
  second->Release();

  // Another thread has its own (none), and what it posts stays there.
  std::u16string seenThere;
  std::thread([&] {
    seenThere = TakeDescription();
    IErrorInfo* other = MakeError(u"other thread");
    SetErrorInfo(0, other);
    other->Release();
  }).join();
  EXPECT_EQ(seenThere, u"<none>");

  EXPECT_EQ(TakeDescription(), u"file is not a database");
  EXPECT_EQ(TakeDescription(), u"<none>");  // taken

  // Null clears; a reserved value other than 0 is refused.
  IErrorInfo* third = MakeError(u"x");
  SetErrorInfo(0, third);
  EXPECT_EQ(SetErrorInfo(1, nullptr), E_INVALIDARG);
  EXPECT_EQ(SetErrorInfo(0, nullptr), S_OK);
  third->Release();
  EXPECT_EQ(TakeDescription(), u"<none>");
  EXPECT_EQ(GetErrorInfo(0, nullptr), E_INVALIDARG);
}

TEST(ErrorInfo, ObjectFields) {
  ICreateErrorInfo* create = nullptr;
  ASSERT_EQ(CreateErrorInfo(&create), S_OK);
  EXPECT_EQ(CreateErrorInfo(nullptr), E_POINTER);
  create->SetDescription(u"attempt to write a readonly database");
  create->SetSource(nullptr);
  create->SetHelpContext(7);
  IErrorInfo* info = nullptr;
  ASSERT_EQ(create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info)), S_OK);
  void* none = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(create->QueryInterface(IID_ISequentialStream, &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
  create->Release();

  BSTR text = nullptr;
  ASSERT_EQ(info->GetDescription(&text), S_OK);
  EXPECT_EQ(std::u16string(text, SysStringLen(text)), u"attempt to write a readonly database");
  SysFreeString(text);
  ASSERT_EQ(info->GetSource(&text), S_OK);
  EXPECT_EQ(SysStringLen(text), 0u);
  SysFreeString(text);
  DWORD context = 0;
  EXPECT_EQ(info->GetHelpContext(&context), S_OK);
  EXPECT_EQ(context, 7u);
  GUID guid;
  EXPECT_EQ(info->GetGUID(&guid), S_OK);
  EXPECT_TRUE(guid == GUID_NULL);
  EXPECT_EQ(info->GetDescription(nullptr), E_INVALIDARG);
  info->Release();
}

// An error object that counts its references.
class CountedError final : public IErrorInfo {
 public:
  explicit CountedError(int* refs) : m_refs(refs) { *m_refs = 1; }
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** ppv) override {
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(++*m_refs); }
  ULONG STDMETHODCALLTYPE Release() override { return ULONG(--*m_refs); }
  HRESULT STDMETHODCALLTYPE GetGUID(GUID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetSource(BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetDescription(BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetHelpFile(BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetHelpContext(DWORD*) override { return E_NOTIMPL; }

 private:
  int* m_refs;
};

// A thread's end releases the object it still holds, also on a thread
// whose first call cleared a slot that held none.
TEST(ErrorInfo, AThreadsEndReleasesItsObject) {
  int refs = 0;
  CountedError error(&refs);
  std::thread([&] {
    EXPECT_EQ(SetErrorInfo(0, nullptr), S_OK);
    EXPECT_EQ(SetErrorInfo(0, &error), S_OK);
    EXPECT_EQ(refs, 2);
  }).join();
  EXPECT_EQ(refs, 1);
  int taken = 0;
  CountedError takenError(&taken);
  std::thread([&] {
    SetErrorInfo(0, &takenError);
    IErrorInfo* info = nullptr;
    EXPECT_EQ(GetErrorInfo(0, &info), S_OK);
    info->Release();
  }).join();
  EXPECT_EQ(taken, 1);
}

}  // namespace
