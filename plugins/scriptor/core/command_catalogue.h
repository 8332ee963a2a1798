// The command editor's catalogue: the opcode table's editor commands (opcodes 0x00 to 0x1D, at
// their positions) with their parameters, and the conversions between a catalogue line such as
// `WriteRegs, 0x10, 3, 1, (0x01,0x02,0x03)` and the command's table bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/script/opcode_table.h"

namespace vorlik::scriptor {

struct ParameterDescriptor {
  uint8_t width;  // bytes, most significant first; 0 for a data list
  bool hex;
  std::string_view prompt;
  std::string_view unit;
  bool count = false;  // the length of the data list that follows, or of a read
};

struct CatalogueEntry {
  std::string_view name;
  std::vector<ParameterDescriptor> parameters;  // at most kMaxParameters
};

inline constexpr size_t kCatalogueSize = script::EditorCommandCount();
inline constexpr size_t kMaxParameters = script::kMaxOperandFields;
// A data list is always a command's fourth parameter: the editor's one multi-line field.
inline constexpr size_t kDataListField = 3;

// Indexed by opcode; made from the opcode table.
const std::array<CatalogueEntry, kCatalogueSize>& CommandCatalogue();

// The opcode of a catalogue name, compared without regard to case.
std::optional<uint8_t> FindCatalogueOpcode(std::string_view name);

// Catalogue line to command bytes (appended to `table`). False for an unknown name; values that
// do not parse are skipped and a '/' starts a comment.
bool EncodeCatalogueLine(std::string_view line, std::vector<uint8_t>& table);

// One text per parameter of the command at the start of `bytes` (opcodes 0x00 to 0x1D): hex
// parameters as bare digits ("00FE"), decimals as "%d", a data list as "0x%02X," per byte.
// `consumed` receives the command's size. False for a higher opcode or a truncated command.
bool DecodeCommand(std::span<const uint8_t> bytes, std::vector<std::string>& texts,
                   size_t& consumed);

// The instruction row of a decoded command: the name, then ", " and each parameter (`0x` before
// hex digits, a data list in parentheses).
std::string CatalogueRowText(uint8_t opcode, const std::vector<std::string>& texts);

// The command editor's fields for an instruction row: its opcode and one text per parameter as
// the editor shows it (`0x` before hex digits, a data list without its closing comma). False for
// a row that is not a whole catalogue command.
bool RowToEditorFields(std::string_view row, uint8_t& opcode, std::vector<std::string>& fields);

// The command editor's line from the chosen command and its field texts. On a bad field the
// message to show ("Addr(0xXX) is illegal!" ...) is returned and `line` is left alone. A line
// break in a data list ends a value as a comma does.
// `i2cPageLength` bounds the lengths of I2CWrite, I2CRead and I2CCurrentRead.
std::optional<std::string> BuildCatalogueLine(uint8_t opcode,
                                              std::span<const std::string> fields,
                                              int32_t i2cPageLength, std::string& line);

}  // namespace vorlik::scriptor
