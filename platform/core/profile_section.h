// One section of a settings file's text, indexed once for many lookups: a Read All dump holds
// thousands of keys, and ReadProfileString reads and splits the whole file again for each. The
// lookups follow the same rules (profile.h): names match without regard to case, the first
// matching section and the first matching key in it win, values are trimmed and unquoted.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vorlik::platform {

class ProfileSection {
 public:
  // `bytes`: the file's text in the locale's code set; `section` in UTF-8.
  ProfileSection(std::string_view bytes, std::string_view section);

  bool Exists() const { return exists_; }
  // The value (UTF-8) of the first entry with a value keyed `key`; none when there is none.
  std::optional<std::string> Value(std::string_view key) const;
  // The keys of the entries with a value, in file order, each as the file spells it; a key given
  // again later (never found) is listed once.
  const std::vector<std::string>& Keys() const { return keys_; }

 private:
  bool exists_ = false;
  std::vector<std::string> keys_;
  std::unordered_map<std::wstring, std::string> values_;  // by folded key
};

}  // namespace vorlik::platform
