#include "common/script/src/gt_emit.h"

#include <algorithm>
#include <initializer_list>

#include "common/script/cmd_table.h"
#include "common/script/gt_script.h"
#include "common/script/src/gt_stream.h"

namespace vorlik::script {

namespace {

constexpr uint8_t Op(Opcode opcode) {
  return static_cast<uint8_t>(opcode);
}

constexpr uint8_t kNonAutoInc32 = 2, kAutoInc32 = 3, kNonAutoIncBit = 4, kNonAutoIncBit32 = 5;

// Counts every byte, writes those that fit.
class TableWriter {
 public:
  explicit TableWriter(std::span<uint8_t> out) : out_(out) {}
  void Put(uint8_t byte) {
    if (length_ < out_.size()) out_[length_] = byte;
    ++length_;
  }
  void Put(std::span<const uint8_t> bytes) {
    for (uint8_t byte : bytes) Put(byte);
  }
  void Put(std::initializer_list<uint8_t> bytes) {
    for (uint8_t byte : bytes) Put(byte);
  }
  size_t Length() const { return length_; }

 private:
  std::span<uint8_t> out_;
  size_t length_ = 0;
};

struct EntryResult {
  size_t consumed;
  int32_t code;
  bool holdsWideValues = false;  // a 32-bit entry: its values may be above 0xFFFF
};

// Emits the entry at the start of `rest` and says how many stream bytes it takes, or gives the
// result code when it is illegal or runs past the stream. Every entry must lie wholly inside the
// stream: nothing is made up from bytes the script does not hold.
EntryResult EmitEntry(std::span<const uint8_t> rest, TableWriter& table) {
  auto fits = [&](size_t size) { return size <= rest.size(); };
  uint8_t length = rest[0];

  if (length == 0) {
    auto opcode = OpcodeOfSpecialEntry(rest.size() > 1 ? rest[1] : 0);
    if (!opcode) return {0, kGtCmdIllegal};
    // The length and the kind, then the command's operands.
    size_t size = 1 + InfoOf(*opcode).FixedLength();
    if (!fits(size)) return {0, kGtValuesNotEnough};
    table.Put(Op(*opcode));
    table.Put(rest.subspan(2, size - 2));
    return {size, 0};
  }
  if (length == kWideValueMarker) {  // two wide values alone: a 32-bit write
    if (!fits(9)) return {0, kGtValuesNotEnough};
    table.Put(Op(Opcode::Write32BitRegEx));
    table.Put(rest.subspan(1, 8));
    return {9, 0, true};
  }
  if (length < 4) return {0, kGtCmdIllegal};
  if (!fits(2)) return {0, kGtValuesNotEnough};

  uint8_t mode = rest[1];
  uint8_t count = static_cast<uint8_t>(length - 3);  // data values of a multi-value entry
  if (mode == kNonAutoIncBit) {
    if (!fits(5)) return {0, kGtValuesNotEnough};
    table.Put(Op(Opcode::WriteRegBit));
    table.Put(rest.subspan(2, 3));
    return {5, 0};
  }
  if (mode == kNonAutoIncBit32) {  // length, mode, marker, address, and-mask, or-mask
    if (!fits(15)) return {0, kGtValuesNotEnough};
    table.Put(Op(Opcode::Write32BitRegBitEx));
    table.Put(rest.subspan(3, 12));
    return {15, 0, true};
  }
  if (mode == kNonAutoInc32 || mode == kAutoInc32) {  // length, mode, marker, 4-byte values
    size_t size = 3 + 4 * (size_t{length} - 2);
    if (!fits(size)) return {0, kGtValuesNotEnough};
    if (length == 4) {
      table.Put(Op(Opcode::Write32BitRegEx));
      table.Put(rest.subspan(3, 8));
    } else {
      table.Put(Op(Opcode::Write32BitRegsEx));
      table.Put(rest.subspan(3, 4));
      table.Put({0, count, static_cast<uint8_t>(mode == kAutoInc32)});
      table.Put(rest.subspan(7, size - 7));
    }
    return {size, 0, true};
  }
  if (!fits(length)) return {0, kGtValuesNotEnough};
  if (length == 4) {
    table.Put(Op(Opcode::WriteReg));
    table.Put(rest.subspan(2, 2));
  } else {  // the mode byte is the increment flag
    table.Put({Op(Opcode::WriteRegs), rest[2], 0, count, mode});
    table.Put(rest.subspan(3, length - 3));
  }
  return {length, 0};
}

}  // namespace

int32_t EmitCmdTable(std::span<const uint8_t> stream, std::span<const size_t> loneWideMarkers,
                     std::span<uint8_t> out, size_t& outLength) {
  outLength = 0;
  TableWriter table(out);
  for (size_t pos = 0; pos < stream.size();) {
    EntryResult entry = EmitEntry(stream.subspan(pos), table);
    if (entry.code != 0) return entry.code;
    // A value above 0xFFFF in an entry of bytes would be read as its marker and four more
    // values: the entry would write other registers and the next entries would shift.
    auto wide = std::lower_bound(loneWideMarkers.begin(), loneWideMarkers.end(), pos);
    if (!entry.holdsWideValues && wide != loneWideMarkers.end() && *wide < pos + entry.consumed)
      return kGtRegisterNotOneByte;
    pos += entry.consumed;
  }
  outLength = table.Length();
  return table.Length() > out.size() ? kGtOutOfBuffer : 0;
}

}  // namespace vorlik::script
