// The register tool's keys in section "CtrlReg" of the settings file: read when the main dialog is
// created, written when the register page closes. Integers are kept as read, so a value the tool
// does not use itself is written back unchanged.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "plugins/regdesk/core/description/scaler_info.h"

namespace vorlik::regdesk {

inline constexpr char kSettingsSection[] = "CtrlReg";
// The text keys hold a path of at most this many characters.
inline constexpr size_t kSettingsPathCharacters = 259;

struct RegDeskSettings {
  // bszPageSelect: one flag per 16-bit page, the pages Read All reads.
  std::array<uint8_t, kPageCount> pageSelect;
  int32_t justShowDifference = 1;         // bJustShowDiffrence
  std::string backupFilePath;             // strBackupFilePath
  int32_t hideReserve = 1;                // bHideReserve
  int32_t readReserve = 0;                // bReadReserve
  int32_t blockReads = 0;                 // bBlockReads: Read All reads runs of registers at once
  int32_t regCheckType = 1;               // enumRegCheckType
  std::string dummyInfoOrDefaultRegPath;  // strDummyInfoOrDefaultRegPath
  int32_t checkFailingOnly = 0;           // bCheckFailingOnly: the check grid lists failures alone

  RegDeskSettings() { pageSelect.fill(1); }
};

// Character k of "bszPageSelect" sets page k's flag: '0' clears it, '1' sets it, anything else
// or a missing character leaves it selected. A missing file or key gives the defaults.
RegDeskSettings ReadRegDeskSettings(const std::string& settingsPath);

// "bszPageSelect" as 256 digits in page order, integers with "%d". Every key is written even when
// one fails; false when any could not be.
bool WriteRegDeskSettings(const RegDeskSettings& settings, const std::string& settingsPath);

}  // namespace vorlik::regdesk
