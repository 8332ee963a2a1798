#include <cctype>

#include "platform/core/code_page.h"
#include "plugins/regdesk/core/compare/dump_compare.h"

namespace vorlik::regdesk {

namespace {

constexpr char kSection[] = "ReadAll";
constexpr size_t kScalerIdLimit = 7;

// The number the leading hexadecimal digits of `text` stand for (modulo 2^32); `used` counts them.
uint32_t LeadingHex(std::string_view text, size_t& used) {
  uint32_t value = 0;
  for (used = 0; used < text.size(); ++used) {
    const auto c = static_cast<unsigned char>(text[used]);
    if (!std::isxdigit(c)) break;
    value = value * 16 + static_cast<uint32_t>(std::isdigit(c) ? c - '0' : std::toupper(c) - 'A' + 10);
  }
  return value;
}

bool EndsInsideLine(std::string_view text) {
  return !text.empty() && text.back() != '\n' && text.back() != '\r';
}

}  // namespace

DumpEntries::DumpEntries(std::string_view text)
    : section_(platform::Utf8ToLocale(text), kSection), complete_(!EndsInsideLine(text)) {}

int32_t DumpEntries::ScalerId() const {
  // The value is cut to its first 7 characters and read as "0x" followed by it: leading
  // hexadecimal digits count, the rest is ignored.
  const std::string value = section_.Value("ScalerID").value_or("0").substr(0, kScalerIdLimit);
  size_t used = 0;
  const uint32_t id = LeadingHex(value, used);
  return static_cast<int32_t>(id);
}

std::string DumpEntries::Value(std::string_view key) const {
  return section_.Value(key).value_or(std::string());
}

std::optional<uint32_t> DumpValue(std::string_view text, size_t limit) {
  if (text.empty() || text.size() > limit) return std::nullopt;
  if (text.size() >= 3 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.remove_prefix(2);
  // At most 8 digits after a prefix: anything longer is no 32-bit number.
  if (text.empty() || text.size() > 8) return std::nullopt;
  size_t used = 0;
  const uint32_t value = LeadingHex(text, used);
  if (used != text.size()) return std::nullopt;
  return value;
}

}  // namespace vorlik::regdesk
