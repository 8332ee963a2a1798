/*
 * Reads the two-chip settings file into a table of entries keyed by name, with the built-in Normal
 * entry first, and finds where that file is read from. Each entry comes from its own numbered
 * section, its texts cut to the length a fixed buffer would keep.
 */
#include "host/core/two_chip_info.h"

#include <filesystem>

#include "platform/core/profile.h"
#include "platform/core/user_folders.h"

namespace vorlik::host {

namespace {

constexpr const char* kIndexSection = "TwoChipInfo";
constexpr const char* kEntrySectionPrefix = "TwoChipType";

// The text as a 260-character buffer keeps it: at most kTwoChipTextLength characters, never
// half of one.
std::string Cut(std::string text) {
  size_t characters = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // UTF-8 continuation bytes are not counted, so the cut falls at the start of a character: with
    // 259 ASCII characters then "é", the count reaches 259 at byte 259 and the text is resized to
    // 259 bytes.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (characters++ == kTwoChipTextLength) {
      text.resize(i);
      break;
    }
  }
  return text;
}

TwoChipInfo ReadEntry(const platform::ProfileFile& file, int index) {
  const std::string section = kEntrySectionPrefix + std::to_string(index);
  auto number = [&](const char* key, int defaultValue) {
    return file.ReadInt(section.c_str(), key, defaultValue);
  };
  auto text = [&](const char* key) { return Cut(file.ReadString(section.c_str(), key, "")); };
  TwoChipInfo entry;
  entry.type = static_cast<int32_t>(number("TwoChipType", 0));
  entry.name = text("TwoChipName");
  // The decimal defaults 148, 150 and 106 are 0x94, 0x96 and 0x6A, the Normal entry's addresses.
  entry.ispSlaveAddr = static_cast<uint8_t>(number("IspSlaveAddr", 148));
  entry.ispContinuousSlaveAddr = static_cast<uint8_t>(number("IspContinuousAddr", 150));
  entry.debugSlaveAddr = static_cast<uint8_t>(number("DebugSlaveAddr", 106));
  entry.specialGt = text("SpecialGT");
  return entry;
}

}  // namespace

TwoChipInfo NormalTwoChipEntry() {
  return {kTwoChipNormal, kNormalTwoChipName, 0x94, 0x96, 0x6A, ""};
}

bool TwoChipTable::Add(TwoChipInfo entry) {
  std::string name = entry.name;
  // names_ grows only when the map took the entry, so both hold the same names and a duplicate
  // keeps the first entry's place.
  if (!entries_.emplace(name, std::move(entry)).second) return false;
  names_.push_back(std::move(name));
  return true;
}

const TwoChipInfo* TwoChipTable::Find(const std::string& name) const {
  auto found = entries_.find(name);
  return found == entries_.end() ? nullptr : &found->second;
}

TwoChipTable ReadTwoChipTable(const std::string& path, platform::UserPrompt& prompt) {
  TwoChipTable table;
  std::error_code error;
  if (path.empty() || !std::filesystem::is_regular_file(path, error)) return table;
  // Read once for all its keys: a large file read again for each took half a minute.
  const platform::ProfileFile file(path);
  // Only the low byte counts: 256 entries are none.
  const int count =
      static_cast<int>(file.ReadInt(kIndexSection, "TwoChipSolutionCount", 0) & 0xFF);
  if (count == 0) return table;
  // Normal is added before the file's entries, so an entry named "Normal" in the file is reported
  // as a duplicate.
  table.Add(NormalTwoChipEntry());
  for (int i = 0; i < count; ++i) {
    if (!table.Add(ReadEntry(file, i))) prompt.Message(kDuplicateTwoChipName);
  }
  return table;
}

std::string TwoChipFilePath(const std::string& settingsPath, const std::string& programFolder) {
  platform::RunTimeFolders folders;
  // Without a '/' the settings path gives no folder, and folders.config is left as constructed.
  if (const size_t slash = settingsPath.rfind('/'); slash != std::string::npos)
    folders.config = settingsPath.substr(0, slash + 1);
  return platform::ConfigFileToRead(folders, programFolder, kTwoChipFile);
}

}  // namespace vorlik::host
