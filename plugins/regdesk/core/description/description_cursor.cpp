/*
 * Indexes a description text once and answers key and section look-ups from that index. The
 * DescriptionText constructor records, for each line, the section names a header line begins with
 * and the text before the first '='. It then sorts both lists by name and line start, so a binary
 * search finds a name's first line at or after a position. DescriptionCursor keeps a position that
 * each read moves to the key found, and converts values with DecimalPrefix or ParseByteList.
 */
#include "plugins/regdesk/core/description/description_cursor.h"

#include <algorithm>
#include <array>
#include <limits>

#include "common/script/gt_script.h"

namespace vorlik::regdesk {

int32_t DecimalPrefix(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  // Digits accumulate in 64 bits clamped at 2^31, which cannot overflow and still lets -2147483648
  // through. For example, -99999999999 gives -2147483648, 99999999999 gives 2147483647, and 12ab
  // gives 12.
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

DescriptionText::DescriptionText(std::string_view text) : text_(text) {
  for (size_t start = 0; start < text.size();) {
    const size_t newline = text.find('\n', start);
    const size_t end = newline == std::string_view::npos ? text.size() : newline;
    const std::string_view line = text.substr(start, end - start);
    // A header line names every section whose "[name]" it begins with: "[a]b]" is "a" and "a]b".
    if (line.starts_with('['))
      for (size_t close = line.find(']'); close != std::string_view::npos;
           close = line.find(']', close + 1))
        sections_.emplace_back(line.substr(1, close - 1), start);
    // Header lines that contain '=' are indexed as keys too.
    if (const size_t equals = line.find('='); equals != std::string_view::npos)
      keys_.emplace_back(line.substr(0, equals), start);
    start = end + 1;
  }
  std::sort(sections_.begin(), sections_.end());
  std::sort(keys_.begin(), keys_.end());
}

size_t DescriptionText::FirstFrom(const Places& places, std::string_view name, size_t from) {
  // Pairs sort by name and then by position, so lower_bound with (name, from) lands on the name's
  // first line at or after from. For example, key a at 0, 40 and 90 with from 41 gives 90.
  const auto at = std::lower_bound(places.begin(), places.end(), std::pair(name, from));
  return at != places.end() && at->first == name ? at->second : std::string_view::npos;
}

size_t DescriptionText::FindSection(std::string_view name) const {
  return FirstFrom(sections_, name, 0);
}

size_t DescriptionText::FindKey(std::string_view key, size_t from) const {
  return FirstFrom(keys_, key, from);
}

size_t DescriptionCursor::LineEnd(size_t from) const {
  const std::string_view text = text_->Text();
  // Stopping at '\r' as well keeps a carriage return out of values.
  const size_t end = text.find_first_of("\r\n", from);
  return end == std::string_view::npos ? text.size() : end;
}

bool DescriptionCursor::Seek(std::string_view key, size_t& valueStart) {
  const size_t at = text_->FindKey(key, position_);
  if (at == std::string_view::npos) return false;
  // The position moves to the start of the key's line, not past it, so asking again for the same
  // key finds the same line, while keys before it are no longer found.
  position_ = at;
  valueStart = at + key.size() + 1;
  return true;
}

std::string_view DescriptionCursor::RawValue(std::string_view key) {
  size_t start = 0;
  if (!Seek(key, start)) return {};
  return text_->Text().substr(start, LineEnd(start) - start);
}

int32_t DescriptionCursor::Number(std::string_view key) {
  return DecimalPrefix(RawValue(key));
}

int32_t DescriptionCursor::NumberOfWidth(std::string_view key, size_t width) {
  size_t start = 0;
  if (!Seek(key, start)) return 0;
  return DecimalPrefix(text_->Text().substr(start, width));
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
  // The end key is searched from the value start, so it must begin a later line, and the value may
  // then span several lines.
  size_t end = text_->FindKey(endKey, start);
  if (end == std::string_view::npos) end = LineEnd(start);
  return ParseByteList(text_->Text().substr(start, end - start));
}

}  // namespace vorlik::regdesk
