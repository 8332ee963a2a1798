#include "libs/comm/bus/sysfs_files.h"

#include <charconv>
#include <fstream>

namespace vorlik::commlib {

std::optional<std::string> ReadAttribute(const std::filesystem::path& file) {
  std::ifstream stream(file);
  std::string line;
  if (!stream || !std::getline(stream, line)) return std::nullopt;
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
  return line;
}

std::optional<unsigned> NumberAfterPrefix(std::string_view name, std::string_view prefix) {
  if (!name.starts_with(prefix) || name.size() == prefix.size()) return std::nullopt;
  const std::string_view digits = name.substr(prefix.size());
  unsigned value = 0;
  const auto [end, status] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (status != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

std::filesystem::path UnderRoot(const std::filesystem::path& root,
                                const std::filesystem::path& absolute) {
  return root / absolute.relative_path();
}

}  // namespace vorlik::commlib
