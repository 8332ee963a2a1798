/*
 * Adds `identify`, which opens the device with its firmware stopped, then prints the IC type the
 * session recorded, that type's model name and the connection, as text or as one JSON document.
 */
#include <iostream>
#include <memory>

#include "cli/commands.h"
#include "cli/json_output.h"
#include "common/comm/ic_types.h"

namespace vorlik::cli {

void AddIdentifyCommand(CLI::App& app, CommandContext& context) {
  auto* command = app.add_subcommand(
      "identify",
      "Stop the controller's firmware and identify it; prints \"IC type <n>: <model name>\" and "
      "the connection");
  auto json = std::make_shared<bool>(false);
  AddJsonFlag(*command, *json);
  command->callback([json, &context] {
    DeviceSession session;
    if (!session.OpenStopped(context.options)) {
      // A failed open only sets exit status 1; this command prints nothing more.
      context.exitCode = 1;
      return;
    }
    int icType = session.comm.selections.lastIcType;
    if (*json) {
      Json document = JsonDocument();
      document["icType"] = icType;
      document["model"] = comm::ModelNameOf(icType);
      document["connection"] = session.Connection();
      // PrintJson returns the 0 it is given, so the JSON path also ends with success.
      context.exitCode = PrintJson(document, 0);
      return;
    }
    std::cout << "IC type " << icType << ": " << comm::ModelNameOf(icType) << '\n'
              << "Connection: " << session.Connection() << '\n';
    context.exitCode = 0;
  });
}

}  // namespace vorlik::cli
