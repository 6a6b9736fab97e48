// CComModule: the ATL module object of a library that serves no COM class.
//
// There is no class factory or registration here: the object map is kept
// only so that a module can declare one (empty) as it would on the original
// platform. Init records the module's instance handle; Term forgets it and
// may be called more than once.
#pragma once

#include "platform/win/guid.h"
#include "platform/win/hresult.h"
#include "platform/win/types.h"

// One entry of an object map; the map ends with an entry whose class id is
// NULL. Nothing is ever created from it.
struct _ATL_OBJMAP_ENTRY {
  const CLSID* pclsid;
};

#define BEGIN_OBJECT_MAP(x) static _ATL_OBJMAP_ENTRY x[] = {
#define END_OBJECT_MAP() {nullptr}};

class CComModule {
 public:
  CComModule() = default;
  CComModule(const CComModule&) = delete;
  CComModule& operator=(const CComModule&) = delete;

  HRESULT Init(_ATL_OBJMAP_ENTRY* objectMap, HINSTANCE instance, const GUID* libId = nullptr) {
    m_pObjMap = objectMap;
    m_hInst = m_hInstResource = instance;
    m_pLibId = libId;
    return S_OK;
  }
  void Term() {
    m_pObjMap = nullptr;
    m_hInst = m_hInstResource = nullptr;
    m_pLibId = nullptr;
  }

  HINSTANCE GetModuleInstance() const { return m_hInst; }
  HINSTANCE GetResourceInstance() const { return m_hInstResource; }

  _ATL_OBJMAP_ENTRY* m_pObjMap = nullptr;
  HINSTANCE m_hInst = nullptr;
  HINSTANCE m_hInstResource = nullptr;
  const GUID* m_pLibId = nullptr;
};
