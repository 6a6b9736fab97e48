#include "platform/win/module.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <string_view>

#include "platform/win/text.h"

HMODULE LoadLibraryA(const char* fileName) {
  if (!fileName || !*fileName) return nullptr;
  return static_cast<HMODULE>(dlopen(fileName, RTLD_NOW | RTLD_LOCAL));
}

BOOL FreeLibrary(HMODULE module) { return module && dlclose(module) == 0; }

void* GetProcAddress(HMODULE module, const char* name) {
  return module && name ? dlsym(module, name) : nullptr;
}

namespace {
DWORD CopyOut(std::string_view path, char* buffer, DWORD size) {
  return path.empty() ? 0 : DWORD(Win::CopyText(path, buffer, size));
}
}  // namespace

DWORD GetModuleFileNameA(HMODULE module, char* buffer, DWORD size) {
  if (!module) {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (n <= 0) return 0;
    return CopyOut(std::string_view(path, std::size_t(n)), buffer, size);
  }
  // dlinfo gives the link map of a handle from dlopen; its l_name is the file.
  struct link_map* map = nullptr;
  if (dlinfo(module, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name) return 0;
  return CopyOut(map->l_name, buffer, size);
}

HMODULE Win::ModuleOfAddress(const void* address) {
  Dl_info info{};
  if (!address || dladdr(address, &info) == 0 || !info.dli_fname) return nullptr;
  // RTLD_NOLOAD finds the module without loading it again; closing at once
  // gives back the reference it took, so the handle is not counted.
  void* handle = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return static_cast<HMODULE>(handle);
}
