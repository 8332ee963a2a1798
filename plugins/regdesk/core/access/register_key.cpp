/*
 * Parses trimmed Read All key text into a RegisterKey, with the form chosen by length: 6, 9, 11 or
 * 13 characters. It also formats plain keys. Every form starts with "0x" and four hex digits, and
 * longer forms add '_'-separated hex fields.
 */
#include "plugins/regdesk/core/access/register_key.h"

#include <cctype>

#include "platform/core/text_format.h"
#include "platform/core/text_trim.h"

namespace vorlik::regdesk {

namespace {

// The hexadecimal number of `digits`; no value when any is not a hexadecimal digit.
std::optional<uint16_t> Hex(std::string_view digits) {
  uint32_t value = 0;
  for (char c : digits) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    value = value * 16 + (std::isdigit(static_cast<unsigned char>(c))
                              ? c - '0'
                              : std::toupper(static_cast<unsigned char>(c)) - 'A' + 10);
  }
  return static_cast<uint16_t>(value);
}

}  // namespace

std::optional<RegisterKey> ParseRegisterKey(std::string_view text) {
  std::string_view key = platform::Trim(text);
  // The length check comes first, so the fixed-position accesses and substrings below stay inside
  // the text.
  if (key.size() < 6 || key[0] != '0' || (key[1] != 'x' && key[1] != 'X')) return std::nullopt;
  std::optional<uint16_t> address = Hex(key.substr(2, 4));
  if (!address) return std::nullopt;
  RegisterKey parsed;
  parsed.address = *address;
  std::optional<uint16_t> index, byte;
  // "0x1234_0105" has length 11, so it becomes a paged port index, page 1 and index 5.
  // "0x1234_0105_2" has length 13, so it becomes byte 2 of entry 0x0105.
  switch (key.size()) {
    case 6: parsed.form = KeyForm::kPlain; return parsed;
    case 9:
      parsed.form = KeyForm::kPortIndex;
      if (key[6] != '_' || !(index = Hex(key.substr(7, 2)))) return std::nullopt;
      break;
    case 11:
      parsed.form = KeyForm::kPagedPortIndex;
      if (key[6] != '_' || !(index = Hex(key.substr(7, 4)))) return std::nullopt;
      break;
    case 13:
      parsed.form = KeyForm::kEntryByte;
      if (key[6] != '_' || key[11] != '_' || !(index = Hex(key.substr(7, 4))) ||
          !(byte = Hex(key.substr(12, 1))))
        return std::nullopt;
      // One hex digit, so 0 through 15; ReadByKey rejects bytes past the entry's size.
      parsed.byte = static_cast<uint8_t>(*byte);
      break;
    default: return std::nullopt;
  }
  parsed.index = *index;
  return parsed;
}

std::string PlainRegisterKey(uint32_t address) {
  return "0x" + platform::HexDigits(address, 4);
}

}  // namespace vorlik::regdesk
