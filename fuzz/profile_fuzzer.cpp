// The settings reader and writer on any file. Reading never fails on what it finds, and a read,
// write, read round trip is stable: writing a key's own value back leaves every section, key and
// value as it was, and a value written reads back as written.
//
// Input: a first line "SECTION|KEY|VALUE" (the write; missing parts are empty), then the file.
// The file lives on /dev/shm where it exists, so that the writer's flush costs nothing.
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_work_folder.h"
#include "platform/core/atomic_file.h"
#include "platform/core/profile.h"

namespace {

using namespace vorlik::platform;

void Require(bool condition) {
  if (!condition) std::abort();
}

const std::string& SettingsPath() {
  static const vorlik::fuzzing::WorkFolder folder("profile-fuzz");
  static const std::string path = folder.Path("Setting.ini");
  return path;
}

// Everything a reader can see, in file order.
struct Snapshot {
  std::vector<std::string> sections;
  std::vector<std::vector<std::string>> keys, values;
  bool operator==(const Snapshot&) const = default;
};

Snapshot Read(const std::string& path) {
  Snapshot snapshot;
  snapshot.sections = ReadProfileSectionNames(path);
  for (const std::string& section : snapshot.sections) {
    snapshot.keys.push_back(ReadProfileKeyNames(section.c_str(), path));
    std::vector<std::string>& values = snapshot.values.emplace_back();
    for (const std::string& key : snapshot.keys.back())
      values.push_back(ReadProfileString(section.c_str(), key.c_str(), "", path));
  }
  return snapshot;
}

// A value the file can hold as it is: printable ASCII without blanks or quotes at its ends (the
// reader trims those) and no comment or line break.
bool Storable(std::string_view value) {
  for (char c : value)
    if (c < 0x20 || c > 0x7E) return false;
  return value.empty() || (value.front() != ' ' && value.back() != ' ' && value.front() != '"' &&
                           value.back() != '"' && value.front() != '\'' && value.back() != '\'');
}

// A section or key name the writer can find again: printable ASCII without '[', ']', '=', ';'
// and blanks at its ends.
bool Name(std::string_view name) {
  if (name.empty() || name.front() == ' ' || name.back() == ' ') return false;
  for (char c : name)
    if (c < 0x20 || c > 0x7E || c == '[' || c == ']' || c == '=' || c == ';') return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t lineEnd = std::min(input.find('\n'), input.size());
  const std::string_view first = input.substr(0, lineEnd);
  const std::string_view file = input.substr(std::min(lineEnd + 1, input.size()));
  // Three parts, the missing ones empty.
  std::vector<std::string> parts;
  for (std::string_view rest = first; parts.size() < 3;) {
    const size_t bar = std::min(rest.find('|'), rest.size());
    parts.emplace_back(rest.substr(0, bar));
    rest.remove_prefix(std::min(bar + 1, rest.size()));
  }
  const std::string& section = parts[0];
  const std::string& key = parts[1];
  const std::string& value = parts[2];

  const std::string& path = SettingsPath();
  Require(ReplaceFileContents(path, file, nullptr, Durability::kRenameOnly));
  const Snapshot before = Read(path);
  Require(before.keys.size() == before.sections.size());

  // Every form of read on the named key, including the buffer form at a few sizes.
  char buffer[64];
  for (size_t bufferSize : {size_t{0}, size_t{1}, size_t{2}, size_t{7}, sizeof buffer}) {
    const size_t copied = ReadProfileStringToBuffer(section.c_str(), key.c_str(), "d", buffer,
                                                    bufferSize, path);
    Require(bufferSize == 0 ? copied == 0 : copied < bufferSize);
    ReadProfileStringToBuffer(nullptr, nullptr, "", buffer, bufferSize, path);
    ReadProfileStringToBuffer(section.c_str(), nullptr, "", buffer, bufferSize, path);
  }
  ReadProfileInt(section.c_str(), key.c_str(), -1, path);

  // Writing a value back as it reads leaves what every reader sees as it was.
  if (!before.sections.empty() && Name(before.sections[0]) && !before.keys[0].empty() &&
      Name(before.keys[0][0]) && Storable(before.values[0][0])) {
    Require(WriteProfileString(before.sections[0].c_str(), before.keys[0][0].c_str(),
                               before.values[0][0].c_str(), path));
    Require(Read(path) == before);
  }

  // A written value reads back as written.
  if (Name(section) && Name(key) && Storable(value)) {
    Require(WriteProfileString(section.c_str(), key.c_str(), value.c_str(), path));
    Require(ReadProfileString(section.c_str(), key.c_str(), "", path) == value);
  }
  return 0;
}
