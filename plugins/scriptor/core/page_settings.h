// The page's keys in section GT of the settings file: read once when the page is created,
// written when it closes.
#pragma once

#include <cstdint>
#include <string>

#include "plugins/scriptor/core/script_document.h"

namespace vorlik::scriptor {

struct PageSettings {
  int32_t delayTime = kDefaultDelayTime;    // nDelayTime
  int32_t delayRatio = kDefaultDelayRatio;  // nSleepDelayRatio
  bool commandMode = false;                 // bCmdType: 1 command mode, 0 text mode
  // LastScript: the plain script last loaded or saved, opened again when the page is created.
  std::string lastScript;
};

PageSettings ReadPageSettings(const std::string& settingsPath);
// Numbers as decimal text. False when the file could not be written.
bool WritePageSettings(const PageSettings& settings, const std::string& settingsPath);

// What the user is told when the page's settings could not be written as it closed.
std::string PageSettingsNotSavedMessage(const std::string& settingsPath);

}  // namespace vorlik::scriptor
