/*
 * Converts a simulated device state to and from the line-based text described in the header.
 * EncodeState compares each part of the state with the chip's reset state and writes one line per
 * differing value. DecodeState starts from a copy of that reset state and applies each line in
 * turn. Because both sides compare against the same reset state, a file is only read for the chip
 * its header names. Any line that fails to parse, names something this chip lacks, or exceeds its
 * field's range rejects the whole file.
 */
#include "state_codec.h"

#include <algorithm>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <span>
#include <vector>

namespace vorlik::commlib::sim {

namespace {

constexpr std::string_view kMagic = "vorlik-sim-state";
// Encoding always writes this version; decoding accepts any version from kOldestReadableVersion up
// to it.
constexpr int kFormatVersion = 3;
constexpr int kOldestReadableVersion = 2;

// Appends one printf-formatted line; every line of the file is short.
[[gnu::format(printf, 2, 3)]] void AppendLine(std::string& text, const char* format, ...) {
  char line[64];
  va_list arguments;
  va_start(arguments, format);
  const int length = std::vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  // vsnprintf returns the length it wanted, not what fit. A 70-character line reports 70, but only
  // 63 characters were stored, so the count is clamped to the buffer less its terminator. A
  // negative error result is clamped to zero.
  text.append(line, static_cast<size_t>(std::clamp(length, 0, int{sizeof line} - 1)));
  text += '\n';
}

std::string Header(const ChipModel& model, int version = kFormatVersion) {
  return std::string(kMagic) + ' ' + std::to_string(version) + " chip " +
         std::to_string(model.icType);
}

bool IsHeader(std::string_view line, const ChipModel& model) {
  for (int version = kOldestReadableVersion; version <= kFormatVersion; ++version)
    if (line == Header(model, version)) return true;
  return false;
}

// Calls `visit` with every position where `now` differs from `was`. A state is stored after
// every change, and nearly all of it is as at reset: blocks that match are passed over whole.
template <typename Visit>
void ForEachDifference(std::span<const uint8_t> now, std::span<const uint8_t> was, Visit&& visit) {
  // was must be at least as long as now. With 0x1000 registers and one changed at 0x234, blocks 0
  // and 1 pass in one memcmp each, and only block 2 (0x200 to 0x2FF) is scanned byte by byte.
  constexpr size_t kBlock = 256;
  for (size_t start = 0; start < now.size(); start += kBlock) {
    const size_t length = std::min(kBlock, now.size() - start);
    if (std::memcmp(now.data() + start, was.data() + start, length) == 0) continue;
    for (size_t at = start; at < start + length; ++at)
      if (now[at] != was[at]) visit(at);
  }
}

// Runs of spaces separate words and outer spaces are dropped, so "r  1234 5A " gives three words
// and an empty line gives none.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  for (size_t start = line.find_first_not_of(' '); start != std::string_view::npos;
       start = line.find_first_not_of(' ', start)) {
    const size_t end = std::min(line.find(' ', start), line.size());
    words.push_back(line.substr(start, end - start));
    start = end;
  }
  return words;
}

std::optional<uint32_t> Hex(std::string_view text, uint32_t maximum) {
  uint32_t value = 0;
  // The text is read as base 16 with no "0x" prefix. It must be consumed whole and stay within
  // maximum, so "1G" is rejected, as is "100" against 0xFF.
  const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (text.empty() || status != std::errc() || end != text.data() + text.size() || value > maximum)
    return std::nullopt;
  return value;
}

// Ports are named by their index register, which no two ports share.
std::optional<size_t> FindPort(const ChipModel& model, uint32_t indexAddress) {
  for (size_t p = 0; p < model.ports.size(); ++p)
    if (model.ports[p].indexAddress == indexAddress) return p;
  return std::nullopt;
}

bool HasMailbox(const ChipModel& model) {
  return std::ranges::any_of(model.ports,
                             [](const PortModel& port) { return port.kind == PortKind::Mailbox; });
}

