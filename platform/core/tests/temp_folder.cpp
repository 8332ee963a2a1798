/*
 * Gives each test a uniquely named folder under the system temporary folder, made on construction
 * and removed with its contents on destruction. Path, Write, Read and Names all work on names
 * relative to that folder.
 */
#include "platform/core/tests/temp_folder.h"

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "platform/core/atomic_file.h"

namespace vorlik::platform::testing {

TempFolder::TempFolder() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "vorlik-platform-XXXXXX").string();
  // mkdtemp rewrites the trailing XXXXXX inside the string's own buffer, so `pattern` holds the
  // real name afterwards. A failure throws, so no test runs without its folder.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  folder_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // The error_code overload keeps the destructor from throwing when removal fails.
  std::filesystem::remove_all(folder_, ignored);
}

std::string TempFolder::Path(std::string_view name) const {
  return (folder_ / name).string();
}

void TempFolder::Write(std::string_view name, std::string_view bytes) const {
  std::ofstream(Path(name), std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

std::optional<std::string> TempFolder::Read(std::string_view name) const {
  return ReadWholeFile(Path(name));
}

std::vector<std::string> TempFolder::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory order is unspecified; sorting makes the list comparable to an expected list.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace vorlik::platform::testing
