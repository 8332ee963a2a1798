#include <iostream>

#include "commands.h"
#include "number_argument.h"
#include "result_messages.h"

namespace vorlik::cli {

void AddResultCommand(CLI::App& app, CommandContext& context) {
  auto* command = app.add_subcommand(
      "result", "Print the status-bar text of a result code: \"OK\" or \"<message> ErrorCode:0x<code>\"");
  auto code = std::make_shared<std::string>();
  command->add_option("CODE", *code, "Result code, decimal or hexadecimal with 0x")
      ->required()
      ->check(NumberIn(INT32_MIN, UINT32_MAX));
  command->callback([code, &context] {
    auto value = static_cast<int32_t>(static_cast<uint32_t>(*ParseNumber(*code)));
    std::cout << results::ResultStatusText(value) << '\n';
    context.exitCode = 0;
  });
}

}  // namespace vorlik::cli
