// Loading a shared library by absolute path and finding its functions by name.
#pragma once

#include <string>

namespace vorlik::platform {

// Plain handle functions for the places that must keep the bare handle (a binary layout). A file
// that would crash the loader (library_file_check.h) is refused before dlopen; `error` gets the
// file's name and the reason (the loader's own text when it refused).
void* OpenLibrary(const std::string& absolutePath, std::string* error = nullptr);
void* FindSymbol(void* handle, const char* name, std::string* error = nullptr);
void CloseLibrary(void* handle);

// Owns one loaded library; closes it when destroyed.
class DynamicLibrary {
 public:
  DynamicLibrary() = default;
  explicit DynamicLibrary(const std::string& absolutePath) { Open(absolutePath); }
  ~DynamicLibrary() { Close(); }
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;

  // A relative path is refused: the working folder must never decide what code runs.
  bool Open(const std::string& absolutePath);
  void Close();
  bool IsOpen() const { return handle_ != nullptr; }
  void* Symbol(const char* name) const { return handle_ ? FindSymbol(handle_, name) : nullptr; }
  template <typename Function>
  Function As(const char* name) const {
    return reinterpret_cast<Function>(Symbol(name));
  }
  const std::string& Error() const { return error_; }
  void* Handle() const { return handle_; }

 private:
  void* handle_ = nullptr;
  std::string error_;
};

}  // namespace vorlik::platform
