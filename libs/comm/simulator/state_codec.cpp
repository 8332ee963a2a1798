/*
 * Turns a simulated chip's state into the lines of the state file and reads them back. Writing
 * either compares a state with the reset state (StateLines) or emits one line per changed place an
 * operation recorded (AppendChangeLines); either way values are taken from the state at the time
 * of writing, not from the change. Reading splits each whole line into words and takes the first
 * line as the header. It follows chip lines to know whose lines come next, applies those of the
 * model's chip through ApplyLine and only checks the shape of the others. StateReadPosition
 * carries this between calls, so appended text can be read on from where reading stopped.
 */
#include "libs/comm/simulator/state_codec.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <iterator>
#include <map>
#include <vector>

namespace vorlik::commlib::sim {

namespace {

constexpr std::string_view kMagic = "vorlik-sim-state";
// A header with a larger number reads as kNewer; one equal to it must have no words after the
// number.
constexpr int kFormatVersion = 4;
// Versions 2 and 3 name their one chip in the header.
constexpr int kOldestReadableVersion = 2;
// The most words any line holds: an m line is its tag and four values. Words has one slot more, so
// a line with one extra word still splits and is then judged by its count.
constexpr size_t kMaxWords = 5;

// Hexadecimal, upper case, at least `digits` digits: a journal line is written per change, so
// this is done by hand rather than through printf.
void AppendHex(std::string& out, uint32_t value, int digits) {
  char text[8];
  int length = 0;
  // do-while, so a value of 0 still yields one digit. Digits come low first and are written back
  // reversed: 0x5A with 4 digits stores 'A','5', pads two '0', and appends "005A".
  do {
    text[length++] = "0123456789ABCDEF"[value & 0xF];
    value >>= 4;
  } while (value != 0);
  // A value with more digits than asked for is written whole, never cut.
  for (int i = length; i < digits; ++i) out += '0';
  while (length > 0) out += text[--length];
}

// One line: its tag, then each value with its width.
void AppendLine(std::string& out, char tag,
                std::initializer_list<std::pair<uint32_t, int>> values) {
  out += tag;
  for (const auto& [value, digits] : values) {
    out += ' ';
    AppendHex(out, value, digits);
  }
  out += '\n';
}

using Words = std::array<std::string_view, kMaxWords + 1>;

// The blank-separated words of a line; 0 when there are more than a line of any tag has.
size_t SplitWords(std::string_view line, Words& words) {
  size_t count = 0;
  // Runs of blanks separate like one blank, and leading or trailing blanks give no empty word, so
  // a blank line gives 0.
  for (size_t start = line.find_first_not_of(' '); start != std::string_view::npos;
       start = line.find_first_not_of(' ', start)) {
    // Past six words the line gets 0, which ReadStateLines refuses and OtherChipsLines skips.
    if (count == words.size()) return 0;
    // For the last word find gives npos; min makes that the line's end.
    const size_t end = std::min(line.find(' ', start), line.size());
    words[count++] = line.substr(start, end - start);
    start = end;
  }
  return count;
}

// A whole word of hexadecimal digits no larger than maximum: lower-case letters pass, while a
// sign, a 0x prefix, trailing characters or a value that overflows 32 bits give nullopt.
std::optional<uint32_t> Hex(std::string_view text, uint32_t maximum) {
  uint32_t value = 0;
  const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (text.empty() || status != std::errc() || end != text.data() + text.size() || value > maximum)
    return std::nullopt;
  return value;
}

// A non-negative decimal int filling the whole word; "-1" parses but is refused.
std::optional<int> Decimal(std::string_view text) {
  int value = 0;
  const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || status != std::errc() || end != text.data() + text.size() || value < 0)
    return std::nullopt;
  return value;
}

// The word counts of each line kind, used where no chip model is at hand: to check other chips'
// lines and to tell which of their words name the place.
struct TagShape {
  std::string_view tag;
  int values;       // words after the tag
  int placeValues;  // of them, those that name the place (the rest is its value)
};
// For example p takes three values, the port's index register and the cell index naming the place
// and the byte its value; m, d and a name no words, so each chip has one such place.
constexpr TagShape kTags[] = {{"r", 2, 1}, {"p", 3, 2}, {"c", 2, 1}, {"m", 4, 0}, {"d", 1, 0},
                              {"w", 2, 1}, {"e", 2, 1}, {"a", 1, 0}, {"z", 0, 0}};

const TagShape* ShapeOf(std::string_view tag) {
  for (const TagShape& shape : kTags)
    if (tag == shape.tag) return &shape;
  return nullptr;
}

// Ports are named by their index register, which no two ports share.
std::optional<size_t> FindPort(const ChipModel& model, uint32_t indexAddress) {
  // The first port with that index register, else nullopt.
  for (size_t p = 0; p < model.ports.size(); ++p)
    if (model.ports[p].indexAddress == indexAddress) return p;
  return std::nullopt;
}

bool HasMailbox(const ChipModel& model) {
  return std::ranges::any_of(model.ports,
                             [](const PortModel& port) { return port.kind == PortKind::Mailbox; });
}

// Applies one value line to `state`; false when the line is not one this chip can hold.
bool ApplyLine(const Words& words, size_t count, const ChipModel& model, const SimState& reset,
               SimState& state) {
  const std::string_view tag = words[0];
  std::array<uint32_t, kMaxWords> numbers{};
  // Requires exactly one word per maximum after the tag and fills numbers in order: with maxima
  // {0xFFFF, 0xFF}, "r 1234 5A" gives 0x1234 and 0x5A, while "r 1234 15A" fails because 0x15A
  // exceeds 0xFF.
  const auto parse = [&](std::initializer_list<uint32_t> maxima) {
    if (count != maxima.size() + 1) return false;
    size_t i = 0;
    for (uint32_t maximum : maxima) {
      const std::optional<uint32_t> number = Hex(words[i + 1], maximum);
      if (!number) return false;
      numbers[i++] = *number;
    }
    return true;
  };
  if (tag == "r") {
    if (!parse({0xFFFF, 0xFF})) return false;
    state.registers[numbers[0]] = static_cast<uint8_t>(numbers[1]);
  } else if (tag == "p") {
    if (!parse({0xFFFF, 0xFFFFFF, 0xFF})) return false;
    const auto port = FindPort(model, numbers[0]);
    // The index register must name one of this model's ports and the cell index must be below that
    // port's size.
    if (!port || numbers[1] >= model.ports[*port].Size()) return false;
    state.ports[*port][numbers[1]] = static_cast<uint8_t>(numbers[2]);
  } else if (tag == "c") {
    if (!parse({0xFFFF, 0xFFFF})) return false;
    const auto port = FindPort(model, numbers[0]);
    if (!port) return false;
    state.cursors[*port] = static_cast<uint16_t>(numbers[1]);
  } else if (tag == "m") {
    // Only a model with a mailbox port takes m lines; the nibble is at most 0xF and both flags are
    // 0 or 1.
    if (!HasMailbox(model) || !parse({0xFF, 0xF, 1, 1})) return false;
    state.mailbox = {static_cast<uint8_t>(numbers[0]), static_cast<uint8_t>(numbers[1]),
                     numbers[2] != 0, numbers[3] != 0};
  } else if (tag == "d") {
    // The maximum is Open's number, 2, so only the three enumerators reach the cast below; a model
    // without a DDR window refuses the line.
    if (!model.ddrWindow || !parse({static_cast<uint32_t>(DdrWindow::Open)})) return false;
    state.ddrWindow = static_cast<DdrWindow>(numbers[0]);
  } else if (tag == "w") {
    // Any 32-bit address is accepted, and the value is kept in the map even when it equals the
    // reset value.
    if (!model.hasRegister32Map || !parse({0xFFFFFFFF, 0xFFFFFFFF})) return false;
    state.registers32[numbers[0]] = numbers[1];
  } else if (tag == "e") {
    // kEepromSize - 1 keeps the byte index inside the array.
    if (!parse({kEepromSize - 1, 0xFF})) return false;
    state.eeprom[numbers[0]] = static_cast<uint8_t>(numbers[1]);
  } else if (tag == "a") {
    if (!parse({kEepromSize - 1})) return false;
    state.eepromPointer = static_cast<uint8_t>(numbers[0]);
  } else if (tag == "z") {
    if (count != 1) return false;
    // The chip's earlier lines stop counting except for the EEPROM and its pointer, which
    // SoftResetOf keeps.
    state = SoftResetOf(state, reset);
  } else {
    // An unknown tag is damage for this chip.
    return false;
  }
  return true;
}

// A line of another chip: a tag and hexadecimal values, as many as the tag has.
bool WellFormed(const Words& words, size_t count) {
  // A blank or over-long line (count 0) has no shape.
  const TagShape* shape = count == 0 ? nullptr : ShapeOf(words[0]);
  if (!shape || shape->values + 1 != static_cast<int>(count)) return false;
  // Values are checked only as 32-bit hex, not against the maxima ApplyLine uses for its chip.
  for (size_t i = 1; i < count; ++i)
    if (!Hex(words[i], 0xFFFFFFFF)) return false;
  return true;
}

// kNone: not a header; kCurrent: this version's; kOld: versions 2 and 3, which name their chip;
// kNewer: a later version's.
enum class HeaderKind { kNone, kCurrent, kOld, kNewer };

// The header: "vorlik-sim-state 4", or "vorlik-sim-state V chip N" of versions 2 and 3.
HeaderKind ReadHeader(const Words& words, size_t count, int& chip) {
  if (count < 2 || words[0] != kMagic) return HeaderKind::kNone;
  const std::optional<int> version = Decimal(words[1]);
  // A version word that is not a number, or is below 2, makes the line no header.
  if (!version || *version < kOldestReadableVersion) return HeaderKind::kNone;
  // A later version is recognized whatever words follow its number.
  if (*version > kFormatVersion) return HeaderKind::kNewer;
  // This version's header is exactly two words; its chip comes on a chip line.
  if (*version == kFormatVersion) return count == 2 ? HeaderKind::kCurrent : HeaderKind::kNone;
  std::optional<int> named;
  // For example "vorlik-sim-state 3 chip 65": four words, version 3, and chip is set to 65.
  if (count != 4 || words[2] != "chip" || !(named = Decimal(words[3]))) return HeaderKind::kNone;
  chip = *named;
  return HeaderKind::kOld;
}

// Calls `visit` with every position where `now` differs from `was`. Nearly all of a state is as
// at reset: blocks that match are passed over whole.
template <typename Visit>
void ForEachDifference(std::span<const uint8_t> now, std::span<const uint8_t> was, Visit&& visit) {
  // was must be at least as long as now.
  constexpr size_t kBlock = 256;
  // For the 0x10000 registers this is 256 blocks of 256 bytes; only blocks where memcmp finds a
  // difference are scanned byte by byte, in ascending order.
  for (size_t start = 0; start < now.size(); start += kBlock) {
    // The last block is shorter when the size is not a multiple of kBlock.
    const size_t length = std::min(kBlock, now.size() - start);
    if (std::memcmp(now.data() + start, was.data() + start, length) == 0) continue;
    for (size_t at = start; at < start + length; ++at)
      if (now[at] != was[at]) visit(at);
  }
}

// The map's entry first, then the model's reset value for the address, else 0.
uint32_t Value32(const ChipModel& model, const SimState& state, uint32_t address) {
  if (const auto it = state.registers32.find(address); it != state.registers32.end())
    return it->second;
  for (const Register32Model& reg : model.registers32)
    if (reg.address == address) return reg.resetValue;
  return 0;
}

// The line of one changed place, with its value in `state`.
void AppendChange(std::string& out, const ChipModel& model, const SimState& state,
                  const StateChange& change) {
  using Kind = StateChange::Kind;
  const MailboxReceiver& m = state.mailbox;
  // Each line takes its value from state as it is now, so a place changed twice in one operation
  // needs one line only.
  switch (change.kind) {
    case Kind::Register:
      AppendLine(out, 'r', {{change.at, 4}, {state.registers[change.at], 2}});
      break;
    case Kind::Cell:
      // A port is named by its index register, as FindPort looks it up on reading, not by its
      // position in the model.
      AppendLine(out, 'p',
                 {{model.ports[change.port].indexAddress, 4},
                  {change.at, 4},
                  {state.ports[change.port][change.at], 2}});
      break;
    case Kind::Cursor:
      AppendLine(out, 'c',
                 {{model.ports[change.port].indexAddress, 4}, {state.cursors[change.port], 4}});
      break;
    case Kind::Mailbox:
      // The two flags are written as the digits 0 and 1.
      AppendLine(out, 'm',
                 {{m.offset, 2}, {m.lowNibble, 1}, {m.lowReceived, 1}, {m.dataWritten, 1}});
      break;
    case Kind::DdrWindow:
      AppendLine(out, 'd', {{static_cast<uint32_t>(state.ddrWindow), 1}});
      break;
    case Kind::Word32:
      // A register absent from the map is written with its reset value through Value32.
      AppendLine(out, 'w', {{change.at, 8}, {Value32(model, state, change.at), 8}});
      break;
    case Kind::Eeprom:
      AppendLine(out, 'e', {{change.at, 2}, {state.eeprom[change.at], 2}});
      break;
    case Kind::EepromPointer:
      AppendLine(out, 'a', {{state.eepromPointer, 2}});
      break;
    case Kind::SoftReset:
      out += "z\n";
      break;
  }
}

// The kinds SoftResetOf copies from the state before the reset.
bool KeptOverSoftReset(const StateChange& change) {
  return change.kind == StateChange::Kind::Eeprom ||
         change.kind == StateChange::Kind::EepromPointer;
}

}  // namespace

