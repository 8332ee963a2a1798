/*
 * Adds "sim reset", which opens a device session and sends the command line "sim-reset", converted
 * to a wide string, through SetCmdLine; the exit status is 1 when opening or the call fails.
 */
#include <iostream>

#include "cli/commands.h"
#include "platform/core/code_page.h"

namespace vorlik::cli {

void AddSimCommands(CLI::App& app, CommandContext& context) {
  auto* sim = app.add_subcommand("sim", "The built-in simulated monitor");
  sim->require_subcommand(1);
  auto* reset = sim->add_subcommand(
      "reset", "Power the simulated monitor off and on: every register back to its reset value");
  reset->callback([&context] {
    DeviceSession session;
    bool ok = session.Open(context.options) &&
              DeviceSession::Check(session.comm.SetCmdLine(platform::Utf8ToWide("sim-reset").c_str()));
    context.exitCode = ok ? 0 : 1;
  });
}

}  // namespace vorlik::cli
