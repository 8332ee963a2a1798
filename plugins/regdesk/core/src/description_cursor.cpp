/*
 * Reads key=value entries from a description text through a cursor that only moves forward. Each
 * lookup searches from the last key found, so a key lying before it is not found, and a missing
 * key leaves the cursor in place. Values run to their line end and come back as decimal numbers,
 * raw text or byte lists.
 */
#include "description_cursor.h"

#include <algorithm>
#include <array>
#include <limits>

#include "gt_script.h"

namespace vorlik::regdesk {

int32_t DecimalPrefix(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  // Leading spaces and tabs and one sign are accepted, and parsing stops at the first non-digit;
  // the magnitude saturates at 2^31, so -2147483648 stays exact, while 99999999999 gives
  // 2147483647.
  constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = std::min(kLimit, value * 10 + (text[i] - '0'));
  if (negative) return static_cast<int32_t>(-value);
  return static_cast<int32_t>(std::min<int64_t>(value, kLimit - 1));
}

std::vector<uint8_t> ParseByteList(std::string_view text) {
  std::array<uint8_t, script::kGtBytesCapacity> values{};
  const size_t count = script::ConvertGtToBytes(text, values);
  return {values.begin(), values.begin() + count};
}

size_t DescriptionCursor::FindSection(std::string_view name) const {
  const std::string header = "[" + std::string(name) + "]";
  for (size_t at = text_.find(header); at != std::string_view::npos;
       at = text_.find(header, at + 1)) {
    // A header counts only at a line start, so the same bracketed text inside a value is skipped.
    if (at == 0 || text_[at - 1] == '\n') return at;
  }
  return std::string_view::npos;
}

size_t DescriptionCursor::FindKey(std::string_view key, size_t from) const {
  for (size_t at = text_.find(key, from); at != std::string_view::npos;
       at = text_.find(key, at + 1)) {
    // A key stands at the start of its line and is followed by "=", so "And" does not match
    // "PTPG_And" and "Type" does not match "TypeArry".
    const bool lineStart = at == 0 || text_[at - 1] == '\n';
    if (lineStart && at + key.size() < text_.size() && text_[at + key.size()] == '=') return at;
  }
  return std::string_view::npos;
}

size_t DescriptionCursor::LineEnd(size_t from) const {
  const size_t end = text_.find_first_of("\r\n", from);
  return end == std::string_view::npos ? text_.size() : end;
}

bool DescriptionCursor::Seek(std::string_view key, size_t& valueStart) {
  const size_t at = FindKey(key, position_);
  if (at == std::string_view::npos) return false;
  // The cursor rests on the key itself, not past its value, so asking for the same key again finds
  // it again.
  position_ = at;
  valueStart = at + key.size() + 1;
  return true;
}

std::string_view DescriptionCursor::RawValue(std::string_view key) {
  size_t start = 0;
  if (!Seek(key, start)) return {};
  return text_.substr(start, LineEnd(start) - start);
}

int32_t DescriptionCursor::Number(std::string_view key) {
  return DecimalPrefix(RawValue(key));
}

int32_t DescriptionCursor::NumberOfWidth(std::string_view key, size_t width) {
  size_t start = 0;
  if (!Seek(key, start)) return 0;
  // Only the first width characters are parsed: width 2 on a value of 1234 gives 12.
  return DecimalPrefix(text_.substr(start, width));
}

std::string DescriptionCursor::Text(std::string_view key) {
  return std::string(RawValue(key));
}

std::vector<uint8_t> DescriptionCursor::Bytes(std::string_view key) {
  return ParseByteList(RawValue(key));
}

std::vector<uint8_t> DescriptionCursor::BytesUpTo(std::string_view key, std::string_view endKey) {
  size_t start = 0;
  if (!Seek(key, start)) return {};
  // Without endKey after the value, the bytes stop at the value's own line end; with it, they may
  // span several lines.
  size_t end = FindKey(endKey, start);
  if (end == std::string_view::npos) end = LineEnd(start);
  return ParseByteList(text_.substr(start, end - start));
}

}  // namespace vorlik::regdesk
