#include "read_backs.h"

#include <cstdio>

#include "cmd_table.h"

namespace vorlik::scriptor {

namespace {

using script::Opcode;

// What a register holds after a write: bits known to be 1, bits known to be 0, the rest `X`.
struct Expected {
  uint32_t ones;
  uint32_t zeros;

  static Expected Value(uint32_t value) { return {value, ~value}; }
  // new = (old & keep) | set
  static Expected Bits(uint32_t keep, uint32_t set) { return {set, ~keep & ~set}; }
  bool Known(int bits) const {
    uint32_t all = bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
    return ((ones | zeros) & all) != 0;
  }
  // Most significant bit first; 32 bits in four groups of eight.
  std::string Pattern(int bits) const {
    std::string pattern;
    for (int bit = bits - 1; bit >= 0; --bit) {
      pattern += (ones >> bit & 1) ? '1' : (zeros >> bit & 1) ? '0' : 'X';
      if (bits == 32 && bit % 8 == 0 && bit > 0) pattern += '_';
    }
    return pattern;
  }
};

std::string Format(const char* format, auto... values) {
  char text[160];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

class ReadBackWriter {
 public:
  explicit ReadBackWriter(int32_t delayTime) : delayTime_(delayTime) {}

  void Byte(uint32_t address, Expected expected, const std::string& note) {
    if (!expected.Known(8)) return;
    lines_ += Delay() + Format("%s(0x%02X, 8'b%s) // reg 0x%02X=%s\r\n", "//READ", address & 0xFF,
                               expected.Pattern(8).c_str(), address & 0xFF, note.c_str());
  }
  void Word(uint32_t address, Expected expected, const std::string& note) {
    if (!expected.Known(32)) return;
    lines_ += Delay() + Format("%s(1, 0x%08X) 32'b%s // reg 0x%08X=%s\r\n", "//NAREAD32",
                               address, expected.Pattern(32).c_str(), address, note.c_str());
  }
  std::string Lines() && { return std::move(lines_); }

 private:
  std::string Delay() const { return Format("%s(%d)\r\n", "//DELAY", delayTime_); }

  int32_t delayTime_;
  std::string lines_;
};

uint32_t Word32(std::span<const uint8_t> bytes) {
  return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
}

std::string ByteNote(uint32_t value) { return Format("0x%02X", value); }
std::string WordNote(uint32_t value) { return Format("0x%08X", value); }
std::string BitsNote(const char* format, uint32_t keep, uint32_t set) {
  return Format(format, keep, set);
}

void AddReadBacks(std::span<const uint8_t> c, ReadBackWriter& out) {
  switch (static_cast<Opcode>(c[0])) {
    case Opcode::WriteReg:
      out.Byte(c[1], Expected::Value(c[2]), ByteNote(c[2]));
      break;
    case Opcode::WriteRegs: {
      // address, length (2), increment flag, data
      std::span<const uint8_t> data = c.subspan(5);
      if (data.empty()) break;
      if (c[4] == 0) {
        out.Byte(c[1], Expected::Value(data.back()), ByteNote(data.back()));
        break;
      }
      for (size_t i = 0; i < data.size(); ++i)
        out.Byte(c[1] + static_cast<uint32_t>(i), Expected::Value(data[i]), ByteNote(data[i]));
      break;
    }
    case Opcode::WriteRegBit:
      out.Byte(c[1], Expected::Bits(c[2], c[3]), BitsNote("(reg&0x%02X)|0x%02X", c[2], c[3]));
      break;
    case Opcode::Write32BitRegEx: {
      uint32_t value = Word32(c.subspan(5));
      out.Word(Word32(c.subspan(1)), Expected::Value(value), WordNote(value));
      break;
    }
    case Opcode::Write32BitRegsEx: {
      // address (4), count (2), increment flag, values of 4 bytes; registers sit 4 apart
      uint32_t address = Word32(c.subspan(1));
      size_t count = (c.size() - 8) / 4;
      if (count == 0) break;
      auto value = [&](size_t i) { return Word32(c.subspan(8 + 4 * i)); };
      if (c[7] == 0) {
        out.Word(address, Expected::Value(value(count - 1)), WordNote(value(count - 1)));
        break;
      }
      for (size_t i = 0; i < count; ++i)
        out.Word(address + 4 * static_cast<uint32_t>(i), Expected::Value(value(i)),
                 WordNote(value(i)));
      break;
    }
    case Opcode::Write32BitRegBitEx: {
      uint32_t keep = Word32(c.subspan(5)), set = Word32(c.subspan(9));
      out.Word(Word32(c.subspan(1)), Expected::Bits(keep, set),
               BitsNote("(reg&0x%08X)|0x%08X", keep, set));
      break;
    }
    default:
      break;
  }
}

}  // namespace

std::string ReadBackLines(std::span<const uint8_t> table, int32_t delayTime) {
  ReadBackWriter out(delayTime);
  for (size_t at = 0; at < table.size();) {
    auto length = script::CommandLength(table.subspan(at));
    if (!length) break;
    AddReadBacks(table.subspan(at, *length), out);
    at += *length;
  }
  return std::move(out).Lines();
}

}  // namespace vorlik::scriptor
