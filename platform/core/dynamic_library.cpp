#include "dynamic_library.h"

#include <dlfcn.h>

namespace vorlik::platform {

void* OpenLibrary(const std::string& absolutePath, std::string* error) {
  if (absolutePath.empty() || absolutePath.front() != '/') {
    if (error) *error = "not an absolute path: " + absolutePath;
    return nullptr;
  }
  void* handle = dlopen(absolutePath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle && error) {
    const char* text = dlerror();
    *error = text ? text : "cannot load " + absolutePath;
  }
  return handle;
}

void* FindSymbol(void* handle, const char* name) { return handle ? dlsym(handle, name) : nullptr; }

void CloseLibrary(void* handle) {
  if (handle) dlclose(handle);
}

bool DynamicLibrary::Open(const std::string& absolutePath) {
  Close();
  error_.clear();
  handle_ = OpenLibrary(absolutePath, &error_);
  return handle_ != nullptr;
}

void DynamicLibrary::Close() {
  CloseLibrary(handle_);
  handle_ = nullptr;
}

}  // namespace vorlik::platform
