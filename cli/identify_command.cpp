#include <iostream>

#include "commands.h"
#include "ic_types.h"

namespace vorlik::cli {

void AddIdentifyCommand(CLI::App& app, CommandContext& context) {
  auto* command = app.add_subcommand(
      "identify",
      "Stop the controller's firmware and identify it; prints \"IC type <n>: <model name>\" and "
      "the connection");
  command->callback([&context] {
    DeviceSession session;
    if (!session.OpenStopped(context.options)) {
      context.exitCode = 1;
      return;
    }
    int icType = session.comm.selections.lastIcType;
    std::cout << "IC type " << icType << ": " << comm::ModelNameOf(icType) << '\n'
              << "Connection: " << session.Connection() << '\n';
    context.exitCode = 0;
  });
}

}  // namespace vorlik::cli
