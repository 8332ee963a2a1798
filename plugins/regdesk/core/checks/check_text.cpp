// The texts of the checks' grid rows and reports, and the manual-check files.
#include <algorithm>
#include <cstdio>
#include <optional>

#include "platform/core/atomic_file.h"
#include "platform/core/text_format.h"
#include "platform/core/text_trim.h"
#include "plugins/regdesk/core/access/register_key.h"
#include "plugins/regdesk/core/checks/register_check.h"

namespace vorlik::regdesk {

namespace {

// Lines longer than this are cut to 255 characters before they are trimmed.
constexpr size_t kManualLineLimit = 255;

}  // namespace

// One bit gives just its number, such as "3". A range gives "7 : 0". Sixteen characters hold the
// longest form, "255 : 255".
std::string BitsText(uint8_t msb, uint8_t lsb) {
  char text[16];
  if (msb == lsb)
    std::snprintf(text, sizeof text, "%d", msb);
  else
    std::snprintf(text, sizeof text, "%d : %d", msb, lsb);
  return text;
}

// Sets bits lsb through msb and ignores any bit above 7. For example, msb 5 and lsb 2 give 0x3C.
// When msb is below lsb, the result is 0.
uint8_t FieldMask(uint8_t msb, uint8_t lsb) {
  uint8_t mask = 0;
  for (unsigned bit = lsb; bit <= msb && bit < 8; ++bit) mask |= static_cast<uint8_t>(1u << bit);
  return mask;
}

std::string FieldValueText(uint8_t byteValue, uint8_t msb, uint8_t lsb) {
  const uint8_t masked = byteValue & FieldMask(msb, lsb);
  // A field that starts at bit 0 and is wider than one bit shows as two hex digits. Byte 0xA5 with
  // msb 3 and lsb 0 gives "0x05".
  if (lsb == 0 && msb != lsb) return "0x" + platform::HexDigits(masked, 2);
  std::string bits;
  // Bits beyond the byte (a damaged record) read 0.
  for (int bit = msb; bit >= lsb && bit >= 0; --bit) bits += bit < 8 && ((masked >> bit) & 1) ? '1' : '0';
  // Other fields are binary, from msb down. Byte 0xA5 with msb 5 and lsb 2 masks to 0x24 and gives
  // "''b1001". A single bit gives a bare "1" or "0".
  return msb == lsb ? bits : "''b" + bits;
}

std::string CheckKey(const CheckRecord& r, CheckKind kind) {
  const bool dummy = kind != CheckKind::kDefault;
  switch (r.type) {
    case 1:
      return PlainRegisterKey(r.address);
    case 2:
      return platform::Format("0x%04X_%02X", r.address, r.sub1);
    case 3:
      return platform::Format("0x%04X_%04X", r.address, r.sub1);
    case 4:
    case 5:
      // Kinds other than the default print sub1 with two hex digits. The default check prints it
      // with four.
      return platform::Format(dummy ? "0x%04X_%02X_%0X" : "0x%04X_%04X_%0X", r.address, r.sub1,
                              r.sub2);
    case 6:
      // Type 6 has a key only in the default check. Other kinds, and unknown types, get an empty
      // key.
      return dummy ? std::string() : platform::Format("0x%04X_%04X%X", r.address, r.sub1, r.sub2);
    default: return {};
  }
}

std::string TotalsLine(CheckKind kind, const CheckOutcome& outcome) {
  char line[96];
  switch (kind) {
    case CheckKind::kDefault:
      std::snprintf(line, sizeof line, "Total count: %d, Different count: %d", outcome.total,
                    outcome.differences);
      break;
    case CheckKind::kReserve:
      // The reserve line counts the entries in results and in writes. It does not use the errors
      // or differences counters.
      std::snprintf(line, sizeof line, "Total count: %d, ReserveErrorR: %zu, ReserveErrorW: %zu",
                    outcome.total, outcome.results.size(), outcome.writes.size());
      break;
    default:
      std::snprintf(line, sizeof line, "Total count: %d, Error count: %d", outcome.total,
                    outcome.errors);
  }
  return line;
}

std::string ManualCountLine(const CheckOutcome& outcome) {
  return "Manually: " + std::to_string(outcome.manual.size());
}

std::string NotCheckedLine(const CheckOutcome& outcome) {
  // Returns an empty text when nothing went unchecked.
  if (outcome.notChecked == 0) return {};
  return "Not checked: " + std::to_string(outcome.notChecked) +
         " (records of pages that were not read)";
}

std::vector<CheckEntry> ReadManualList(const std::string& path) {
  const std::optional<std::string> text = platform::ReadWholeFile(path, nullptr, kManualListBytes);
  // A file that cannot be read gives an empty list, not an error.
  return text ? ParseManualList(*text) : std::vector<CheckEntry>{};
}

std::vector<CheckEntry> ParseManualList(std::string_view text) {
  std::vector<CheckEntry> entries;
  while (!text.empty()) {
    const size_t end = std::min(text.find('\n'), text.size());
    // Longer lines are cut where the reader's buffer ends.
    const std::string_view trimmed =
        platform::Trim(text.substr(0, std::min(end, kManualLineLimit)), platform::kWhiteSpace);
    // When the last line has no newline, end equals the size and the whole rest of the text is
    // removed.
    text.remove_prefix(std::min(end + 1, text.size()));
    // Only lines that begin with "0x" after trimming become entries.
    if (!trimmed.starts_with("0x")) continue;
    const size_t comma = trimmed.find(',');
    CheckEntry entry;
    // The key is the text before the first comma and the bits are the text after it, both trimmed.
    // "0xA010, 7 : 0" gives "0xA010" and "7 : 0". A line without a comma leaves bits empty.
    entry.key = std::string(platform::Trim(trimmed.substr(0, comma), platform::kWhiteSpace));
    if (comma != std::string_view::npos)
      entry.bits = std::string(platform::Trim(trimmed.substr(comma + 1), platform::kWhiteSpace));
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace vorlik::regdesk
