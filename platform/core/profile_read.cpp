// The reading half of profile.h.
#include <cctype>
#include <cstring>
#include <optional>
#include <unordered_map>

#include "platform/core/atomic_file.h"
#include "platform/core/code_page.h"
#include "platform/core/profile.h"
#include "platform/core/profile_document.h"
#include "platform/core/program_folder.h"

namespace vorlik::platform {
namespace {

// An empty path reads nothing, so every reader falls back to its default; other paths resolve
// against the program folder.
std::optional<std::string> ReadProfileFile(const std::string& path) {
  if (path.empty()) return std::nullopt;
  return ReadWholeFile(ResolveInProgramFolder(path));
}

// Only trailing spaces go: a default of " x  " becomes " x".
std::string CleanDefault(const char* defaultValue) {
  std::string_view text = defaultValue ? defaultValue : "";
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return std::string(text);
}

// Space and tab through carriage return, the characters strtol skips in the C locale.
bool IsSpace(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// strtol with automatic base, except that the value wraps instead of saturating.
uint32_t ParseInt(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  bool negative = i < text.size() && text[i] == '-';
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  uint32_t base = 10;
  // A leading 0 picks octal, or hex when an x and a hex digit follow: "0x1A" gives 26, "010" gives
  // 8, and "0x" alone reads as octal 0 and stops at the x.
  if (i < text.size() && text[i] == '0') {
    bool hex = i + 2 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
               std::isxdigit(static_cast<unsigned char>(text[i + 2]));
    base = hex ? 16 : 8;
    if (hex) i += 2;
  }
  uint32_t result = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    // Letters count as digits 10 to 35 and anything else as the base itself, so the first
    // character out of range ends the number.
    uint32_t digit = c >= '0' && c <= '9'   ? static_cast<uint32_t>(c - '0')
                     : c >= 'a' && c <= 'z' ? static_cast<uint32_t>(c - 'a' + 10)
                     : c >= 'A' && c <= 'Z' ? static_cast<uint32_t>(c - 'A' + 10)
                                            : base;
    if (digit >= base) break;
    result = result * base + digit;
  }
  // Unsigned arithmetic wraps modulo 2^32: "-1" gives 4294967295.
  return negative ? 0u - result : result;
}

// The longest prefix of `text` of at most `limit` bytes that does not end inside a character.
size_t CutLength(std::string_view text, size_t limit) {
  if (text.size() <= limit) return text.size();
  size_t cut = limit;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return cut;
}

size_t CopyText(std::string_view text, char* buffer, size_t size) {
  if (!buffer || size == 0) return 0;
  size_t count = CutLength(text, size - 1);
  std::memcpy(buffer, text.data(), count);
  buffer[count] = '\0';
  return count;
}

size_t CopyList(const std::vector<std::string>& names, char* buffer, size_t size) {
  if (!buffer || size == 0) return 0;
  std::string list;
  for (const std::string& name : names) list.append(name).push_back('\0');
  // A list shorter than the buffer fits, and CopyText's terminator becomes the second one: names a
  // and b give a\0b\0\0 and return 4 for size 5.
  if (list.size() < size) return CopyText(list, buffer, size);
  if (size < 2) {
    buffer[0] = '\0';
    return 0;
  }
  // Two bytes are kept for the closing terminators: the same names with size 4 copy a\0, end as
  // a\0\0\0, and return 2.
  size_t count = CutLength(list, size - 2);
  std::memcpy(buffer, list.data(), count);
  buffer[count] = '\0';
  buffer[count + 1] = '\0';
  return count;
}

}  // namespace

// The text, its lines, and the first header of each name: a lookup goes straight to its section.
struct ProfileFile::Parsed {
  explicit Parsed(std::string bytes) : text(std::move(bytes)), document(text) {
    const std::vector<ProfileLine>& lines = document.Lines();
    // try_emplace keeps the first header of each folded name, so a later duplicate section is
    // never looked up.
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].kind == ProfileLineKind::Header)
        sections.try_emplace(FoldProfileName(LocaleToUtf8(lines[i].name)), i);
  }
  // Declared before document, which views these bytes; members are built in this order and live as
  // long as the object.
  const std::string text;
  const ProfileDocument document;
  std::unordered_map<std::wstring, size_t> sections;
};

