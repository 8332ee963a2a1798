/*
 * Wraps dlopen, dlsym and dlclose: OpenLibrary checks the path and the file before loading, and
 * DynamicLibrary keeps one handle and its last open error through these functions.
 */
#include "platform/core/dynamic_library.h"

#include <dlfcn.h>

#include "platform/core/library_file_check.h"

namespace vorlik::platform {

void* OpenLibrary(const std::string& absolutePath, std::string* error) {
  if (absolutePath.empty() || absolutePath.front() != '/') {
    if (error) *error = "not an absolute path: " + absolutePath;
    return nullptr;
  }
  if (std::optional<std::string> problem = LibraryFileProblem(absolutePath)) {
    if (error) *error = absolutePath + ": " + *problem;
    return nullptr;
  }
  // RTLD_NOW resolves every symbol at load, so a missing one fails here rather than at a later
  // call; RTLD_LOCAL keeps this library's symbols from resolving later ones.
  void* handle = dlopen(absolutePath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle && error) {
    const char* text = dlerror();
    *error = text ? text : "cannot load " + absolutePath;
  }
  return handle;
}

void* FindSymbol(void* handle, const char* name, std::string* error) {
  if (!handle) {
    if (error) *error = std::string("no library to find ") + name + " in";
    return nullptr;
  }
  dlerror();  // only this lookup's failure counts
  void* symbol = dlsym(handle, name);
  if (!symbol && error) {
    const char* text = dlerror();
    *error = text ? text : std::string("undefined symbol: ") + name;
  }
  return symbol;
}

void CloseLibrary(void* handle) {
  if (handle) dlclose(handle);
}

bool DynamicLibrary::Open(const std::string& absolutePath) {
  // Any library held before is closed first, so reopening never leaks a handle and a failed open
  // leaves none.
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
