/*
 * Walks an encoded command table and, for each register write, appends a delay line and a
 * commented read line giving the register's expected contents as a bit pattern. Expected tracks
 * which bits are known to be 1 or 0. ReadBackWriter formats and collects the lines, AddReadBacks
 * maps each write opcode's values to expectations, and ReadBackLines feeds it the commands one by
 * one.
 */
#include "plugins/scriptor/core/src/read_backs.h"

#include "common/script/cmd_table.h"
#include "platform/core/text_format.h"

namespace vorlik::scriptor {

namespace {

using script::Opcode;

// What a register holds after a write: bits known to be 1, bits known to be 0, the rest `X`.
struct Expected {
  uint32_t ones;
  uint32_t zeros;

  // Every bit is known: the written value's ones, and zeros everywhere else.
  static Expected Value(uint32_t value) { return {value, ~value}; }
  // new = (old & keep) | set
  static Expected Bits(uint32_t keep, uint32_t set) { return {set, ~keep & ~set}; }
  bool Known(int bits) const {
    // The 32 case is handled apart because 1u << 32 is undefined. A bit write with keep 0xFF and
    // set 0 knows no bit, so it gets no line.
    uint32_t all = bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
    return ((ones | zeros) & all) != 0;
  }
  // Most significant bit first; 32 bits in four groups of eight.
  std::string Pattern(int bits) const {
    std::string pattern;
    for (int bit = bits - 1; bit >= 0; --bit) {
      pattern += (ones >> bit & 1) ? '1' : (zeros >> bit & 1) ? '0' : 'X';
      // Marks byte boundaries in 32-bit patterns only, for example
      // "XXXXXXXX_XXXXXXXX_XXXXXXXX_XXXXXXXX".
      if (bits == 32 && bit % 8 == 0 && bit > 0) pattern += '_';
    }
    return pattern;
  }
};

class ReadBackWriter {
 public:
  explicit ReadBackWriter(int32_t delayTime) : delayTime_(delayTime) {}

  void Byte(uint32_t address, Expected expected, const std::string& note) {
    // Only the low byte of the address is printed.
    if (!expected.Known(8)) return;
    lines_ += Delay() + platform::Format("%s(0x%02X, 8'b%s) // reg 0x%02X=%s\r\n", "//READ",
                                         address & 0xFF, expected.Pattern(8).c_str(),
                                         address & 0xFF, note.c_str());
  }
  void Word(uint32_t address, Expected expected, const std::string& note) {
    if (!expected.Known(32)) return;
    lines_ +=
        Delay() + platform::Format("%s(1, 0x%08X) 32'b%s // reg 0x%08X=%s\r\n", "//NAREAD32",
                                   address, expected.Pattern(32).c_str(), address, note.c_str());
  }
  // Callable only on an rvalue and moves the text out, so it is meant to be called once at the
  // end.
  std::string Lines() && { return std::move(lines_); }

 private:
  std::string Delay() const { return platform::Format("%s(%d)\r\n", "//DELAY", delayTime_); }

  int32_t delayTime_;
  std::string lines_;
};

std::string ByteNote(uint32_t value) {
  return platform::Format("0x%02X", value);
}
std::string WordNote(uint32_t value) {
  return platform::Format("0x%08X", value);
}
std::string BitsNote(const char* format, uint32_t keep, uint32_t set) {
  return platform::Format(format, keep, set);
}

void AddReadBacks(const script::Command& c, ReadBackWriter& out) {
  const auto& v = c.values;  // in the order of the command's fields
  switch (c.Code()) {
    case Opcode::WriteReg:
      out.Byte(v[0], Expected::Value(v[1]), ByteNote(v[1]));
      break;
    case Opcode::WriteRegs: {
      // address, length, increment flag, data
      std::span<const uint8_t> data = c.data;
      if (data.empty()) break;
      // With the increment flag 0, every byte goes to the same register, so only the last value is
      // checked.
      if (v[2] == 0) {
        out.Byte(v[0], Expected::Value(data.back()), ByteNote(data.back()));
        break;
      }
      for (size_t i = 0; i < data.size(); ++i)
        out.Byte(v[0] + static_cast<uint32_t>(i), Expected::Value(data[i]), ByteNote(data[i]));
      break;
    }
    case Opcode::WriteRegBit:
      out.Byte(v[0], Expected::Bits(v[1], v[2]), BitsNote("(reg&0x%02X)|0x%02X", v[1], v[2]));
      break;
    case Opcode::Write32BitRegEx:
      out.Word(v[0], Expected::Value(v[1]), WordNote(v[1]));
      break;
    case Opcode::Write32BitRegsEx: {
      // address, count, increment flag, values; registers sit 4 apart
      uint32_t address = v[0], count = v[1];
      if (count == 0) break;
      if (v[2] == 0) {
        // Without address stepping, only the value at index count-1 is checked.
        out.Word(address, Expected::Value(c.Item(count - 1)), WordNote(c.Item(count - 1)));
        break;
      }
      for (uint32_t i = 0; i < count; ++i)
        out.Word(address + 4 * i, Expected::Value(c.Item(i)), WordNote(c.Item(i)));
      break;
    }
    case Opcode::Write32BitRegBitEx:
      out.Word(v[0], Expected::Bits(v[1], v[2]), BitsNote("(reg&0x%08X)|0x%08X", v[1], v[2]));
      break;
    default:
      break;
  }
}

}  // namespace

std::string ReadBackLines(std::span<const uint8_t> table, int32_t delayTime) {
  ReadBackWriter out(delayTime);
  for (size_t at = 0; at < table.size();) {
    auto command = script::ParseCommand(table.subspan(at));
    // Stops at the first command that does not parse; the rest of the table gets no read lines.
    if (!command) break;
    AddReadBacks(*command, out);
    at += command->length;
  }
  return std::move(out).Lines();
}

}  // namespace vorlik::scriptor
