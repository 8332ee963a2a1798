/*
 * Reads and writes the page's delay, delay ratio, command-mode flag and last script name as keys
 * in the "GT" section of a profile file at the given path. A missing key reads as its default, and
 * a write reports failure if any key fails.
 */
#include "plugins/scriptor/core/page_settings.h"

#include "platform/core/profile.h"

namespace vorlik::scriptor {

namespace {

constexpr char kSection[] = "GT";

}  // namespace

PageSettings ReadPageSettings(const std::string& settingsPath) {
  PageSettings settings;
  const platform::ProfileFile file(settingsPath);  // read once for all its keys
  auto readInt = [&](const char* key, int32_t fallback) {
    return static_cast<int32_t>(file.ReadInt(kSection, key, fallback));
  };
  settings.delayTime = readInt("nDelayTime", kDefaultDelayTime);
  settings.delayRatio = readInt("nSleepDelayRatio", kDefaultDelayRatio);
  // Only a stored 1 selects command mode; any other value, or a missing key, means text mode.
  settings.commandMode = readInt("bCmdType", 0) == 1;
  settings.lastScript = file.ReadString(kSection, "LastScript", "");
  return settings;
}

// Message for callers to show when WritePageSettings returns false.
std::string PageSettingsNotSavedMessage(const std::string& settingsPath) {
  return "Settings not saved: cannot write " + settingsPath;
}

bool WritePageSettings(const PageSettings& settings, const std::string& settingsPath) {
  auto write = [&](const char* key, const std::string& value) {
    return platform::WriteProfileString(kSection, key, value.c_str(), settingsPath);
  };
  // Every key is written even when one fails, as far as the file allows.
  bool written = write("nDelayTime", std::to_string(settings.delayTime));
  // Each write is placed before `&& written`, so an earlier failure cannot short-circuit the later
  // writes.
  written = write("nSleepDelayRatio", std::to_string(settings.delayRatio)) && written;
  written = write("bCmdType", settings.commandMode ? "1" : "0") && written;
  return write("LastScript", settings.lastScript) && written;
}

}  // namespace vorlik::scriptor