// For example "vorlik-sim-state 4" and a new line.
std::string StateHeader() {
  return std::string(kMagic) + ' ' + std::to_string(kFormatVersion) + '\n';
}

std::string ChipLine(int icType) {
  return "chip " + std::to_string(icType) + '\n';
}

std::string StateLines(const ChipModel& model, const SimState& reset, const SimState& state) {
  std::string text;
  // Lines come in a fixed order: registers, port cells, cursors, mailbox, DDR window, 32-bit
  // registers, EEPROM bytes, EEPROM pointer; addresses ascend within each.
  ForEachDifference(state.registers, reset.registers, [&](size_t address) {
    AppendChange(text, model, state,
                 {StateChange::Kind::Register, 0, static_cast<uint32_t>(address)});
  });
  for (size_t p = 0; p < model.ports.size(); ++p)
    ForEachDifference(state.ports[p], reset.ports[p], [&](size_t index) {
      AppendChange(
          text, model, state,
          {StateChange::Kind::Cell, static_cast<uint32_t>(p), static_cast<uint32_t>(index)});
    });
  for (size_t p = 0; p < model.ports.size(); ++p)
    if (state.cursors[p] != reset.cursors[p])
      AppendChange(text, model, state, {StateChange::Kind::Cursor, static_cast<uint32_t>(p)});
  if (state.mailbox != reset.mailbox)
    AppendChange(text, model, state, {StateChange::Kind::Mailbox});
  if (state.ddrWindow != reset.ddrWindow)
    AppendChange(text, model, state, {StateChange::Kind::DdrWindow});
  // Every map entry is written as it stands, without comparing it with reset or the model.
  for (const auto& [address, value] : state.registers32)
    AppendLine(text, 'w', {{address, 8}, {value, 8}});
  for (uint32_t address = 0; address < kEepromSize; ++address)
    if (state.eeprom[address] != reset.eeprom[address])
      AppendChange(text, model, state, {StateChange::Kind::Eeprom, 0, address});
  if (state.eepromPointer != reset.eepromPointer)
    AppendChange(text, model, state, {StateChange::Kind::EepromPointer});
  return text;
}

