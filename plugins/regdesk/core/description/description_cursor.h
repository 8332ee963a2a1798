// The forward key search over a description text: one position moves forward through the text,
// each key is looked for from there, and the position moves to the key found.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorlik::regdesk {

// Decimal conversion as the descriptions' numbers are read: leading blanks, an optional sign,
// digits up to the first non-digit; saturates at the int32 range.
int32_t DecimalPrefix(std::string_view text);

// A description text with the places of its section headers and keys, found in one pass. The
// readers ask for thousands of keys and sections by name (one per page, port index, OSD entry),
// most of them absent, and searching the text for each made a description's cost grow with the
// counts it declares rather than with its size.
class DescriptionText {
 public:
  // `text` must outlive this object.
  explicit DescriptionText(std::string_view text);
  DescriptionText(const DescriptionText&) = delete;
  DescriptionText& operator=(const DescriptionText&) = delete;

  std::string_view Text() const { return text_; }
  // Position of the first line that begins with "[name]"; npos when there is none.
  size_t FindSection(std::string_view name) const;
  // Position of the first line at or after `from` that begins with "key="; npos when none does.
  size_t FindKey(std::string_view key, size_t from) const;

 private:
  // (name, line start), sorted: a name's first line is the first of its run. One list each
  // rather than a map of lists, so that indexing costs a few allocations, not one per key.
  using Places = std::vector<std::pair<std::string_view, size_t>>;
  static size_t FirstFrom(const Places& places, std::string_view name, size_t from);

  std::string_view text_;
  Places sections_;  // every "[name]" a header line begins with
  Places keys_;      // the text before each line's first '='
};

class DescriptionCursor {
 public:
  explicit DescriptionCursor(const DescriptionText& text, size_t position = 0)
      : text_(&text), position_(position) {}

  size_t Position() const { return position_; }
  // Position of the line "[name]" searched from the start of the text; npos when absent.
  size_t FindSection(std::string_view name) const { return text_->FindSection(name); }

  // Each reader looks for a line beginning with "key=" from the current position and moves there.
  // A missing key leaves the position and reads as 0 or empty.
  int32_t Number(std::string_view key);                       // value up to the end of its line
  int32_t NumberOfWidth(std::string_view key, size_t width);  // exactly `width` characters
  std::string Text(std::string_view key);
  // A comma-separated byte list: at most 256 values, empty when one is above 255.
  std::vector<uint8_t> Bytes(std::string_view key);
  // A byte list whose value runs up to the line that begins with `endKey` (the end of its line
  // when that key does not follow).
  std::vector<uint8_t> BytesUpTo(std::string_view key, std::string_view endKey);
  std::string_view RawValue(std::string_view key);  // up to the end of the line

 private:
  // Start of the value of the next "key=" line from the current position, which moves to the key.
  bool Seek(std::string_view key, size_t& valueStart);
  size_t LineEnd(size_t from) const;

  const DescriptionText* text_;
  size_t position_;
};

std::vector<uint8_t> ParseByteList(std::string_view text);

}  // namespace vorlik::regdesk
