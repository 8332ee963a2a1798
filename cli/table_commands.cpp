#include <filesystem>
#include <iostream>
#include <memory>
#include <vector>

#include "cli/commands.h"
#include "cli/list_arguments.h"
#include "common/results/result_messages.h"
#include "common/script/cmd_table.h"
#include "platform/core/atomic_file.h"

namespace vorlik::cli {

namespace {

struct TableRunArguments {
  std::vector<std::string> table;
  bool noStop = false;
};

// The commands of `table`, each whole; no value when one is unknown or cut short. A table that
// is not whole is no table: none of it runs.
std::optional<std::vector<std::span<const uint8_t>>> Commands(std::span<const uint8_t> table) {
  std::vector<std::span<const uint8_t>> commands;
  for (size_t at = 0; at < table.size();) {
    auto length = script::CommandLength(table.subspan(at));
    if (!length) return std::nullopt;
    commands.push_back(table.subspan(at, *length));
    at += *length;
  }
  return commands;
}

// Runs the commands one by one and gives the bytes the successful ones read: a failing read's
// bytes never came from the device.
int32_t RunReading(const std::vector<std::span<const uint8_t>>& commands, CLxComm& comm,
                   std::vector<uint8_t>& read) {
  for (std::span<const uint8_t> command : commands) {
    // Never a null buffer, so that a read of no bytes is not taken for a table without one.
    std::vector<uint8_t> out(script::TableOutputLength(command) + 1);
    uint32_t count = 0;
    if (int32_t result = script::RunCmdTable(command, comm, out, &count); result != 0)
      return result;
    read.insert(read.end(), out.begin(), out.begin() + count);
  }
  return 0;
}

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

  auto args = std::make_shared<TableRunArguments>();
  auto* run = tableCommand->add_subcommand(
      "run",
      "Stop the controller's firmware and run a command table on the device. Prints the bytes "
      "read on one line as two-digit upper-case hexadecimal separated by single spaces (empty "
      "when the table reads nothing), then \"OK\"; a failure's status-bar text goes to stderr, "
      "after the bytes the commands before it read. A table with an unknown or cut-short "
      "command runs nothing");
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

    auto commands = Commands(*table);
    if (!commands) {
      DeviceSession::Check(script::kInvalidCmdTable);
      context.exitCode = 1;
      return;
    }

    DeviceSession session;
    if (!session.Open(context.options) ||
        (!args->noStop && !DeviceSession::Check(session.comm.ScalerStop()))) {
      context.exitCode = 1;
      return;
    }
    std::vector<uint8_t> read;
    int32_t result = RunReading(*commands, session.comm, read);
    // A table that failed before reading anything leaves stdout empty, not one blank line.
    if (result == 0 || !read.empty()) std::cout << HexBytesLine(read) << '\n';
    if (result == 0) std::cout << results::ResultStatusText(result) << '\n';
    context.exitCode = DeviceSession::Check(result) ? 0 : 1;
  });
}

}  // namespace vorlik::cli