void AppendChangeLines(std::string& out, const ChipModel& model, const SimState& state,
                       std::span<const StateChange> changes) {
  // Most operations change one place: its line, without sorting a copy of one.
  if (changes.size() == 1 && changes.front().kind != StateChange::Kind::SoftReset) {
    AppendChange(out, model, state, changes.front());
    return;
  }
  // A soft reset makes what came before it void, except for the EEPROM.
  const auto reset = std::find_if(changes.rbegin(), changes.rend(), [](const StateChange& c) {
    return c.kind == StateChange::Kind::SoftReset;
  });
  // A single soft reset skips the shortcut above and comes here, leaving both parts empty and
  // writing z alone.
  std::vector<StateChange> before, after;
  if (reset != changes.rend()) {
    // base() points one past the reset; stepping back gives a forward iterator at it.
    const auto at = reset.base() - 1;
    // Before it only EEPROM and pointer changes are kept, so earlier soft resets and other places
    // drop out. For example [Register 5, Eeprom 3, SoftReset, Register 7] gives before [Eeprom 3]
    // and after [Register 7], written as an e line, z, then an r line.
    std::copy_if(changes.begin(), at, std::back_inserter(before), KeptOverSoftReset);
    after.assign(at + 1, changes.end());
  } else {
    after.assign(changes.begin(), changes.end());
  }
  for (std::vector<StateChange>* part : {&before, &after}) {
    // Sorting by StateChange's own order lets unique drop repeated places, so each gets one line.
    std::ranges::sort(*part);
    // Not ranges::unique: clang 14 (the fuzzing build) cannot take its result apart.
    part->erase(std::unique(part->begin(), part->end()), part->end());
    for (const StateChange& change : *part) AppendChange(out, model, state, change);
    // z is written only when a soft reset was found, and once however many the changes held.
    if (part == &before && reset != changes.rend()) out += "z\n";
  }
}