// Applies one value line to `state`; false when the line is not one this chip can hold.
bool ApplyLine(const std::vector<std::string_view>& words, const ChipModel& model,
               SimState& state) {
  if (words.empty()) return false;
  const std::string_view tag = words[0];
  std::vector<uint32_t> numbers;
  // Expects exactly one hex word per maximum after the tag, appending each to numbers. "p 0040
  // 0012 AB" has four words and three numbers; a fifth word rejects the line.
  const auto parse = [&](std::initializer_list<uint32_t> maxima) {
    if (words.size() != maxima.size() + 1) return false;
    size_t i = 1;
    for (uint32_t maximum : maxima) {
      const std::optional<uint32_t> number = Hex(words[i++], maximum);
      if (!number) return false;
      numbers.push_back(*number);
    }
    return true;
  };
  if (tag == "r") {
    if (!parse({0xFFFF, 0xFF})) return false;
    state.registers[numbers[0]] = static_cast<uint8_t>(numbers[1]);
  } else if (tag == "p") {
    if (!parse({0xFFFF, 0xFFFFFF, 0xFF})) return false;
    const auto port = FindPort(model, numbers[0]);
    // The byte index must fall inside that port's array as the model sizes it.
    if (!port || numbers[1] >= model.ports[*port].Size()) return false;
    state.ports[*port][numbers[1]] = static_cast<uint8_t>(numbers[2]);
  } else if (tag == "c") {
    if (!parse({0xFFFF, 0xFFFF})) return false;
    const auto port = FindPort(model, numbers[0]);
    if (!port) return false;
    state.cursors[*port] = static_cast<uint16_t>(numbers[1]);
  } else if (tag == "m") {
    // Mailbox lines are refused for a chip whose model has no mailbox port, so such a file reads
    // as unusable for that chip.
    if (!HasMailbox(model) || !parse({0xFF, 0xF, 1, 1})) return false;
    state.mailbox = {static_cast<uint8_t>(numbers[0]), static_cast<uint8_t>(numbers[1]),
                     numbers[2] != 0, numbers[3] != 0};
  } else if (tag == "d") {
    if (!model.ddrWindow || !parse({static_cast<uint32_t>(DdrWindow::Open)})) return false;
    state.ddrWindow = static_cast<DdrWindow>(numbers[0]);
  } else if (tag == "w") {
    if (!model.hasRegister32Map || !parse({0xFFFFFFFF, 0xFFFFFFFF})) return false;
    state.registers32[numbers[0]] = numbers[1];
  } else if (tag == "e") {
    // Limiting the address to kEepromSize - 1 keeps the index inside state.eeprom.
    if (!parse({kEepromSize - 1, 0xFF})) return false;
    state.eeprom[numbers[0]] = static_cast<uint8_t>(numbers[1]);
  } else if (tag == "a") {
    if (!parse({kEepromSize - 1})) return false;
    state.eepromPointer = static_cast<uint8_t>(numbers[0]);
  } else {
    return false;
  }
  return true;
}

}  // namespace

std::string EncodeState(const ChipModel& model, const SimState& reset, const SimState& state) {
  std::string text = Header(model) + '\n';
  ForEachDifference(state.registers, reset.registers, [&](size_t address) {
    AppendLine(text, "r %04zX %02X", address, state.registers[address]);
  });
  // Ports are written under their index register, not their position, and decoding looks them up
  // the same way through FindPort.
  for (size_t p = 0; p < model.ports.size(); ++p)
    ForEachDifference(state.ports[p], reset.ports[p], [&](size_t index) {
      AppendLine(text, "p %04X %04zX %02X", model.ports[p].indexAddress, index,
                 state.ports[p][index]);
    });
  for (size_t p = 0; p < model.ports.size(); ++p)
    if (state.cursors[p] != reset.cursors[p])
      AppendLine(text, "c %04X %04X", model.ports[p].indexAddress, state.cursors[p]);
  if (const MailboxReceiver& m = state.mailbox; m != reset.mailbox)
    AppendLine(text, "m %02X %X %d %d", m.offset, m.lowNibble, m.lowReceived, m.dataWritten);
  if (state.ddrWindow != reset.ddrWindow)
    AppendLine(text, "d %d", static_cast<int>(state.ddrWindow));
  // Unlike the other parts, every 32-bit register is written, whether or not it differs from
  // reset.
  for (const auto& [address, value] : state.registers32)
    AppendLine(text, "w %08X %08X", address, value);
  for (size_t address = 0; address < kEepromSize; ++address)
    if (state.eeprom[address] != reset.eeprom[address])
      AppendLine(text, "e %02zX %02X", address, state.eeprom[address]);
  if (state.eepromPointer != reset.eepromPointer) AppendLine(text, "a %02X", state.eepromPointer);
  return text;
}

std::optional<SimState> DecodeState(std::string_view text, const ChipModel& model,
                                    const SimState& reset) {
  SimState state = reset;
  bool headerSeen = false;
  // A trailing newline ends the loop without producing an empty line. An empty line in the middle
  // gives no words and rejects the file.
  for (size_t start = 0; start < text.size();) {
    const size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    // Only the first line is taken as a header; a header appearing later fails as an unknown tag.
    if (!headerSeen) {
      if (!IsHeader(line, model)) return std::nullopt;
      headerSeen = true;
    } else if (!ApplyLine(Words(line), model, state)) {
      return std::nullopt;
    }
  }
  // Empty text has no header and so reads as unusable, not as the reset state.
  if (!headerSeen) return std::nullopt;
  return state;
}

}  // namespace vorlik::commlib::sim
