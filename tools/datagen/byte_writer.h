// Little-endian bytes of a database file, with sized records and an ANSI string heap.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace vorlik::datagen {

// The first word of the register, IP and 32-bit page databases.
inline constexpr uint32_t kDatabaseMagic = 0x99552277;

class ByteWriter {
 public:
  void U8(uint8_t value) { bytes_ += static_cast<char>(value); }
  void U32(uint32_t value);
  // UTF-16LE with its 16-bit terminator.
  void Wide(std::string_view utf8);
  void Raw(std::string_view bytes) { bytes_ += bytes; }
  void PatchU32(size_t at, uint32_t value);

  // A record whose first word is its size in bytes, counted from its start.
  size_t BeginSized();
  void EndSized(size_t start) { PatchU32(start, static_cast<uint32_t>(bytes_.size() - start)); }

  size_t Size() const { return bytes_.size(); }
  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// Zero-ended strings, each stored once; offsets count from the heap's first byte.
class StringHeap {
 public:
  uint32_t Add(std::string_view text);
  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
  std::map<std::string, uint32_t, std::less<>> offsets_;
};

}  // namespace vorlik::datagen
