#include "platform/win/error_info.h"

#include <atomic>
#include <string>

#include "platform/win/text.h"

namespace {

class ErrorObject final : public IErrorInfo, public ICreateErrorInfo {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    *ppv = nullptr;
    if (riid == IID_IUnknown || riid == IID_IErrorInfo)
      *ppv = static_cast<IErrorInfo*>(this);
    else if (riid == IID_ICreateErrorInfo)
      *ppv = static_cast<ICreateErrorInfo*>(this);
    else
      return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --m_refs;
    if (left == 0) delete this;
    return left;
  }

  HRESULT STDMETHODCALLTYPE GetGUID(GUID* pGUID) override {
    if (pGUID == nullptr) return E_INVALIDARG;
    *pGUID = m_guid;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetSource(BSTR* out) override { return Copy(m_source, out); }
  HRESULT STDMETHODCALLTYPE GetDescription(BSTR* out) override { return Copy(m_description, out); }
  HRESULT STDMETHODCALLTYPE GetHelpFile(BSTR* out) override { return Copy(m_helpFile, out); }
  HRESULT STDMETHODCALLTYPE GetHelpContext(DWORD* out) override {
    if (out == nullptr) return E_INVALIDARG;
    *out = m_helpContext;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE SetGUID(REFGUID guid) override {
    m_guid = guid;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetSource(const OLECHAR* text) override { return Set(m_source, text); }
  HRESULT STDMETHODCALLTYPE SetDescription(const OLECHAR* text) override { return Set(m_description, text); }
  HRESULT STDMETHODCALLTYPE SetHelpFile(const OLECHAR* text) override { return Set(m_helpFile, text); }
  HRESULT STDMETHODCALLTYPE SetHelpContext(DWORD context) override {
    m_helpContext = context;
    return S_OK;
  }

 private:
  ~ErrorObject() = default;

  static HRESULT Copy(const std::u16string& text, BSTR* out) {
    if (out == nullptr) return E_INVALIDARG;
    *out = SysAllocStringLen(text.data(), UINT(text.size()));
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
  }
  static HRESULT Set(std::u16string& field, const OLECHAR* text) {
    if (text == nullptr)
      field.clear();
    else
      field.assign(text, Win::WideLength(text));
    return S_OK;
  }

  std::atomic<ULONG> m_refs{1};
  GUID m_guid = GUID_NULL;
  std::u16string m_source;
  std::u16string m_description;
  std::u16string m_helpFile;
  DWORD m_helpContext = 0;
};

// The thread's error object. A plain pointer, so that reading it needs no
// initialization check; the first object posted on a thread sets up its
// release when the thread ends. Every command clears it: it lies in the
// static TLS block (initial-exec), read at a fixed offset from the thread
// pointer instead of through __tls_get_addr. The library is linked by its
// users or loaded with them, and the few bytes fit the room that the loader
// keeps for libraries loaded later.
thread_local IErrorInfo* t_error __attribute__((tls_model("initial-exec"))) = nullptr;

struct ThreadEnd {
  ~ThreadEnd() {
    if (t_error != nullptr) t_error->Release();
    t_error = nullptr;
  }
};
thread_local ThreadEnd t_end;

}  // namespace

HRESULT CreateErrorInfo(ICreateErrorInfo** pperrinfo) {
  if (pperrinfo == nullptr) return E_POINTER;
  *pperrinfo = static_cast<ICreateErrorInfo*>(new ErrorObject);
  return S_OK;
}

namespace {

// Out of line, so that the clear of an empty thread needs no stack frame.
[[gnu::noinline]] void ReplaceErrorInfo(IErrorInfo* before, IErrorInfo* perrinfo) {
  if (perrinfo != nullptr) {
    static_cast<void>(&t_end);  // its first use on the thread sets up its destruction
    perrinfo->AddRef();
  }
  t_error = perrinfo;
  if (before != nullptr) before->Release();
}

}  // namespace

HRESULT SetErrorInfo(ULONG dwReserved, IErrorInfo* perrinfo) {
  if (dwReserved != 0) return E_INVALIDARG;
  // Clearing a thread that holds none, as every command does before it
  // runs, returns before anything else.
  IErrorInfo* const before = t_error;
  if (perrinfo != nullptr || before != nullptr) ReplaceErrorInfo(before, perrinfo);
  return S_OK;
}

HRESULT GetErrorInfo(ULONG dwReserved, IErrorInfo** pperrinfo) {
  if (pperrinfo == nullptr) return E_INVALIDARG;
  *pperrinfo = nullptr;
  if (dwReserved != 0) return E_INVALIDARG;
  if (t_error == nullptr) return S_FALSE;
  *pperrinfo = t_error;
  t_error = nullptr;
  return S_OK;
}
