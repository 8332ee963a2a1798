// Catalogue lines on any text, through every conversion the command editor and the script files
// make: line to table, table to instruction row, row to editor fields, fields to line, and rows
// to GT text. What one conversion accepts, the way back reproduces: a decoded command's row, and
// the line the editor builds from that row's fields, both encode to the command's own bytes.
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/user_prompt.h"
#include "plugins/scriptor/core/command_catalogue.h"
#include "plugins/scriptor/core/script_files.h"
#include "plugins/scriptor/core/tests/recording_sink.h"

namespace {

using namespace vorlik::scriptor;

void Require(bool condition) {
  if (!condition) std::abort();
}

std::vector<uint8_t> Encoded(std::string_view line) {
  std::vector<uint8_t> table;
  Require(EncodeCatalogueLine(line, table));
  return table;
}

// Every command that decodes from `table` comes back from its row and from its editor's line.
void CheckCommands(std::span<const uint8_t> table, int32_t i2cPageLength) {
  std::vector<std::string> texts;
  for (size_t at = 0, consumed = 0;
       at < table.size() && DecodeCommand(table.subspan(at), texts, consumed); at += consumed) {
    const std::vector<uint8_t> command(table.begin() + at, table.begin() + at + consumed);
    const std::string row = CatalogueRowText(command[0], texts);
    Require(Encoded(row) == command);

    uint8_t opcode = 0;
    std::vector<std::string> fields;
    Require(RowToEditorFields(row, opcode, fields));
    Require(opcode == command[0]);
    std::string line;
    if (!BuildCatalogueLine(opcode, fields, i2cPageLength, line)) Require(Encoded(line) == command);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const int32_t i2cPageLength = size % 2 ? 256 : 16;
  std::vector<std::string> rows;
  for (size_t start = 0; start < text.size();) {
    const size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view line = text.substr(start, end - start);
    rows.emplace_back(line);
    start = end + 1;

    std::vector<uint8_t> table;
    if (EncodeCatalogueLine(line, table)) CheckCommands(table, i2cPageLength);
    uint8_t opcode = 0;
    std::vector<std::string> fields;
    std::string built;
    if (RowToEditorFields(line, opcode, fields) &&
        !BuildCatalogueLine(opcode, fields, i2cPageLength, built)) {
      std::vector<uint8_t> again;
      Require(EncodeCatalogueLine(built, again));
    }
  }

  vorlik::platform::ScriptedPrompt prompt;
  testing::RecordingSink sink;
  const std::optional<std::string> gt = CommandListToGtText(rows, 1 + size % 3, prompt, sink);
  Require(gt.has_value() == prompt.Messages().empty());
  return 0;
}
