// The two-chip configuration: monitors with a second controller, described in "TwoChipInfo.ini",
// between which the user switches from the toolbar (or with vorlik-cli --twochip).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/core/user_prompt.h"

namespace vorlik::host {

inline constexpr const char* kTwoChipFile = "TwoChipInfo.ini";
inline constexpr const char* kNormalTwoChipName = "Normal";
inline constexpr const char* kDuplicateTwoChipName =
    "More than one Two Chip info has same scaler name. Ignore it.";

// Types with behaviour of their own; any other type only changes the slave addresses.
inline constexpr int kTwoChipNormal = 0;
inline constexpr int kTwoChipThroughMaster = 2;  // addresses set up through the first chip's I2C master
inline constexpr int kTwoChipSpecialComm = 3;    // reached by the special comm type after SpecialGT

struct TwoChipInfo {
  int32_t type = 0;
  std::string name;  // at most kTwoChipTextLength characters
  uint8_t ispSlaveAddr = 0;
  uint8_t ispContinuousSlaveAddr = 0;
  uint8_t debugSlaveAddr = 0;
  std::string specialGt;  // GT text, at most kTwoChipTextLength characters
};

// The texts are read into buffers of 260 characters: longer ones are cut to 259.
inline constexpr size_t kTwoChipTextLength = 259;

// The built-in first entry: plain access to the first controller.
TwoChipInfo NormalTwoChipEntry();

// The entries by name (names are unique, compared by character code), and their names in the
// order they were added, as the drop-down lists them.
class TwoChipTable {
 public:
  // False when the name is taken; the first entry of a name stays.
  bool Add(TwoChipInfo entry);
  const TwoChipInfo* Find(const std::string& name) const;
  const std::vector<std::string>& Names() const { return names_; }
  bool Empty() const { return names_.empty(); }

 private:
  std::map<std::string, TwoChipInfo> entries_;
  std::vector<std::string> names_;
};

// Reads the file (nothing when it does not exist, or lists no entry). With entries, "Normal"
// comes first; a name met again is reported to `prompt` and skipped.
TwoChipTable ReadTwoChipTable(const std::string& path, platform::UserPrompt& prompt);

// Where the file is read: the user's own copy beside the settings file `settingsPath` when there
// is one, otherwise the one in `programFolder` (ending in '/').
std::string TwoChipFilePath(const std::string& settingsPath, const std::string& programFolder);

}  // namespace vorlik::host
