#include <iostream>

#include "commands.h"
#include "transports/bus_list.h"

namespace vorlik::cli {

void AddBusCommands(CLI::App& app, CommandContext& context) {
  auto* bus = app.add_subcommand("bus", "The real buses of this machine");
  bus->require_subcommand(1);
  auto* list = bus->add_subcommand(
      "list",
      "Every I2C adapter, DP AUX channel and FTDI device found, each with the connection and the "
      "comm type that would use it (\"none found\" for a kind this machine lacks)");
  list->callback([&context] {
    std::cout << commlib::FormatBusList(commlib::FindBuses("/", commlib::ftdi::LibFtdiUsb()));
    context.exitCode = 0;
  });
}

}  // namespace vorlik::cli
