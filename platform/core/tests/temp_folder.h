// A fresh folder for one test, removed with everything in it afterwards.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlik::platform::testing {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // Absolute path of `name` inside the folder.
  std::string Path(std::string_view name) const;
  void Write(std::string_view name, std::string_view bytes) const;
  std::optional<std::string> Read(std::string_view name) const;
  // Names of everything in the folder, sorted.
  std::vector<std::string> Names() const;

 private:
  std::filesystem::path folder_;
};

}  // namespace vorlik::platform::testing
