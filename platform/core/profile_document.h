// A settings file split into classified lines, over the file's own bytes so that an edit can
// keep every byte it does not touch. Internal to platform/core.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlik::platform {

enum class ProfileLineKind { Blank, Header, Comment, Entry };

struct ProfileLine {
  size_t begin = 0;         // offset of the line's first byte
  size_t end = 0;           // offset just after its line end
  bool terminated = false;  // false only for a last line without a line end
  ProfileLineKind kind = ProfileLineKind::Blank;
  std::string_view name;                  // header name or entry key, trimmed
  std::optional<std::string_view> value;  // trimmed and unquoted; none for a line without '='
};

class ProfileDocument {
 public:
  static constexpr size_t kNone = static_cast<size_t>(-1);

  // `text` (the file's bytes) must outlive the document.
  explicit ProfileDocument(std::string_view text);

  const std::vector<ProfileLine>& Lines() const { return lines_; }
  // Line index of the first header named `section` (UTF-8), or kNone.
  size_t FindSection(std::string_view section) const;
  // Index just past the last line of the section whose header is at `header`.
  size_t SectionEnd(size_t header) const;
  // Line index of the first entry with a value keyed `key` in that section, or kNone.
  size_t FindKey(size_t header, std::string_view key) const;

 private:
  std::vector<ProfileLine> lines_;
};

// A section or key name (UTF-8) in the form names are matched in.
std::wstring FoldProfileName(std::string_view utf8);

// The caller's names lose leading and trailing spaces (only spaces).
std::string_view TrimSpaces(std::string_view name);

}  // namespace vorlik::platform
