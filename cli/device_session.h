// One command line run's connection to the device: the communication library loaded from the
// program folder into the host's communication object, with the bus and chip the user chose.
#pragma once

#include <iostream>
#include <optional>
#include <string>

#include "cli/confirming_comm.h"
#include "host/core/bus_settings.h"
#include "host/core/console_prompt.h"
#include "host/core/host_notices.h"
#include "host/core/two_chip_switch.h"
#include "host/core/vorlik_comm.h"
#include "plugins/regdesk/core/description/scaler_info.h"

namespace vorlik::cli {

struct GlobalOptions {
  std::string commName;     // one of the known comm type names; empty: the remembered one
  std::optional<int> chip;  // the simulated chip to play
  std::string simParameters;  // more of the simulated monitor's "key=value,..." parameters
  std::string connection;     // --connect: the connection instead of the comm type's
  bool trace = false;         // every transfer on stderr
  bool assumeYes = false;     // write to a real bus without asking
  bool runAfter = false;      // --run-after: ScalerRun when the command is done
  std::string twoChip;        // --twochip: the two-chip entry to switch to first
};

// The connection the options ask for: --connect's, or the simulated monitor's of --chip and --sim
// ("sim:45,fault=nack"); empty when they leave the comm type's own.
std::string SimulatorConnection(const GlobalOptions& options);

// Why the library refuses the connection the options ask for, in its own words; nothing when it
// takes it (or the options ask for none). A refusal is a bad argument, so it is checked before
// any command runs.
std::optional<std::string> SimulatorRefusal(const GlobalOptions& options);

// Why --twochip cannot be used: the entry it names is not in TwoChipInfo.ini (a bad argument).
std::optional<std::string> TwoChipRefusal(const GlobalOptions& options);

// Loads the program folder's Comm.so into `comm`; false when it cannot be loaded.
bool LoadCommLibrary(CLxComm& comm);

class DeviceSession : public host::HostNotices {
 public:
  DeviceSession() : twoChip_(comm, prompt_) { comm.mainWindow = this; }
  // With --run-after, lets a firmware the session stopped run again.
  ~DeviceSession() override;
  DeviceSession(const DeviceSession&) = delete;
  DeviceSession& operator=(const DeviceSession&) = delete;
  // Whether a session of this run could not let the firmware run again.
  static bool RunAfterFailed();
  // Loads and prepares the library and opens the connection; prints the reason on stderr and
  // returns false when it can't. Writes to a real bus will ask first unless --yes was given.
  bool Open(const GlobalOptions& options);

  // What the session is connected to: "Simulated monitor (sim:65)".
  std::string Connection() const;

  // Open, then ScalerStop: the controller's firmware stopped and the controller identified.
  bool OpenStopped(const GlobalOptions& options);
  // The built-in description of the identified controller (its messages go to stderr).
  std::optional<regdesk::ScalerInfo> IdentifiedDescription() const;

  // Prints the status-bar text of a failed result on stderr; true for success.
  static bool Check(int32_t result);

  void ChipIdentified(int icType, int revision) override;
  void SaveBusSettings() override { busSettings_.Save(comm); }
  void RestoreBusSettings() override { busSettings_.Restore(comm); }
  void RunSecondChipScript() override { twoChip_.RunCurrentScript(); }
  // The command line has no debug-message window.
  void DebugMessageNotice() override {}

  ConfirmingComm comm;
  int revision = 0;

 private:
  // Enables two-chip mode and switches to `name`, as the toolbar does; false, with the messages
  // on stderr, when the switch fails.
  bool SwitchTwoChip(const std::string& name);

  bool runAfter_ = false;
  host::BusSettingsKeeper busSettings_;
  host::ConsolePrompt prompt_{std::cerr};
  host::TwoChipSwitcher twoChip_;
};

// The two-chip entries of the settings folder's (or the program folder's) "TwoChipInfo.ini";
// messages of its reading go to `prompt`.
host::TwoChipTable ReadTwoChipEntries(platform::UserPrompt& prompt);

}  // namespace vorlik::cli
