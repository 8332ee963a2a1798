#include "tools/datagen/byte_writer.h"

#include "platform/core/code_page.h"

namespace vorlik::datagen {

void ByteWriter::U32(uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) U8(static_cast<uint8_t>(value >> shift));
}

void ByteWriter::PatchU32(size_t at, uint32_t value) {
  for (int k = 0; k < 4; ++k) bytes_[at + k] = static_cast<char>(value >> (8 * k));
}

void ByteWriter::Wide(std::string_view utf8) {
  const auto unit = [this](uint32_t u) {
    U8(static_cast<uint8_t>(u));
    U8(static_cast<uint8_t>(u >> 8));
  };
  for (wchar_t c : platform::Utf8ToWide(utf8)) {
    const uint32_t point = static_cast<uint32_t>(c);
    if (point < 0x10000) {
      unit(point);
    } else {
      unit(0xD800 + ((point - 0x10000) >> 10));
      unit(0xDC00 + ((point - 0x10000) & 0x3FF));
    }
  }
  unit(0);
}

size_t ByteWriter::BeginSized() {
  const size_t start = bytes_.size();
  U32(0);
  return start;
}

uint32_t StringHeap::Add(std::string_view text) {
  if (const auto it = offsets_.find(text); it != offsets_.end()) return it->second;
  const uint32_t offset = static_cast<uint32_t>(bytes_.size());
  // Our names are ASCII, the same in every code set, so the heap does not depend on the locale
  // of the machine that builds.
  bytes_ += text;
  bytes_ += '\0';
  offsets_.emplace(std::string(text), offset);
  return offset;
}

}  // namespace vorlik::datagen
