// Bounded little-endian reads over the bytes of a database file. Every read checks that it stays
// inside the reader's bytes; a failed read leaves the position where it was, so the caller just
// gives up on the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace vorlik::regdesk {

class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> data) : data_(data) {}

  std::span<const uint8_t> Data() const { return data_; }
  size_t Position() const { return position_; }
  size_t Size() const { return data_.size(); }
  size_t Remaining() const { return data_.size() - position_; }

  bool Seek(size_t position);
  bool Skip(size_t count);
  bool U8(uint8_t& value);
  bool U32(uint32_t& value);
  // UTF-16LE text ended by a 16-bit zero, which must lie inside the bytes; returned as UTF-8.
  bool Wide(std::string& text);
  // `size` bytes from `offset`, as a reader of their own; no value when they run past the end.
  std::optional<ByteReader> Slice(size_t offset, size_t size) const;
  // The uint32 at `offset`, without moving.
  std::optional<uint32_t> U32At(size_t offset) const;

 private:
  std::span<const uint8_t> data_;
  size_t position_ = 0;
};

// A zero-ended string in the locale's code set at `offset` of `heap`, as UTF-8; no value when the
// offset lies outside the heap or the terminator is missing.
std::optional<std::string> HeapString(std::span<const uint8_t> heap, uint32_t offset);
// The same into `text`; false, and `text` untouched, when there is none.
bool HeapText(std::span<const uint8_t> heap, uint32_t offset, std::string& text);

inline std::span<const uint8_t> AsBytes(std::string_view bytes) {
  return {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
}

}  // namespace vorlik::regdesk
