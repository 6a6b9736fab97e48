// The thread's error object: how a component tells its caller why a call
// failed, beyond the HRESULT.
//
// A component that fails makes an error object (CreateErrorInfo), fills in
// its description and source, and posts it on the current thread
// (SetErrorInfo). The caller takes it right after the failing call
// (GetErrorInfo) and reads its description. Each thread has its own
// object; posting replaces the one before, and taking leaves the thread
// without one.
#pragma once

#include "platform/win/guid.h"
#include "platform/win/hresult.h"
#include "platform/win/oleauto.h"
#include "platform/win/unknown.h"

inline constexpr IID IID_IErrorInfo = {0x1CF2B120, 0x547D, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};
inline constexpr IID IID_ICreateErrorInfo = {
    0x22F03340, 0x547D, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};

// What the caller reads. Each text getter hands out a new BSTR, which the
// caller frees with SysFreeString.
struct IErrorInfo : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetGUID(GUID* pGUID) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetSource(BSTR* pBstrSource) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetDescription(BSTR* pBstrDescription) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetHelpFile(BSTR* pBstrHelpFile) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetHelpContext(DWORD* pdwHelpContext) = 0;

 protected:
  ~IErrorInfo() = default;
};

// What the failing component fills in. The texts are copied.
struct ICreateErrorInfo : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE SetGUID(REFGUID rguid) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetSource(const OLECHAR* szSource) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetDescription(const OLECHAR* szDescription) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetHelpFile(const OLECHAR* szHelpFile) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetHelpContext(DWORD dwHelpContext) = 0;

 protected:
  ~ICreateErrorInfo() = default;
};

// A new, empty error object with one reference, which the caller owns.
// E_POINTER for a null out pointer.
HRESULT CreateErrorInfo(ICreateErrorInfo** pperrinfo);

// Posts `perrinfo` (which gains a reference) as the thread's error object,
// releasing the one before; null leaves the thread without one. `dwReserved`
// must be 0 (E_INVALIDARG otherwise).
HRESULT SetErrorInfo(ULONG dwReserved, IErrorInfo* perrinfo);

// Takes the thread's error object: *pperrinfo receives it (the caller owns
// the reference and Releases it) and the thread is left without one. S_OK
// when there was one; S_FALSE, with *pperrinfo null, when there was none.
HRESULT GetErrorInfo(ULONG dwReserved, IErrorInfo** pperrinfo);
