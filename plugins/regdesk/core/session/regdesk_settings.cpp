/*
 * Reads and writes the register tool's settings as keys of one section of a profile file.
 * ReadRegDeskSettings opens the file once and fills a RegDeskSettings that starts from its
 * defaults. WriteRegDeskSettings writes each field back under the same key, so the key names in
 * the two functions have to stay identical.
 */
#include "plugins/regdesk/core/session/regdesk_settings.h"

#include "platform/core/profile.h"
#include "plugins/regdesk/core/session/text_measure.h"

namespace vorlik::regdesk {

namespace {

constexpr char kPageSelectKey[] = "bszPageSelect";

}  // namespace

RegDeskSettings ReadRegDeskSettings(const std::string& settingsPath) {
  RegDeskSettings settings;
  const platform::ProfileFile file(settingsPath);  // read once for all its keys
  auto readInt = [&](const char* key, int32_t fallback) {
    return static_cast<int32_t>(file.ReadInt(kSettingsSection, key, fallback));
  };
  auto readPath = [&](const char* key) {
    // Paths are cut to kSettingsPathCharacters characters, counted as characters rather than
    // bytes.
    return FirstCharacters(file.ReadString(kSettingsSection, key, ""), kSettingsPathCharacters);
  };
  const std::string flags = file.ReadString(kSettingsSection, kPageSelectKey, "");
  // Characters, not bytes: a stray multi-byte character takes one page's place.
  size_t page = 0;
  // The loop stops at the end of the text or after the last page, so extra characters are ignored.
  // For example, "1x0" sets page 0, leaves page 1 selected and clears page 2.
  for (size_t at = 0; at < flags.size() && page < settings.pageSelect.size(); ++page) {
    // at moves forward by the length of the character that starts there.
    const size_t length = CharacterLength(flags, at);
    if (length == 1 && (flags[at] == '0' || flags[at] == '1'))
      settings.pageSelect[page] = flags[at] == '1';
    at += length;
  }
  // Each fallback matches the struct's default, so a missing key leaves the field at its default.
  settings.justShowDifference = readInt("bJustShowDiffrence", 1);
  settings.backupFilePath = readPath("strBackupFilePath");
  settings.hideReserve = readInt("bHideReserve", 1);
  settings.readReserve = readInt("bReadReserve", 0);
  settings.blockReads = readInt("bBlockReads", 0);
  settings.regCheckType = readInt("enumRegCheckType", 1);
  settings.dummyInfoOrDefaultRegPath = readPath("strDummyInfoOrDefaultRegPath");
  settings.checkFailingOnly = readInt("bCheckFailingOnly", 0);
  return settings;
}

bool WriteRegDeskSettings(const RegDeskSettings& settings, const std::string& settingsPath) {
  auto write = [&](const char* key, const std::string& value) {
    return platform::WriteProfileString(kSettingsSection, key, value.c_str(), settingsPath);
  };
  std::string flags;
  for (uint8_t flag : settings.pageSelect) flags += flag != 0 ? '1' : '0';
  // Each write is called before && checks the earlier result, so one failure never skips the keys
  // after it.
  bool written = write(kPageSelectKey, flags);
  written = write("bJustShowDiffrence", std::to_string(settings.justShowDifference)) && written;
  written = write("strBackupFilePath", settings.backupFilePath) && written;
  written = write("bHideReserve", std::to_string(settings.hideReserve)) && written;
  written = write("bReadReserve", std::to_string(settings.readReserve)) && written;
  written = write("bBlockReads", std::to_string(settings.blockReads)) && written;
  written = write("enumRegCheckType", std::to_string(settings.regCheckType)) && written;
  written = write("strDummyInfoOrDefaultRegPath", settings.dummyInfoOrDefaultRegPath) && written;
  return write("bCheckFailingOnly", std::to_string(settings.checkFailingOnly)) && written;
}

}  // namespace vorlik::regdesk