std::string EncodeState(const ChipModel& model, const SimState& reset, const SimState& state) {
  // The chip line is written even when nothing differs, so a state at reset still decodes:
  // DecodeState needs the chip's lines to have been seen.
  return StateHeader() + ChipLine(model.icType) + StateLines(model, reset, state);
}

StateReadStatus ReadStateLines(std::string_view text, StateReadPosition& position,
                               const ChipModel& model, const SimState& reset, SimState& state) {
  Words words;
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find('\n', start);
    if (end == std::string_view::npos) break;  // a line still being written
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    const size_t count = SplitWords(line, words);
    // The first whole line must be a header; a blank first line is not a state file.
    if (!position.headerSeen) {
      int chip = -1;
      switch (ReadHeader(words, count, chip)) {
        case HeaderKind::kNone:
          return StateReadStatus::kNotAStateFile;
        case HeaderKind::kNewer:
          return StateReadStatus::kNewerVersion;
        case HeaderKind::kCurrent:
          position.currentVersion = true;
          break;
        case HeaderKind::kOld:
          position.chip = chip;
          break;
      }
      position.headerSeen = true;
    } else if (count == 2 && words[0] == "chip" && position.currentVersion) {
      const std::optional<int> chip = Decimal(words[1]);
      // A negative or non-numeric chip number is damage.
      if (!chip) return StateReadStatus::kDamaged;
      position.chip = *chip;
    } else if (position.chip == model.icType) {
      if (count == 0 || !ApplyLine(words, count, model, reset, state))
        return StateReadStatus::kDamaged;
    } else if (position.chip < 0 || !WellFormed(words, count)) {
      return StateReadStatus::kDamaged;
    }
    // Set after a chip line too, so a chip with no differing values still counts as seen.
    if (position.chip == model.icType) position.chipSeen = true;
    // Set by a chip line of another chip even with no lines after it.
    if (position.chip >= 0 && position.chip != model.icType) position.othersSeen = true;
    // Header and chip lines are counted as well. On damage the function returns before counting,
    // so position.lines counts the good lines, and state may already hold the lines applied before
    // the bad one.
    ++position.lines;
  }
  return StateReadStatus::kOk;
}

