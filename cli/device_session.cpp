#include "cli/device_session.h"
#include "cli/json_output.h"

#include <iostream>

#include "common/results/result_messages.h"
#include "host/core/comm_type_lookup.h"
#include "host/core/console_prompt.h"
#include "host/core/host_settings.h"
#include "platform/core/code_page.h"
#include "platform/core/program_folder.h"
#include "platform/core/user_folders.h"
#include "plugins/regdesk/core/description/builtin_descriptions.h"
#include "plugins/regdesk/core/description/scaler_registry.h"

namespace vorlik::cli {

bool LoadCommLibrary(CLxComm& comm) {
  return comm.Load(platform::Utf8ToWide(platform::ProgramFolder() + "Comm.so").c_str()) == 1;
}

namespace {

// "--chip 77: no simulated model of chip 77"; the library's reason, or what it was given.
std::string RefusalText(const CLxComm& comm, const GlobalOptions& options) {
  std::string given;
  if (!options.connection.empty()) given = "--connect " + options.connection;
  if (options.chip) given = "--chip " + std::to_string(*options.chip);
  if (!options.simParameters.empty())
    given += (given.empty() ? "--sim " : " --sim ") + options.simParameters;
  std::string reason = platform::WideToUtf8(comm.CmdLineError());
  if (reason.empty()) reason = "the library refuses " + SimulatorConnection(options);
  return given + ": " + reason;
}

// The library's command line word that prints every transfer on stderr.
constexpr const char* kTraceWord = "trace";

// Asks on stderr and reads the answer from stdin; only "y" or "yes" writes.
bool ConfirmWrites(const std::string& connection) {
  std::cerr << "vorlik-cli: write to " << connection << "? [y/N] " << std::flush;
  if (AnswersYes(std::cin)) return true;
  std::cerr << "vorlik-cli: nothing written (--yes writes without asking)\n";
  return false;
}

bool runAfterFailed = false;

}  // namespace

DeviceSession::~DeviceSession() {
  if (!runAfter_ || !comm.FirmwareStopped()) return;
  if (!Check(comm.ScalerRun())) {
    std::cerr << "vorlik-cli: --run-after: the controller's firmware is still stopped\n";
    runAfterFailed = true;
  }
}

bool DeviceSession::RunAfterFailed() {
  return runAfterFailed;
}

std::string SimulatorConnection(const GlobalOptions& options) {
  if (!options.connection.empty()) return options.connection;
  if (!options.chip && options.simParameters.empty()) return {};
  std::string connection = "sim:";
  if (options.chip) connection += std::to_string(*options.chip);
  if (options.chip && !options.simParameters.empty()) connection += ',';
  return connection + options.simParameters;
}

std::optional<std::string> SimulatorRefusal(const GlobalOptions& options) {
  const std::string connection = SimulatorConnection(options);
  if (connection.empty()) return std::nullopt;
  CLxComm probe;
  // Without the library nothing can be checked; the command says so when it opens the device.
  if (!LoadCommLibrary(probe)) return std::nullopt;
  if (probe.SetCmdLine(platform::Utf8ToWide(connection).c_str()) == 0) return std::nullopt;
  return RefusalText(probe, options);
}

bool DeviceSession::Open(const GlobalOptions& options) {
  if (!LoadCommLibrary(comm)) {
    std::cerr << "Load comm dll file fail!\n";
    return false;
  }
  comm.Initiallize();
  // No command reads the library's record of transfers: --trace is written without it.
  comm.KeepTraffic(false);
  if (options.trace && comm.SetCmdLine(platform::Utf8ToWide(kTraceWord).c_str()) != 0)
    std::cerr << "vorlik-cli: this communication library cannot trace its transfers\n";
  if (const std::string connection = SimulatorConnection(options); !connection.empty()) {
    if (comm.SetCmdLine(platform::Utf8ToWide(connection).c_str()) != 0) {
      std::cerr << "vorlik-cli: " << RefusalText(comm, options) << '\n';
      return false;
    }
  }

  // A user folder that could not be made or filled: the command runs, and says what it lacks.
  for (const std::string& problem : platform::RunTimeFolderProblems())
    std::cerr << "vorlik-cli: " << problem << '\n';
  std::string settings = host::HostSettingsPath();
  host::ReadSlaveSettings(settings, comm.selections);
  int commId = options.commName.empty() ? host::ReadCommId(settings)
                                        : host::CommIdOfName(options.commName);
  if (!Check(comm.SetCommByID(static_cast<uint32_t>(commId)))) return false;
  comm.SetSettingFilePath(platform::Utf8ToWide(settings).c_str());
  if (!Check(comm.SetDebugMode(static_cast<uint32_t>(comm.selections.debugMode)))) return false;
  bool open = false;
  runAfter_ = options.runAfter;
  int32_t connection = 0;
  const std::string connected = platform::WideToUtf8(comm.ConnectionText(&open, &connection));
  if (connection == kConnectionNotMade) {
    std::cerr << "vorlik-cli: cannot open the connection " << connected << '\n';
    return false;
  }
  // A real bus is named on every run, with the reason it is not there, if it is not: the
  // command's first operation tries it once more and fails with the bus's code.
  if (!comm.IsSimulatedConnection())
    std::cerr << "vorlik-cli: " << (open ? "connection " : "Not connected: ") << connected << '\n';
  if (!comm.IsSimulatedConnection() && !options.assumeYes)
    comm.RequireConfirmation([connected] { return ConfirmWrites(connected); });
  return options.twoChip.empty() || SwitchTwoChip(options.twoChip);
}

std::optional<std::string> TwoChipRefusal(const GlobalOptions& options) {
  if (options.twoChip.empty()) return std::nullopt;
  // The messages of the file's reading are shown once, when the command reads it again.
  platform::ScriptedPrompt quiet;
  const host::TwoChipTable table = ReadTwoChipEntries(quiet);
  if (table.Find(options.twoChip)) return std::nullopt;
  std::string known;
  for (const std::string& name : table.Names()) known += (known.empty() ? "" : ", ") + name;
  return "--twochip " + options.twoChip + ": no such two-chip entry (" +
         (known.empty() ? std::string(host::kTwoChipFile) + " lists none" : "known: " + known) +
         ")";
}

host::TwoChipTable ReadTwoChipEntries(platform::UserPrompt& prompt) {
  return host::ReadTwoChipTable(
      host::TwoChipFilePath(host::HostSettingsPath(), platform::ProgramFolder()), prompt);
}

bool DeviceSession::SwitchTwoChip(const std::string& name) {
  twoChip_.SetTable(ReadTwoChipEntries(prompt_));
  if (!twoChip_.Table().Find(name)) {
    std::cerr << "vorlik-cli: --twochip " << name << ": no such two-chip entry\n";
    return false;
  }
  // As the toolbar: "Enable Two Chip" switches to the first entry, then the one chosen.
  auto succeeded = [](const host::TwoChipSwitcher::ToolbarAction& action) {
    return !action.showResult || Check(*action.showResult);
  };
  return succeeded(twoChip_.OnEnableTwoChip(true)) &&
         succeeded(twoChip_.OnTwoChipChosen(true, name));
}

std::string DeviceSession::Connection() const {
  return platform::WideToUtf8(comm.ConnectionText());
}

bool DeviceSession::OpenStopped(const GlobalOptions& options) {
  return Open(options) && Check(comm.ScalerStop());
}

std::optional<regdesk::ScalerInfo> DeviceSession::IdentifiedDescription() const {
  host::ConsolePrompt prompt(std::cerr);
  const regdesk::ScalerRegistry builtIns(regdesk::BuiltInResources());
  return builtIns.ReadBuiltIn(comm.selections.lastIcType, prompt);
}

bool DeviceSession::Check(int32_t result) {
  if (result == 0) return true;
  NoteFailedResult(result);
  std::cerr << results::ResultStatusText(result) << '\n';
  return false;
}

void DeviceSession::ChipIdentified(int icType, int chipRevision) {
  comm.selections.lastIcType = icType;
  revision = chipRevision;
}

}  // namespace vorlik::cli
