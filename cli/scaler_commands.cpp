/*
 * Adds the scaler stop, run and reset commands, and puts a footer note on each command that stops
 * the firmware first. Each scaler subcommand opens a device session from the global options and
 * calls its ConfirmingComm member through a member pointer. It reports the result through
 * DeviceSession::Check. NoteStoppedFirmware looks up the listed command paths, so it has to run
 * after those commands are added.
 */
#include <array>
#include <string_view>

#include "cli/commands.h"

namespace vorlik::cli {

namespace {

// The commands that stop the controller's firmware before they start (OpenStopped).
constexpr std::array<std::string_view, 21> kStoppingCommands{
    "identify",     "reg read",     "reg write",  "reg dump",   "reg page",  "reg fields",
    "reg field",    "reg search",   "reg check",  "check",      "dump compare",
    "dump restore", "port read",    "port write", "osd read",   "osd write", "usb read",
    "usb write",    "mdio read",    "mdio write", "table run"};

// Used as the help footer of every command in kStoppingCommands.
constexpr const char* kStoppedNote =
    "The controller's firmware is stopped first (ScalerStop) and stays stopped when the command "
    "is done, as in the window until Scaler Run: give --run-after, or run `vorlik-cli scaler "
    "run`, to let it run again.";

// Takes a space-separated path one word at a time. For "reg read", get_subcommand("reg") runs on
// the app, then get_subcommand("read") runs on its result; an empty path gives the app itself.
CLI::App* FindCommand(CLI::App& app, std::string_view path) {
  CLI::App* command = &app;
  while (!path.empty()) {
    const size_t space = path.find(' ');
    command = command->get_subcommand(std::string(path.substr(0, space)));
    path = space == path.npos ? std::string_view() : path.substr(space + 1);
  }
  return command;
}

}  // namespace

void AddScalerCommands(CLI::App& app, CommandContext& context) {
  auto* scaler = app.add_subcommand(
      "scaler", "The controller's firmware: stop it, let it run again, reset the controller");
  scaler->require_subcommand(1);
  struct Action {
    const char* name;
    const char* description;
    int32_t (ConfirmingComm::*run)();
    bool asksFirst;  // on a real bus, before anything reaches it
  };
  static constexpr Action kActions[] = {
      {"stop",
       "Stop the controller's firmware (ScalerStop), as every device command does first; it stays "
       "stopped",
       &ConfirmingComm::ScalerStop, false},
      {"run", "Let the controller's firmware run again (ScalerRun)", &ConfirmingComm::ScalerRun, false},
      {"reset",
       "Reset the controller as the window's Reset IC does (it enters ISP and starts afresh); on "
       "a real bus it asks first",
       &ConfirmingComm::ResetIc, true},
  };
  for (const Action& action : kActions) {
    scaler->add_subcommand(action.name, action.description)->callback([&context, action] {
      DeviceSession session;
      if (!session.Open(context.options)) {
        context.exitCode = 1;
        return;
      }
      // Of the three actions only reset asks first. A refusal goes to Check as kRefused, so the
      // command exits with 1 and the action is never called.
      const bool allowed = !action.asksFirst || session.comm.Allowed();
      const bool ok = DeviceSession::Check(allowed ? (session.comm.*action.run)()
                                                   : ConfirmingComm::kRefused);
      context.exitCode = ok ? 0 : 1;
    });
  }
}

void NoteStoppedFirmware(CLI::App& app) {
  for (std::string_view path : kStoppingCommands) FindCommand(app, path)->footer(kStoppedNote);
}

}  // namespace vorlik::cli
