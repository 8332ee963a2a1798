/*
 * Packs tokenized GT values into a caller-owned byte span, one Append call per value. runLeft_ and
 * runMarked_ carry a 32-bit run across calls, and previous_ keeps the length that sizes the run.
 */
#include "common/script/src/gt_stream.h"

namespace vorlik::script {

namespace {

bool Is32BitModeSymbol(const GtValue& value) {
  return value.symbol && (value.value == 2 || value.value == 3 || value.value == 5);
}

}  // namespace

bool GtStreamWriter::Append(const GtValue& value) {
  bool inRun = runLeft_ > 0;
  bool wide = inRun || value.value > 0xFFFF;
  bool marker = inRun ? !runMarked_ : wide;
  size_t need = wide ? 4u + marker : 1u;
  // Checked before any write, so a false return leaves the buffer and the writer's state
  // untouched.
  if (need > stream_.size() - size_) return false;

  if (marker && !inRun) loneWideMarkers_.push_back(size_);
  if (marker) stream_[size_++] = kWideValueMarker;
  if (wide) {
    for (int shift = 24; shift >= 0; shift -= 8)
      stream_[size_++] = static_cast<uint8_t>(value.value >> shift);
  } else {
    stream_[size_++] = static_cast<uint8_t>(value.value);
  }

  if (inRun) {
    runMarked_ = true;
    --runLeft_;
  } else if (Is32BitModeSymbol(value)) {
    // "4, _AUTOINC_32" gives runLeft_ 2, so both the address and the data go wide.
    runLeft_ = previous_ >= 2 ? previous_ - 2 : 0;
    runMarked_ = false;
  }
  previous_ = value.value;
  return true;
}

}  // namespace vorlik::script
