// The GT byte stream: the values of a script laid out for the command emitter.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "common/script/src/gt_tokenizer.h"

namespace vorlik::script {

// The marker byte before a run of four-byte values.
inline constexpr uint8_t kWideValueMarker = 0x01;

// A value up to 0xFFFF is one byte (its low 8 bits); a value above it is the marker and four
// bytes, most significant first. An entry whose mode is written as _NON_AUTOINC_32, _AUTOINC_32
// or _NON_AUTOINC_BIT_32 stores its next (length - 2) values, the address and the data, as one
// run of four-byte values with a single marker before the address. A mode written as a number
// starts no run.
class GtStreamWriter {
 public:
  explicit GtStreamWriter(std::span<uint8_t> stream) : stream_(stream) {}

  // False, with nothing written, when the value's bytes do not fit.
  bool Append(const GtValue& value);
  size_t Size() const { return size_; }
  // Where the markers of wide values outside 32-bit runs stand, in order: only a 32-bit entry,
  // or a 32-bit write of two wide values alone, may hold such a value.
  const std::vector<size_t>& LoneWideMarkers() const { return loneWideMarkers_; }

 private:
  std::span<uint8_t> stream_;
  size_t size_ = 0;
  uint32_t previous_ = 0;   // the value before, an entry's length when a mode symbol comes
  uint64_t runLeft_ = 0;    // values left in the current 32-bit entry
  bool runMarked_ = false;  // its marker is written
  std::vector<size_t> loneWideMarkers_;
};

}  // namespace vorlik::script