ProfileFile::ProfileFile(const std::string& path) {
  if (std::optional<std::string> text = ReadProfileFile(path))
    parsed_ = std::make_unique<Parsed>(std::move(*text));
}

ProfileFile::~ProfileFile() = default;

std::optional<std::string> ProfileFile::Value(const char* section, const char* key) const {
  // A null parsed_ (unreadable file) gives no value, so the reads return their defaults.
  if (!section || !key || !parsed_) return std::nullopt;
  const auto header = parsed_->sections.find(FoldProfileName(TrimSpaces(section)));
  if (header == parsed_->sections.end()) return std::nullopt;
  const size_t line = parsed_->document.FindKey(header->second, TrimSpaces(key));
  if (line == ProfileDocument::kNone) return std::nullopt;
  // Converted from the locale's code set on each lookup; the value is present since FindKey only
  // returns entries with one.
  return LocaleToUtf8(*parsed_->document.Lines()[line].value);
}

std::string ProfileFile::ReadString(const char* section, const char* key,
                                    const char* defaultValue) const {
  if (!section || !key) return {};
  return Value(section, key).value_or(CleanDefault(defaultValue));
}

uint32_t ProfileFile::ReadInt(const char* section, const char* key, int32_t defaultValue) const {
  std::optional<std::string> value = Value(section, key);
  // Unlike ReadString, null names, a missing value and an empty one all give the default, returned
  // as its bit pattern.
  if (!value || value->empty()) return static_cast<uint32_t>(defaultValue);
  return ParseInt(*value);
}

std::string ReadProfileString(const char* section, const char* key, const char* defaultValue,
                              const std::string& path) {
  if (!section || !key) return {};
  return ProfileFile(path).ReadString(section, key, defaultValue);
}

size_t ReadProfileStringToBuffer(const char* section, const char* key, const char* defaultValue,
                                 char* buffer, size_t size, const std::string& path) {
  // Checked before key, so a null section lists section names whatever key is.
  if (!section) return CopyList(ReadProfileSectionNames(path), buffer, size);
  if (!key) return CopyList(ReadProfileKeyNames(section, path), buffer, size);
  return CopyText(ReadProfileString(section, key, defaultValue, path), buffer, size);
}

std::vector<std::string> ReadProfileSectionNames(const std::string& path) {
  std::vector<std::string> names;
  std::optional<std::string> text = ReadProfileFile(path);
  if (!text) return names;
  ProfileDocument document(*text);
  for (const ProfileLine& line : document.Lines()) {
    if (line.kind == ProfileLineKind::Header) names.push_back(LocaleToUtf8(line.name));
  }
  return names;
}

std::vector<std::string> ReadProfileKeyNames(const char* section, const std::string& path) {
  std::vector<std::string> names;
  std::optional<std::string> text = ReadProfileFile(path);
  if (!section || !text) return names;
  ProfileDocument document(*text);
  size_t header = document.FindSection(TrimSpaces(section));
  if (header == ProfileDocument::kNone) return names;
  for (size_t i = header + 1, end = document.SectionEnd(header); i < end; ++i) {
    const ProfileLine& line = document.Lines()[i];
    if (line.kind == ProfileLineKind::Entry && line.value) names.push_back(LocaleToUtf8(line.name));
  }
  return names;
}

uint32_t ReadProfileInt(const char* section, const char* key, int32_t defaultValue,
                        const std::string& path) {
  return ProfileFile(path).ReadInt(section, key, defaultValue);
}

}  // namespace vorlik::platform