std::optional<SimState> DecodeState(std::string_view text, const ChipModel& model,
                                    const SimState& reset) {
  // Lines apply on top of the reset state.
  SimState state = reset;
  StateReadPosition position;
  // A file ends with a whole line: text after the last new line is damage here.
  if (!text.empty() && text.back() != '\n') return std::nullopt;
  // Empty text passes the check above but sees no chip, so it gives nullopt, as does a file with
  // only other chips' lines.
  if (ReadStateLines(text, position, model, reset, state) != StateReadStatus::kOk ||
      !position.chipSeen)
    return std::nullopt;
  return state;
}

std::string OtherChipsLines(std::string_view text, int icType) {
  // Per chip, per place (the tag and the words before the value), its last line.
  std::map<int, std::map<std::string, std::string>> chips;
  // -1 until a header or chip line names a chip.
  int chip = -1;
  bool headerSeen = false;
  Words words;
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find('\n', start);
    if (end == std::string_view::npos) break;
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    const size_t count = SplitWords(line, words);
    if (!headerSeen) {
      // The first line is taken as the header whatever it holds; a version 2 or 3 header sets
      // chip, so that file's lines count as its chip's.
      headerSeen = true;
      ReadHeader(words, count, chip);
      continue;
    }
    if (count == 2 && words[0] == "chip") {
      // An unreadable chip number sets -1, so that chip's lines are passed over.
      chip = Decimal(words[1]).value_or(-1);
      continue;
    }
    // Skipped: the kept chip's own lines, lines before any chip, and blank or over-long lines.
    if (chip == icType || chip < 0 || count == 0) continue;
    std::map<std::string, std::string>& places = chips[chip];
    if (words[0] == "z") {
      // A soft reset drops the chip's places except e and a ones, whose keys start with those
      // letters; z itself goes too and is put back.
      std::erase_if(
          places, [](const auto& place) { return place.first[0] != 'e' && place.first[0] != 'a'; });
      places["z"] = "z";  // kept, so the chip is reset when read
      continue;
    }
    const TagShape* shape = ShapeOf(words[0]);
    std::string place(words[0]);
    // The place is the tag and its placeValues words: "p 0040 0012 AB" gives "p 0040 0012", so a
    // later line for that cell replaces this one. A tag with no shape is its own place; a short
    // line takes the words it has.
    for (int i = 1; shape && i <= shape->placeValues && i < static_cast<int>(count); ++i)
      (place += ' ') += words[static_cast<size_t>(i)];
    // The line is kept as written, spacing included.
    places[place] = std::string(line);
  }
  std::string out;
  // Chips come in ascending number and places in the map's string order, not in file order.
  for (const auto& [number, places] : chips) {
    out += ChipLine(number);
    // The soft reset first: it stands for what came before it.
    if (const auto reset = places.find("z"); reset != places.end()) out += "z\n";
    for (const auto& [place, line] : places)
      if (place != "z") (out += line) += '\n';
  }
  return out;
}

}  // namespace vorlik::commlib::sim
