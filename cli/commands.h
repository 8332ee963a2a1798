// The commands of vorlik-cli. Each adds itself to the application; its callback leaves the exit
// status in the context: 0 success, 1 failure (a device or file error), 2 bad arguments.
#pragma once

#include <CLI/CLI.hpp>

#include "device_session.h"

namespace vorlik::cli {

struct CommandContext {
  GlobalOptions options;
  int exitCode = 0;
};

void AddResultCommand(CLI::App& app, CommandContext& context);
void AddIdentifyCommand(CLI::App& app, CommandContext& context);
void AddRegCommands(CLI::App& app, CommandContext& context);
void AddSimCommands(CLI::App& app, CommandContext& context);

}  // namespace vorlik::cli
