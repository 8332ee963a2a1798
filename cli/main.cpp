/*
 * Builds the vorlik-cli command tree, parses the command line and runs the chosen command, whose
 * callback leaves its status in a shared CommandContext. Run declares the global options, which
 * write into context.options, checks the simulator and two-chip choices once parsing completes,
 * and adds each command group before the commands nested in it. main then passes the status
 * through interrupt handling, the JSON error document and the final stdout check, in that order,
 * so the last step also catches a failed write of anything printed before it.
 */
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <vector>

#include "cli/bash_completion.h"
#include "cli/commands.h"
#include "cli/console_operation.h"
#include "cli/json_output.h"
#include "cli/number_argument.h"
#include "host/core/comm_type_lookup.h"

namespace {

using namespace vorlik;

// These statuses are shared by the parse errors below and by FinishOutput; 2 is the footer's "bad
// arguments".
constexpr int kFailure = 1;
constexpr int kBadArguments = 2;

// "reg frob" when a command group got a word that is none of its commands; nothing otherwise.
std::optional<std::string> UnknownCommand(const CLI::App& app) {
  // With no filter, get_subcommands() lists only parsed subcommands, so this walks down to the
  // deepest command given; `vorlik-cli reg frob` yields "reg ".
  std::string path;
  const CLI::App* group = &app;
  while (!group->get_subcommands().empty()) {
    group = group->get_subcommands().front();
    path += group->get_name() + ' ';
  }
  // Only a group that requires a command can have met an unknown command word.
  if (group->get_require_subcommand_min() == 0) return std::nullopt;
  // The first leftover word that is not an option is the unknown command's name.
  for (const std::string& word : app.remaining(true))
    if (!word.starts_with('-')) return path + word;
  return std::nullopt;
}

// `help [COMMAND ...]`: the help of the program or of the command named.
void AddHelpCommand(CLI::App& app, cli::CommandContext& context) {
  auto* help = app.add_subcommand("help", "Print this help, or a command's: help reg dump");
  // The words are shared with the callback so the vector CLI11 fills outlives this function.
  auto words = std::make_shared<std::vector<std::string>>();
  help->add_option("COMMAND", *words, "The command to explain");
  help->callback([&app, words, &context] {
    const CLI::App* target = &app;
    std::string usageName = app.get_name();
    for (const std::string& word : *words) {
      // The filtered overload searches all subcommands, not only the parsed ones, so any command
      // can be explained.
      const auto subcommands = target->get_subcommands([&](const CLI::App* sub) {
        return sub->get_name() == word;
      });
      if (subcommands.empty()) {
        std::cerr << "vorlik-cli: unknown command '" << word << "' (see --help)\n";
        context.exitCode = kBadArguments;
        return;
      }
      target = subcommands.front();
      // Example: `help reg dump` builds the usage name "vorlik-cli reg dump".
      usageName += ' ' + word;
    }
    // Not target->help(): that shows the help of the command being run, which is this one.
    std::cout << target->get_formatter()->make_help(target, usageName, CLI::AppFormatMode::Normal);
    context.exitCode = 0;
  });
}

// Every command's output ends here: what did not reach stdout (a full disk, a closed pipe) makes
// the run a failure, whatever the command thought.
int FinishOutput(int exitCode) {
  std::cout.flush();
  // errno is cleared so that the value read after fflush belongs to the flush itself.
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  const int flushError = errno;
  // A stream already in a failed state counts as unwritten output even when the final flush
  // succeeds.
  if (flushed && !std::ferror(stdout) && std::cout) return exitCode;
  std::cerr << "vorlik-cli: the output could not be written"
            << (flushed ? std::string() : std::string(" (") + std::strerror(flushError) + ")")
            << '\n';
  // A command that already failed keeps its own status.
  return exitCode == 0 ? kFailure : exitCode;
}

int Run(int argc, char** argv) {
  CLI::App app{"Vorlik on the command line: the register and script tools without windows.",
               "vorlik-cli"};
  app.require_subcommand(1);
  // Options a command does not know are passed to its parents, so global options such as --comm
  // may follow the command name.
  app.fallthrough();
  app.set_version_flag("--version", "vorlik-cli " VORLIK_VERSION);
  app.footer(
      "Exit status: 0 success, 1 failure, 2 bad arguments, 130 when Ctrl-C cancelled the "
      "command (after the cancel: what it read is kept as the command's help says).");

  cli::CommandContext context;
  std::vector<std::string> commNames;
  // --comm accepts only the names of known comm types, matched without regard to case.
  for (const auto& type : host::KnownCommTypes()) commNames.emplace_back(type.name);
  app.add_option("--comm", context.options.commName,
                 "Bus to the monitor; default: the one the program remembers")
      ->transform(CLI::IsMember(commNames, CLI::ignore_case));
  std::string chip;
  app.add_option("--chip", chip,
                 "IC type the built-in simulated monitor plays, decimal as `chip list` shows it "
                 "(or hexadecimal with 0x); default 65")
      ->check(cli::NumberIn(1, 78, cli::NumberBase::Decimal));
  app.add_option("--sim", context.options.simParameters,
                 "Parameters of the built-in simulated monitor, comma-separated: chip2=N (a "
                 "second controller at slave 0x6E), chip2-at=master (that controller behind the "
                 "first one's I2C master), bus-khz=N (an I2C bus clocked at N kHz), "
                 "delay-us=N (bus time per byte), "
                 "fault=none|nack|busy|busy-bit|no-block (nothing answers; a slave holds the "
                 "clock; the controller's busy bit never clears; block reads refused), "
                 "timeout-ms=N (how long a busy transfer waits), message-bytes=N (a bus that "
                 "takes at most N bytes a message, as i2c-dev takes 8192)");
  auto* connect = app.add_option(
      "--connect", context.options.connection,
      "Connection for this command instead of the comm type's: sim[:CHIP][,key=value...] (the "
      "simulated monitor), or a real bus's (see the comm types' connections in the settings "
      "file, section [Comm])");
  // An explicit connection takes the simulator's place, so --chip and --sim are refused alongside
  // it.
  connect->excludes(app.get_option("--chip"))->excludes(app.get_option("--sim"));
  app.add_flag("--trace", context.options.trace,
               "Print every transfer on the bus on stderr: time, transport, slave, bytes written "
               "and read, result, duration");
  app.add_option("--twochip", context.options.twoChip,
                 "Switch to this two-chip entry (see twochip list) before the command, as "
                 "\"Enable Two Chip\" and the toolbar's choice do");
  app.add_flag("--yes", context.options.assumeYes,
               "Write to a real bus, or reset the controller, enter ISP, write flash, DDR or "
               "DDC/CI, without asking first (the simulated monitor never asks)");
  app.add_flag("--run-after", context.options.runAfter,
               "Let the controller's firmware run again (ScalerRun) when the command is done; "
               "without it a device command leaves the firmware stopped");
  // Runs before any command: a monitor the simulator cannot play is a bad argument.
  app.parse_complete_callback([&] {
    // The dereference relies on the --chip check having accepted the text.
    if (!chip.empty()) context.options.chip = static_cast<int>(*cli::ParseNumber(chip));
    // CLI::ValidationError is a CLI::ParseError, so a refusal reaches the catch below and exits
    // with status 2.
    if (auto refusal = cli::SimulatorRefusal(context.options)) throw CLI::ValidationError(*refusal);
    if (auto refusal = cli::TwoChipRefusal(context.options)) throw CLI::ValidationError(*refusal);
  });

  AddHelpCommand(app, context);
  cli::AddResultCommand(app, context);
  cli::AddIdentifyCommand(app, context);
  cli::AddRegCommands(app, context);
  // These look up the existing reg group, and CLI11 throws when it is absent, so AddRegCommands
  // must come first; the same holds for gt and AddGtCommands below.
  cli::AddRegDumpCommand(*app.get_subcommand("reg"), context);
  cli::AddRegCheckCommand(*app.get_subcommand("reg"), context);
  cli::AddRegCheckCommand(app, context);  // also at the top: `vorlik-cli check dummy`
  cli::AddRegFieldCommands(*app.get_subcommand("reg"), context);
  cli::AddRegWatchCommand(*app.get_subcommand("reg"), context);
  cli::AddDumpCommands(app, context);
  cli::AddReportCommands(app, context);
  cli::AddSimCommands(app, context);
  cli::AddGtCommands(app, context);
  cli::AddScriptorCommands(*app.get_subcommand("gt"), context);
  cli::AddTableCommands(app, context);
  cli::AddChipCommands(app, context);
  cli::AddDbCommands(app, context);
  cli::AddBusCommands(app, context);
  cli::AddTwoChipCommands(app, context);
  cli::AddBlockCommands(app, context);
  cli::AddMdioCommands(app, context);
  cli::AddScalerCommands(app, context);
  cli::NoteStoppedFirmware(app);
  // Last: it describes every command added before it.
  cli::AddCompletionCommand(app, context.exitCode);

  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {
    return app.exit(e);  // --help, --version
  } catch (const CLI::ParseError& e) {
    // An unknown command word is reported as such instead of with CLI11's own message.
    if (auto command = UnknownCommand(app))
      std::cerr << "vorlik-cli: unknown command '" << *command << "' (see --help)\n";
    else
      std::cerr << "vorlik-cli: " << e.what() << " (see --help)\n";
    return kBadArguments;
  }
  // A firmware that --run-after could not let run again is a failure of the command.
  return context.exitCode == 0 && cli::DeviceSession::RunAfterFailed() ? 1 : context.exitCode;
}

}  // namespace

int main(int argc, char** argv) {
  // The wrappers run innermost first: the interrupt status, then FinishJson, which restores stderr
  // and may print, then FinishOutput, which checks that output too.
  return FinishOutput(cli::FinishJson(cli::ExitStatusAfterInterrupt(Run(argc, argv))));
}
