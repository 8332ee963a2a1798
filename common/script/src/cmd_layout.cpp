/*
 * Decodes commands of a command table from raw bytes. ParseCommand looks up the opcode in the
 * first byte, then reads each operand field of its OpcodeInfo in order, where a Count field sets
 * how many elements the next Data field holds. CommandLength and TableOutputLength both build on
 * ParseCommand; the latter walks a whole table command by command, summing output bytes until the
 * table ends or a command fails to parse.
 */
#include "common/script/cmd_table.h"

namespace vorlik::script {

namespace {

uint32_t ReadNumber(std::span<const uint8_t> bytes) {
  uint32_t value = 0;
  // Big-endian: bytes {0x12, 0x34} give 0x1234, and an empty span gives 0.
  for (uint8_t byte : bytes) value = value << 8 | byte;
  return value;
}

}  // namespace

uint32_t Command::Item(size_t i) const {
  // The element width is taken from the opcode's last field; element i starts at i times that
  // width within data.
  size_t width = info->fields[info->fields.size() - 1].width;
  return ReadNumber(data.subspan(i * width, width));
}

std::optional<Command> ParseCommand(std::span<const uint8_t> commands) {
  if (commands.empty()) return std::nullopt;
  const OpcodeInfo* info = FindOpcode(commands[0]);
  if (!info) return std::nullopt;

  Command command;
  command.info = info;
  size_t at = 1;
  std::optional<size_t> count;
  for (size_t f = 0; f < info->fields.size(); ++f) {
    const OperandField& field = info->fields[f];
    size_t size = field.kind == FieldKind::Data ? count.value_or(0) * field.width : field.width;
    // Subtracting first avoids overflow, since at never passes the span's size: it only advances
    // by sizes already checked here.
    if (commands.size() - at < size) return std::nullopt;
    if (field.kind == FieldKind::Data) {
      command.data = commands.subspan(at, size);
      command.values[f] = static_cast<uint32_t>(*count);
    } else {
      command.values[f] = ReadNumber(commands.subspan(at, size));
      if (field.kind == FieldKind::Count) count = command.values[f];
    }
    at += size;
  }
  // I2CSlaveWriteBit's read-modify-write moves exactly one byte; another length would overrun it.
  if (info->requiredCount != 0 && count != info->requiredCount) return std::nullopt;
  command.length = at;
  // A command with no count field reads readBytes once; with count 3 and readBytes 4 it appends 12
  // bytes.
  command.outputLength = info->readBytes * count.value_or(1);
  return command;
}

std::optional<size_t> CommandLength(std::span<const uint8_t> commands) {
  auto command = ParseCommand(commands);
  if (!command) return std::nullopt;
  return command->length;
}

size_t TableOutputLength(std::span<const uint8_t> table) {
  size_t total = 0;
  for (size_t pos = 0; pos < table.size();) {
    auto command = ParseCommand(table.subspan(pos));
    if (!command) break;
    total += command->outputLength;
    pos += command->length;
  }
  return total;
}

}  // namespace vorlik::script
