/*
 * Turns a register argument into a Target of one of three kinds and maps it to the register
 * database's key. ParseTarget tries the 32-bit key form first, then any text with a '_' as a Read
 * All key, then a plain number. DatabaseKeyOf builds the FieldRegisterKey, and TargetCheck refuses
 * on the command line whatever ParseTarget rejects.
 */
#include "cli/register_target.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "cli/number_argument.h"
#include "plugins/regdesk/core/compare/compare_fields.h"

namespace vorlik::cli {

namespace {

// Exactly ten characters, "0x" or "0X" then eight hex digits, as in "0x00001000"; "0x1000" has six
// and takes the address path instead.
bool IsWord32Key(std::string_view text) {
  return text.size() == 10 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') &&
         std::all_of(text.begin() + 2, text.end(),
                     [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

}  // namespace

std::optional<Target> ParseTarget(std::string_view text) {
  if (IsWord32Key(text))
    return Target{Target::Kind::kWord32, static_cast<uint32_t>(*ParseNumber(text)), {}};
  // The plain key form is a 16-bit address too, so only keys with a '_' take the key path.
  if (text.find('_') != std::string_view::npos) {
    auto key = regdesk::ParseRegisterKey(text);
    if (!key) return std::nullopt;
    return Target{Target::Kind::kKey, key->address, *key};
  }
  auto number = ParseNumber(text);
  // Negative numbers and any above 0xFFFF are refused, so "0x10000" gives no value.
  if (!number || *number < 0 || *number > 0xFFFF) return std::nullopt;
  return Target{Target::Kind::kAddress, static_cast<uint32_t>(*number), {}};
}

regdesk::FieldRegisterKey DatabaseKeyOf(const Target& target, const regdesk::ScalerInfo& info) {
  switch (target.kind) {
    case Target::Kind::kWord32: return {regdesk::kRegPlain, target.address, 0, 0, true};
    case Target::Kind::kAddress: return {regdesk::kRegPlain, target.address, 0, 0, false};
    case Target::Kind::kKey: break;
  }
  return regdesk::FieldKeyOf(target.key, info.osd.address);
}

CLI::Validator TargetCheck() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        return ParseTarget(text) ? std::string()
                                 : "'" + text +
                                       "' is neither a register 0x0..0xFFFF nor a Read All key "
                                       "such as 0x6162_0105 or 0x00001000";
      },
      "ADDR or KEY");
}

}  // namespace vorlik::cli
