/*
 * Bounded reads over a database file's bytes, plus zero-ended string lookups in a string heap.
 * Every read checks the bytes it needs against data_ before touching them, and moves position_
 * only once the read has succeeded. Wide decodes UTF-16LE, pairing surrogates, and hands the
 * result to WideToUtf8. HeapString finds a zero-ended locale string at an offset of the heap and
 * converts it to UTF-8; HeapText wraps it for callers that chain bool results.
 */
#include "plugins/regdesk/core/database/byte_reader.h"

#include <algorithm>

#include "platform/core/code_page.h"

namespace vorlik::regdesk {

bool ByteReader::Seek(size_t position) {
  if (position > data_.size()) return false;
  position_ = position;
  return true;
}

bool ByteReader::Skip(size_t count) {
  if (count > Remaining()) return false;
  position_ += count;
  return true;
}

bool ByteReader::U8(uint8_t& value) {
  if (Remaining() < 1) return false;
  value = data_[position_++];
  return true;
}

std::optional<uint32_t> ByteReader::U32At(size_t offset) const {
  // The offset is tested first so that size minus offset cannot wrap around.
  if (offset > data_.size() || data_.size() - offset < 4) return std::nullopt;
  // Little-endian: the bytes 78 56 34 12 give 0x12345678.
  return uint32_t{data_[offset]} | uint32_t{data_[offset + 1]} << 8 |
         uint32_t{data_[offset + 2]} << 16 | uint32_t{data_[offset + 3]} << 24;
}

bool ByteReader::U32(uint32_t& value) {
  const std::optional<uint32_t> read = U32At(position_);
  if (!read) return false;
  value = *read;
  position_ += 4;
  return true;
}

bool ByteReader::Wide(std::string& text) {
  std::wstring wide;
  size_t at = position_;
  for (;;) {
    // `at` never exceeds the size, because position_ never does and each step checks before it
    // advances, so this subtraction cannot wrap.
    if (data_.size() - at < 2) return false;
    char32_t unit = data_[at] | data_[at + 1] << 8;
    at += 2;
    if (unit == 0) break;
    // A high surrogate followed by a low one becomes one code point. Example: D83D DE00 gives
    // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    if (unit >= 0xD800 && unit <= 0xDBFF && data_.size() - at >= 2) {
      const char32_t low = data_[at] | data_[at + 1] << 8;
      if (low >= 0xDC00 && low <= 0xDFFF) {
        unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        at += 2;
      }
    }
    // A lone surrogate is not a character; WideToUtf8 turns it into U+FFFD.
    wide += static_cast<wchar_t>(unit);
  }
  text = platform::WideToUtf8(wide);
  // The position moves only once the terminator has been found; a text that runs out leaves it
  // unchanged.
  position_ = at;
  return true;
}

std::optional<ByteReader> ByteReader::Slice(size_t offset, size_t size) const {
  if (offset > data_.size() || size > data_.size() - offset) return std::nullopt;
  return ByteReader(data_.subspan(offset, size));
}

std::optional<std::string> HeapString(std::span<const uint8_t> heap, uint32_t offset) {
  if (offset >= heap.size()) return std::nullopt;
  const auto begin = heap.begin() + offset;
  // The terminator must lie inside the heap, or the string is rejected instead of being read to
  // the heap's end.
  const auto end = std::find(begin, heap.end(), uint8_t{0});
  if (end == heap.end()) return std::nullopt;
  return platform::LocaleToUtf8(std::string(begin, end));
}

bool HeapText(std::span<const uint8_t> heap, uint32_t offset, std::string& text) {
  std::optional<std::string> read = HeapString(heap, offset);
  if (!read) return false;
  text = std::move(*read);
  return true;
}

}  // namespace vorlik::regdesk
