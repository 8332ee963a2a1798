#include <iostream>
#include <vector>

#include "commands.h"
#include "comm_types.h"
#include "number_argument.h"

int main(int argc, char** argv) {
  using namespace vorlik;
  CLI::App app{"Vorlik on the command line: the register and script tools without windows.",
               "vorlik-cli"};
  app.require_subcommand(1);
  app.fallthrough();

  cli::CommandContext context;
  std::vector<std::string> commNames;
  for (const auto& type : host::KnownCommTypes()) commNames.emplace_back(type.name);
  app.add_option("--comm", context.options.commName,
                 "Bus to the monitor; default: the one the program remembers")
      ->transform(CLI::IsMember(commNames, CLI::ignore_case));
  std::string chip;
  app.add_option("--chip", chip, "IC type the built-in simulated monitor plays (default 65)")
      ->check(cli::NumberIn(1, 78));
  app.add_option("--sim", context.options.simParameters,
                 "Parameters of the built-in simulated monitor, comma-separated: bus-khz=N (an "
                 "I2C bus clocked at N kHz), delay-us=N (bus time per byte), "
                 "fault=none|nack|busy|busy-bit (nothing answers; transfers time out; the "
                 "controller's busy bit never clears), timeout-ms=N (how long a busy transfer "
                 "waits)");
  app.parse_complete_callback([&] {
    if (!chip.empty()) context.options.chip = static_cast<int>(*cli::ParseNumber(chip));
  });

  cli::AddResultCommand(app, context);
  cli::AddIdentifyCommand(app, context);
  cli::AddRegCommands(app, context);
  cli::AddRegDumpCommand(*app.get_subcommand("reg"), context);
  cli::AddDumpCommands(app, context);
  cli::AddSimCommands(app, context);
  cli::AddGtCommands(app, context);
  cli::AddScriptorCommands(*app.get_subcommand("gt"), context);
  cli::AddTableCommands(app, context);
  cli::AddChipCommands(app, context);
  cli::AddDbCommands(app, context);

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    std::cerr << "vorlik-cli: " << e.what() << " (see --help)\n";
    return 2;
  }
  return context.exitCode;
}
