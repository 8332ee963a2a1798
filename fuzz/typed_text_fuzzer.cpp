// The parsers of what a user types into the windows and onto the command line, on any text: a
// register argument (ParseTarget), the host's launch options, the 32-bit page's hexadecimal edit,
// a register cell, a field value, a slave address and the debug window's slave filter. Each gives
// a value or a refusal, never a crash, and what it accepts it reads back from its own writing.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/register_target.h"
#include "host/core/launch_options.h"
#include "host/core/slave_settings.h"
#include "plugins/debugmessage/core/debug_log.h"
#include "plugins/regdesk/core/fields/field_value.h"
#include "plugins/regdesk/core/session/cell_value.h"
#include "plugins/regdesk/core/session/hex_edit.h"

namespace {

using namespace vorlik;

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

std::string Hex(uint64_t value, const char* format) {
  char text[40];
  std::snprintf(text, sizeof text, format, static_cast<unsigned long long>(value));
  return text;
}

void CheckTarget(std::string_view text) {
  const std::optional<cli::Target> target = cli::ParseTarget(text);
  if (target && target->kind == cli::Target::Kind::kAddress) Require(target->address <= 0xFFFF);
}

void CheckLaunchOptions(std::string_view text) {
  std::vector<std::string> arguments;
  for (size_t start = 0; start <= text.size();) {
    const size_t end = std::min(text.find('\0', start), text.size());
    arguments.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  std::string error;
  const std::optional<host::LaunchOptions> options = host::ParseLaunchOptions(arguments, &error);
  Require(options.has_value() || !error.empty());
  if (options && options->page) Require(*options->page >= 0);
}

void CheckHexEdits(std::string_view text) {
  for (uint32_t maximum : {0xFFu, 0xFFFFu, 0xFFFFFFFFu}) {
    const regdesk::HexEdit edit = regdesk::ParseHexEdit(text, maximum);
    if (edit.kind != regdesk::HexEdit::Kind::kValue) continue;
    Require(edit.value <= maximum);
    const regdesk::HexEdit again = regdesk::ParseHexEdit(Hex(edit.value, "%llX"), maximum);
    Require(again.kind == regdesk::HexEdit::Kind::kValue && again.value == edit.value);
  }
  if (const std::optional<uint64_t> value = regdesk::ParseHexValue(text))
    Require(regdesk::ParseHexValue(Hex(*value, "0x%llX")) == value);
  const regdesk::CellEdit cell = regdesk::ParseCellEdit(text);
  if (cell.kind == regdesk::CellEdit::Kind::kValue) {
    const regdesk::CellEdit again = regdesk::ParseCellEdit(Hex(cell.value, "%02llX"));
    Require(again.kind == regdesk::CellEdit::Kind::kValue && again.value == cell.value);
  }
}

void CheckSlaves(std::string_view text) {
  const host::SlaveAddressInput input = host::ParseSlaveAddressInput(text);
  if (!input.message && !text.empty()) {
    const host::SlaveAddressInput again = host::ParseSlaveAddressInput(Hex(input.address, "%llX"));
    Require(!again.message && again.address == input.address);
  }
  std::optional<uint8_t> slave;
  if (debugmessage::ParseSlaveFilter(text, slave) && slave) {
    std::optional<uint8_t> again;
    Require(debugmessage::ParseSlaveFilter(Hex(*slave, "0x%02llX"), again) && again == slave);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckTarget(text);
  CheckLaunchOptions(text);
  CheckHexEdits(text);
  CheckSlaves(text);
  return 0;
}
