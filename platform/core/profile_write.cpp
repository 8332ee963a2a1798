// The writing half of profile.h: every edit works on the file's bytes and changes only the lines
// it must.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/core/atomic_file.h"
#include "platform/core/code_page.h"
#include "platform/core/profile.h"
#include "platform/core/profile_document.h"
#include "platform/core/program_folder.h"

namespace vorlik::platform {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

// '?' rather than a zero byte: a zero inside a line would cut the value short for C readers.
std::string Encode(std::string_view utf8) {
  return Utf8ToLocale(utf8, '?');
}

// One lock for the whole process: a write reads, edits and replaces the file, and two of these
// interleaved would lose one update.
std::mutex& WriteMutex() {
  static std::mutex mutex;
  return mutex;
}

std::string Splice(std::string_view text, size_t begin, size_t end, std::string_view insert) {
  std::string out;
  out.reserve(text.size() - (end - begin) + insert.size());
  out.append(text.substr(0, begin)).append(insert).append(text.substr(end));
  return out;
}

std::string SetValue(std::string_view text, const ProfileDocument& document,
                     std::string_view section, std::string_view key, std::string_view value) {
  const std::vector<ProfileLine>& lines = document.Lines();
  size_t header = document.FindSection(section);
  if (header == ProfileDocument::kNone) {
    std::string out(text);
    if (!lines.empty() && !lines.back().terminated) out += kLineEnd;
    out.append("[").append(Encode(section)).append("]").append(kLineEnd);
    return out.append(Encode(key)).append("=").append(Encode(value)).append(kLineEnd);
  }
  size_t existing = document.FindKey(header, key);
  if (existing != ProfileDocument::kNone) {
    // The key keeps the spelling it has in the file.
    const ProfileLine& line = lines[existing];
    std::string entry = std::string(line.name).append("=").append(Encode(value)).append(kLineEnd);
    return Splice(text, line.begin, line.end, entry);
  }
  size_t last = header;
  for (size_t i = header + 1, end = document.SectionEnd(header); i < end; ++i) {
    if (lines[i].kind == ProfileLineKind::Entry) last = i;
  }
  std::string entry(lines[last].terminated ? "" : kLineEnd);
  entry.append(Encode(key)).append("=").append(Encode(value)).append(kLineEnd);
  return Splice(text, lines[last].end, lines[last].end, entry);
}

std::string DeleteKey(std::string_view text, const ProfileDocument& document,
                      std::string_view section, std::string_view key) {
  size_t header = document.FindSection(section);
  if (header == ProfileDocument::kNone) return std::string(text);
  size_t existing = document.FindKey(header, key);
  if (existing == ProfileDocument::kNone) return std::string(text);
  const ProfileLine& line = document.Lines()[existing];
  return Splice(text, line.begin, line.end, "");
}

// Removes the header and every entry; comments and blank lines stay where they were.
std::string DeleteSection(std::string_view text, const ProfileDocument& document,
                          std::string_view section) {
  const std::vector<ProfileLine>& lines = document.Lines();
  size_t header = document.FindSection(section);
  if (header == ProfileDocument::kNone) return std::string(text);
  size_t end = document.SectionEnd(header);
  std::string out(text.substr(0, lines[header].begin));
  for (size_t i = header + 1; i < end; ++i) {
    if (lines[i].kind != ProfileLineKind::Entry) {
      out.append(text.substr(lines[i].begin, lines[i].end - lines[i].begin));
    }
  }
  return out.append(text.substr(lines[end - 1].end));
}

// Each entry's key set to its value, in one pass over the file: a key of the section is replaced
// in place (the first copy; the file's spelling kept), a new one added after the section's last
// entry in the order of the list; a key listed twice takes its last value.
std::string SetValues(std::string_view text, const ProfileDocument& document,
                      std::string_view section, const std::vector<ProfileEntry>& entries) {
  std::vector<std::pair<std::string_view, std::string_view>> values;
  std::unordered_map<std::wstring, size_t> byName;
  for (const ProfileEntry& entry : entries) {
    const std::string_view key = TrimSpaces(entry.key);
    const auto [at, added] = byName.try_emplace(FoldProfileName(key), values.size());
    if (added)
      values.emplace_back(key, entry.value);
    else
      values[at->second].second = entry.value;
  }
  auto line = [](std::string_view key, std::string_view value) {
    return std::string(key).append("=").append(Encode(value)).append(kLineEnd);
  };
  const std::vector<ProfileLine>& lines = document.Lines();
  const size_t header = document.FindSection(section);
  if (header == ProfileDocument::kNone) {
    std::string out(text);
    if (!lines.empty() && !lines.back().terminated) out += kLineEnd;
    out.append("[").append(Encode(section)).append("]").append(kLineEnd);
    for (const auto& [key, value] : values) out += line(Encode(key), value);
    return out;
  }
  // The section's keys, the first copy of each, by line.
  std::unordered_map<size_t, size_t> replaced;  // line -> value
  std::vector<bool> found(values.size(), false);
  size_t last = header;
  for (size_t i = header + 1, end = document.SectionEnd(header); i < end; ++i) {
    if (lines[i].kind != ProfileLineKind::Entry) continue;
    last = i;
    if (!lines[i].value) continue;
    const auto at = byName.find(FoldProfileName(LocaleToUtf8(lines[i].name)));
    if (at == byName.end() || found[at->second]) continue;
    found[at->second] = true;
    replaced[i] = at->second;
  }
  std::string out;
  out.reserve(text.size() + entries.size() * 16);
  for (size_t i = 0; i < lines.size(); ++i) {
    const ProfileLine& current = lines[i];
    const auto at = replaced.find(i);
    if (at != replaced.end())
      out += line(current.name, values[at->second].second);
    else
      out.append(text.substr(current.begin, current.end - current.begin));
    if (i != last) continue;
    if (at == replaced.end() && !current.terminated) out += kLineEnd;
    for (size_t v = 0; v < values.size(); ++v)
      if (!found[v]) out += line(Encode(values[v].first), values[v].second);
  }
  return out;
}

// A key a read finds again: one the writes may take in a list.
bool IsPlainKey(std::string_view key) {
  key = TrimSpaces(key);
  return !key.empty() && key.front() != ';' && key.front() != '[' &&
         key.find_first_of("=\r\n") == std::string_view::npos;
}

bool IsMissing(const std::string& file) {
  struct stat status {};
  return stat(file.c_str(), &status) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

// A file marked read-only keeps its contents, as the profile calls promise: renaming a new file
// over it would succeed and quietly defeat the mark (for root, whom permissions do not stop).
bool IsReadOnly(const std::string& file) {
  struct stat status {};
  if (stat(file.c_str(), &status) != 0) return false;
  return (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || access(file.c_str(), W_OK) != 0;
}

// Reads the file, lets `edit` make its new text, and replaces it when that differs.
bool EditProfileFile(
    const std::string& path,
    const std::function<std::string(std::string_view, const ProfileDocument&)>& edit) {
  std::string file = ResolveInProgramFolder(path);
  std::lock_guard lock(WriteMutex());
  std::string old;
  if (std::optional<std::string> content = ReadWholeFile(file)) {
    if (IsReadOnly(file)) return false;
    old = std::move(*content);
  } else if (!IsMissing(file)) {
    return false;  // there but unreadable: replacing it would lose what we could not read
  }
  ProfileDocument document(old);
  std::string updated = edit(old, document);
  if (updated == old) return true;
  return ReplaceFileContents(file, updated);
}

}  // namespace

bool WriteProfileString(const char* section, const char* key, const char* value,
                        const std::string& path) {
  if (!section || path.empty()) return false;
  return EditProfileFile(path, [&](std::string_view old, const ProfileDocument& document) {
    std::string_view sectionName = TrimSpaces(section);
    return !key     ? DeleteSection(old, document, sectionName)
           : !value ? DeleteKey(old, document, sectionName, TrimSpaces(key))
                    : SetValue(old, document, sectionName, TrimSpaces(key), value);
  });
}

bool WriteProfileStrings(const char* section, const std::vector<ProfileEntry>& entries,
                         const std::string& path) {
  if (!section || path.empty()) return false;
  for (const ProfileEntry& entry : entries)
    if (!IsPlainKey(entry.key)) return false;
  if (entries.empty()) return true;
  return EditProfileFile(path, [&](std::string_view old, const ProfileDocument& document) {
    return SetValues(old, document, TrimSpaces(section), entries);
  });
}

}  // namespace vorlik::platform
