#include <filesystem>
#include <iostream>
#include <memory>
#include <vector>

#include "atomic_file.h"
#include "cmd_table.h"
#include "commands.h"
#include "list_arguments.h"
#include "result_messages.h"

namespace vorlik::cli {

namespace {

struct RunArguments {
  std::vector<std::string> table;
  bool noStop = false;
};

}  // namespace

std::string HexBytesLine(std::span<const uint8_t> bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string line;
  for (uint8_t byte : bytes) {
    if (!line.empty()) line += ' ';
    line += kDigits[byte >> 4];
    line += kDigits[byte & 0xF];
  }
  return line;
}

void AddTableCommands(CLI::App& app, CommandContext& context) {
  auto* tableCommand = app.add_subcommand("table", "Command tables");
  tableCommand->require_subcommand(1);

  auto args = std::make_shared<RunArguments>();
  auto* run = tableCommand->add_subcommand(
      "run",
      "Stop the controller's firmware and run a command table on the device. Prints the bytes "
      "read on one line as two-digit upper-case hexadecimal separated by single spaces (empty "
      "when the table reads nothing), then \"OK\"; a failure's status-bar text goes to stderr");
  run->add_option("TABLE", args->table,
                  "The table as hexadecimal bytes (\"05 AC\", 05AC or 05 AC), or a binary script "
                  "file holding it")
      ->required();
  run->add_flag("--no-stop", args->noStop, "Run the table without calling ScalerStop first");
  run->callback([args, &context] {
    std::optional<std::vector<uint8_t>> table;
    std::error_code notAFile;  // a long run of hexadecimal digits is no valid path either
    if (args->table.size() == 1 && std::filesystem::is_regular_file(args->table[0], notAFile)) {
      platform::ReadError error;
      if (auto bytes = platform::ReadWholeFile(args->table[0], &error))
        table.emplace(bytes->begin(), bytes->end());
      if (!table) {
        std::cerr << "vorlik-cli: cannot read " << error.text << '\n';
        context.exitCode = 1;
        return;
      }
    } else if (!(table = ParseHexBytes(args->table))) {
      std::cerr << "vorlik-cli: TABLE is neither a file nor hexadecimal bytes (see --help)\n";
      context.exitCode = 2;
      return;
    }

    DeviceSession session;
    if (!session.Open(context.options) ||
        (!args->noStop && !DeviceSession::Check(session.comm.ScalerStop()))) {
      context.exitCode = 1;
      return;
    }
    // Never a null buffer, so that a read of no bytes is not taken for a table without one.
    std::vector<uint8_t> out(script::TableOutputLength(*table) + 1);
    uint32_t count = 0;
    int32_t result = script::RunCmdTable(*table, session.comm, out, &count);
    std::cout << HexBytesLine(std::span(out).first(count)) << '\n';
    if (result == 0) std::cout << host::ResultStatusText(result) << '\n';
    context.exitCode = DeviceSession::Check(result) ? 0 : 1;
  });
}

}  // namespace vorlik::cli
