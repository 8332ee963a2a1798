/*
 * Adds the "result" command, which prints a result code's status-bar text, or with the JSON flag a
 * document holding the code, its hex digits, its message and that text.
 */
#include <iostream>
#include <memory>

#include "cli/commands.h"
#include "cli/json_output.h"
#include "cli/number_argument.h"
#include "common/results/result_messages.h"
#include "platform/core/text_format.h"

namespace vorlik::cli {

void AddResultCommand(CLI::App& app, CommandContext& context) {
  auto* command = app.add_subcommand(
      "result", "Print the status-bar text of a result code: \"OK\" or \"<message> ErrorCode:0x<code>\"");
  auto code = std::make_shared<std::string>();
  command->add_option("CODE", *code, "Result code, decimal or hexadecimal with 0x")
      ->required()
      ->check(NumberIn(INT32_MIN, UINT32_MAX));
  auto json = std::make_shared<bool>(false);
  AddJsonFlag(*command, *json);
  command->callback([code, json, &context] {
    // The number is cut to 32 bits and read as signed, so "0xFFFFFFFF" and "-1" both give -1; that
    // is why the check spans INT32_MIN to UINT32_MAX.
    auto value = static_cast<int32_t>(static_cast<uint32_t>(*ParseNumber(*code)));
    if (*json) {
      Json document = JsonDocument();
      document["result"] = value;
      document["resultHex"] = platform::HexDigits(static_cast<uint32_t>(value), 1);
      document["message"] = results::LookupResultMessage(value);
      document["text"] = results::ResultStatusText(value);
      context.exitCode = PrintJson(document, 0);
      return;
    }
    std::cout << results::ResultStatusText(value) << '\n';
    context.exitCode = 0;
  });
}

}  // namespace vorlik::cli
