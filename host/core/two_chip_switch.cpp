/*
 * Switches a two-chip monitor between its controllers through the library functions in
 * CVorlikComm. TwoChipSwitcher::Apply picks the path by the entry's type: type 3 runs its GT
 * script and turns the special comm type on, type 2 turns it off and gives the second chip its
 * addresses through the first chip's I2C master, and other types only turn it off. After success
 * the entry's addresses go to the library and to the host's selections. A busy flag stops
 * RunCurrentScript from starting while a switch or script is running.
 */
#include "host/core/two_chip_switch.h"

#include <array>
#include <initializer_list>
#include <span>
#include <vector>

#include "common/script/cmd_table.h"
#include "common/script/gt_script.h"

namespace vorlik::host {

namespace {

constexpr uint32_t kIspBusSpeed = 200;
constexpr uint8_t kFirstIspSlave = 0x94;
constexpr uint8_t kFirstIspContinuousSlave = 0x96;
constexpr uint8_t kFirstDebugSlave = 0x6A;

// Translates the GT text and runs it on the host's communication object.
int32_t RunScriptText(CVorlikComm& comm, const std::string& text,
                      platform::UserPrompt& prompt) {
  // The GT text becomes a command table in a 64 KiB buffer; length receives how many bytes were
  // filled, and only those are run. A translation error's code is returned without running
  // anything.
  std::vector<uint8_t> table(kTwoChipScriptTableSize);
  size_t length = 0;
  if (int32_t result = script::ConvertGtToCmdTable(text, kTwoChipScriptDelayRatio, table,
                                                   length, prompt);
      result != 0)
    return result;
  const std::span<const uint8_t> commands(table.data(), length);
  std::vector<uint8_t> out(script::TableOutputLength(commands));
  uint32_t count = 0;
  return script::RunCmdTable(commands, comm, out, &count);
}

// One byte through the first chip's I2C master; through the table (6 when the library lacks
// it), so that a caller who asks before writing to a real bus is asked here too.
int32_t MasterWrite(CLxComm& comm, uint8_t slave, uint8_t subAddress, uint8_t value) {
  return comm.I2CMasterWrite(slave, subAddress, 1, &value);
}

int32_t MasterWrites(CLxComm& comm, std::initializer_list<std::array<uint8_t, 3>> writes) {
  // Stops at the first failing write and returns its code, so later writes are not sent; an empty
  // list returns 0.
  int32_t result = 0;
  for (const auto& [slave, subAddress, value] : writes) {
    result = MasterWrite(comm, slave, subAddress, value);
    if (result != 0) return result;
  }
  return result;
}

}  // namespace

int32_t RunTwoChipScript(CVorlikComm& comm, bool enable, const std::string& gt,
                         platform::UserPrompt& prompt) {
  auto& fn = comm.fn;
  // Without SetSpecialCommType nothing is done, not even turning it off.
  if (!fn.SetSpecialCommType) return CLxComm::kMissing;
  if (!enable) return fn.SetSpecialCommType(0);
  // The special type is turned off first, so the bus setup and the script run on the plain type;
  // it is turned on only after every step succeeded, and a failure leaves it off.
  if (int32_t result = fn.SetSpecialCommType(0); result != 0) return result;
  if (comm.selections.debugMode == kDebugModeIsp) {
    // In ISP mode the current bus settings are saved before the bus speed is set to 200 and the
    // waiting mode changed.
    if (comm.mainWindow) comm.mainWindow->SaveBusSettings();
    if (fn.SetI2CSpeed) fn.SetI2CSpeed(kIspBusSpeed);
    if (fn.SetWaitingMode) fn.SetWaitingMode(0, 10);
  }
  if (!gt.empty()) {
    if (!fn.ScalerStop) return CLxComm::kMissing;
    if (int32_t result = fn.ScalerStop(); result != 0) return result;
    if (int32_t result = RunScriptText(comm, gt, prompt); result != 0) return result;
  }
  return fn.SetSpecialCommType(1);
}

int32_t EnableI2CMasterMode(CVorlikComm& comm, const std::string& gt, uint8_t isp,
                            uint8_t debug, platform::UserPrompt& prompt) {
  auto& fn = comm.fn;
  // The first chip's own addresses: the I2C master is the first chip's.
  if (fn.SetIspSlave) fn.SetIspSlave(kFirstIspSlave);
  if (fn.SetIspContinuousSlave) fn.SetIspContinuousSlave(kFirstIspContinuousSlave);
  if (fn.SetDebugSlave) fn.SetDebugSlave(kFirstDebugSlave);
  if (!gt.empty()) {
    if (int32_t result = comm.ScalerStop(); result != 0) return result;
    if (int32_t result = RunScriptText(comm, gt, prompt); result != 0) return result;
  }
  if (fn.I2CMasterInitial) fn.I2CMasterInitial(0);
  // Only when both reads succeed, register 0x23 at isp and register 0x00 at debug, are the writes
  // skipped; without I2CMasterRead they are always sent.
  if (fn.I2CMasterRead) {
    uint8_t value = 0;
    if (fn.I2CMasterRead(isp, 0x23, 1, &value) == 0 && fn.I2CMasterRead(debug, 0x00, 1, &value) == 0)
      return 0;  // the second chip answers at its addresses already
  }
  // Each sequence changes the address it is sent to last, so every write still reaches the chip.
  if (comm.selections.debugMode == kDebugModeIsp)
    return MasterWrites(comm, {{kFirstIspSlave, 0x6F, 0x80},
                               {kFirstIspSlave, 0x23, debug},
                               {kFirstIspSlave, 0xEC, isp}});
  return MasterWrites(comm, {{kFirstDebugSlave, 0x03, isp},
                             {kFirstDebugSlave, 0x01, 0xFF},
                             {kFirstDebugSlave, 0x3B, 0x23},
                             {kFirstDebugSlave, 0x03, debug},
                             {kFirstDebugSlave, 0x01, 0xFF},
                             {kFirstDebugSlave, 0x3B, 0xEC}});
}

TwoChipSwitchResult TwoChipSwitcher::Apply(const std::string& name) {
  const TwoChipInfo* entry = table_.Find(name);
  // An unknown name changes nothing and returns the NotFound default, which shows no result.
  if (!entry) return {};
  // current_ is set before the hardware steps, so it holds the chosen entry even when they fail.
  current_ = *entry;
  busy_ = true;
  int32_t result = 0;
  if (current_.type == kTwoChipSpecialComm) {
    result = RunTwoChipScript(comm_, true, current_.specialGt, prompt_);
  } else {
    result = RunTwoChipScript(comm_, false, "", prompt_);
    if (result == 0 && current_.type == kTwoChipThroughMaster)
      result = EnableI2CMasterMode(comm_, current_.specialGt, current_.ispSlaveAddr,
                                   current_.debugSlaveAddr, prompt_);
  }
  busy_ = false;
  if (result != 0) {
    // On failure the library's slave addresses and the selections are left as they were.
    prompt_.Message(kTwoChipSwitchFailed);
    return {TwoChipSwitchResult::Outcome::Failed, result, true};
  }
  HostSelections& selections = comm_.selections;
  const bool showResult =
      current_.type == kTwoChipThroughMaster || current_.type == kTwoChipSpecialComm;
  // Kept for this run only: the settings file keeps the user's choice.
  if (current_.type == kTwoChipNormal) selections.autoDetectSlaveAddr = true;
  auto& fn = comm_.fn;
  if (fn.SetIspSlave) fn.SetIspSlave(current_.ispSlaveAddr);
  if (fn.SetIspContinuousSlave) fn.SetIspContinuousSlave(current_.ispContinuousSlaveAddr);
  if (fn.SetDebugSlave) fn.SetDebugSlave(current_.debugSlaveAddr);
  selections.twoChipIspSlaveAddr = current_.ispSlaveAddr;
  selections.twoChipIspContinuousSlaveAddr = current_.ispContinuousSlaveAddr;
  selections.twoChipDebugSlaveAddr = current_.debugSlaveAddr;
  selections.twoChipType = current_.type;
  return {TwoChipSwitchResult::Outcome::Switched, 0, showResult};
}

int32_t TwoChipSwitcher::RunCurrentScript() {
  // Returns 0 without running while a switch or another script is under way, so the script's own
  // accesses do not start it again.
  if (busy_) return 0;
  busy_ = true;
  const int32_t result = RunTwoChipScript(comm_, true, current_.specialGt, prompt_);
  busy_ = false;
  return result;
}

TwoChipSwitcher::ToolbarAction TwoChipSwitcher::OnEnableTwoChip(bool checked) {
  if (!checked || table_.Empty()) return {};
  // Checking applies the first listed name, Normal when the table came from the file, and returns
  // the drop-down to its first entry whatever the outcome.
  ToolbarAction action = OnTwoChipChosen(true, table_.Names().front());
  action.selectFirst = true;
  return action;
}

TwoChipSwitcher::ToolbarAction TwoChipSwitcher::OnTwoChipChosen(bool enabled,
                                                                const std::string& name) {
  if (!enabled) {
    prompt_.Message(kEnableTwoChipFirst);
    // With the box unchecked the choice is refused and the drop-down goes back to its first entry.
    return {true, std::nullopt};
  }
  const TwoChipSwitchResult switched = Apply(name);
  ToolbarAction action;
  action.selectFirst = switched.outcome == TwoChipSwitchResult::Outcome::Failed;
  // A failure, or a successful switch to type 2 or 3, puts the code in the action; a switch to
  // another type shows nothing.
  if (switched.showResult) action.showResult = switched.result;
  return action;
}

}  // namespace vorlik::host
