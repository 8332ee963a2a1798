#include "device_session.h"

#include <iostream>

#include "builtin_descriptions.h"
#include "code_page.h"
#include "console_prompt.h"
#include "comm_types.h"
#include "host_settings.h"
#include "program_folder.h"
#include "result_messages.h"
#include "scaler_registry.h"

namespace vorlik::cli {

bool DeviceSession::Open(const GlobalOptions& options) {
  std::string library = platform::ProgramFolder() + "Comm.so";
  if (comm.Load(platform::Utf8ToWide(library).c_str()) != 1) {
    std::cerr << "Load comm dll file fail!\n";
    return false;
  }
  comm.Initiallize();
  if (options.chip || !options.simParameters.empty()) {
    std::string connection = "sim:";
    if (options.chip) connection += std::to_string(*options.chip);
    if (options.chip && !options.simParameters.empty()) connection += ',';
    connection += options.simParameters;
    if (comm.SetCmdLine(platform::Utf8ToWide(connection).c_str()) != 0) {
      // The library only says it cannot open such a device; the user needs to know why.
      std::cerr << "vorlik-cli: the simulated monitor cannot be " << connection
                << " (a chip it has no model of, or a parameter it does not take: see --help)\n";
      return false;
    }
  }

  std::string settings = host::HostSettingsPath();
  host::ReadSlaveSettings(settings, comm.selections);
  int commId = options.commName.empty() ? host::ReadCommId(settings)
                                        : host::CommIdOfName(options.commName);
  if (!Check(comm.SetCommByID(static_cast<uint32_t>(commId)))) return false;
  comm.SetSettingFilePath(platform::Utf8ToWide(settings).c_str());
  return Check(comm.SetDebugMode(static_cast<uint32_t>(comm.selections.debugMode)));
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
  std::cerr << host::ResultStatusText(result) << '\n';
  return false;
}

void DeviceSession::ChipIdentified(int icType, int chipRevision) {
  comm.selections.lastIcType = icType;
  revision = chipRevision;
}

}  // namespace vorlik::cli
