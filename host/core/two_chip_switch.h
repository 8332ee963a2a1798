// Switching between the controllers of a two-chip monitor: the selected entry's script, the
// second chip's addresses set up through the first chip's I2C master, and the addresses the
// library is given afterwards.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/core/two_chip_info.h"
#include "host/core/vorlik_comm.h"
#include "platform/core/user_prompt.h"

namespace vorlik::host {

inline constexpr const char* kTwoChipSwitchFailed = "EnableI2CMasterMode Fail!!";
inline constexpr const char* kEnableTwoChipFirst = "Please Enable Two Chip First!!";
// //DELAY(n) of a two-chip script is divided by this.
inline constexpr int32_t kTwoChipScriptDelayRatio = 12000;
inline constexpr size_t kTwoChipScriptTableSize = 65536;

// Turns the special comm type off, or runs `script` and turns it on: what a type-3 entry needs
// before every access. Messages of the script's translation go to `prompt`.
int32_t RunTwoChipScript(CVorlikComm& comm, bool enable, const std::string& script,
                         platform::UserPrompt& prompt);

// Gives the second chip the addresses `isp` and `debug` through the first chip's I2C master,
// unless it answers there already.
int32_t EnableI2CMasterMode(CVorlikComm& comm, const std::string& script, uint8_t isp,
                            uint8_t debug, platform::UserPrompt& prompt);

struct TwoChipSwitchResult {
  enum class Outcome { NotFound, Failed, Switched };
  Outcome outcome = Outcome::NotFound;
  int32_t result = 0;
  // The status bar shows `result` (a failure's code, or OK after types 2 and 3).
  bool showResult = false;
};

// The table read at start and the current setting, and the switches between its entries.
class TwoChipSwitcher {
 public:
  TwoChipSwitcher(CVorlikComm& comm, platform::UserPrompt& prompt) : comm_(comm), prompt_(prompt) {}

  void SetTable(TwoChipTable table) { table_ = std::move(table); }
  const TwoChipTable& Table() const { return table_; }
  const TwoChipInfo& Current() const { return current_; }

  // Makes entry `name` current. A failure shows kTwoChipSwitchFailed and keeps the selected type;
  // the window then goes back to its first entry. A name not in the table does nothing.
  TwoChipSwitchResult Apply(const std::string& name);
  // Message 1146: the current entry's script again, before a type-3 access.
  int32_t RunCurrentScript();

  // The toolbar's two controls. What the window does afterwards: go back to the drop-down's first
  // entry, and show a result in the status bar.
  struct ToolbarAction {
    bool selectFirst = false;
    std::optional<int32_t> showResult;
  };
  // "Enable Two Chip" was checked or unchecked.
  ToolbarAction OnEnableTwoChip(bool checked);
  // `name` was chosen in the drop-down while "Enable Two Chip" is `enabled` (or not).
  ToolbarAction OnTwoChipChosen(bool enabled, const std::string& name);

 private:
  CVorlikComm& comm_;
  platform::UserPrompt& prompt_;
  TwoChipTable table_;
  TwoChipInfo current_{};
  // A script, or a switch, under way: an access it makes does not start the script again.
  bool busy_ = false;
};

}  // namespace vorlik::host
