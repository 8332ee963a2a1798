/*
 * Holds the controller set-up scripts as GT script text, one row per scaler ID and page threshold,
 * and turns a row into a command table only when it is due, then runs that table on the access's
 * comm. A check uses one of three schedules. RunDue runs each matching row once, as soon as the
 * page reaches its threshold, and records that in ran_. RunInOrder walks the table from next_ and
 * stops at the first row whose threshold lies above the page. RunCapturing first reads every
 * register the row's table writes, found by WrittenRegisters, so the caller can restore them
 * afterwards.
 */
#include "plugins/regdesk/core/checks/precheck_scripts.h"

#include "common/script/cmd_table.h"
#include "common/script/gt_script.h"
#include "plugins/regdesk/core/access/register_key.h"

namespace vorlik::regdesk {

namespace {

using script::Opcode;

// Bring-up of controller 42 before its DDR pages: the pads, the watchdog, the write protection
// and the bandgap (the scratch registers that stand for them on our controllers), then the DDR
// clock and PLL, with the settling delays the PLL needs.
constexpr std::string_view k42DdrStart = R"(4, _NON_AUTOINC, 0x9F, 0x00,//  pads and watchdog
4, _NON_AUTOINC, 0x10, 0x3C,// pad drive
4, _NON_AUTOINC, 0x11, 0x0F,// pad pull-ups
4, _NON_AUTOINC, 0x12, 0x00,// watchdog off
4, _NON_AUTOINC, 0x13, 0xA5,// watchdog key
0, 3, 0x14, 0xFE, 0x01,// write protection off
4, _NON_AUTOINC, 0x15, 0x44,// bandgap trim
4, _NON_AUTOINC, 0x16, 0x07,// bandgap enable
//DELAY(1)
6, _AUTOINC, 0x18, 0x11, 0x22, 0x33,// protection windows
4, _NON_AUTOINC, 0x9F, 0xA5,// DDR PLL
4, _NON_AUTOINC, 0x00, 0x01,// PLL reset
4, _NON_AUTOINC, 0x01, 0x32,// feedback divider
4, _NON_AUTOINC, 0x02, 0x02,// reference divider
4, _NON_AUTOINC, 0x03, 0x01,// post divider
//DELAY(2)
0, 3, 0x00, 0xFE, 0x00,// PLL out of reset
//DELAY(5)
0, 3, 0x04, 0x7F, 0x80,// PLL lock enable
//READ(0x05),//
4, _NON_AUTOINC, 0x9F, 0xA0,)";

// Controller 42 before page 0xA6: the DDR clock tree and its PLL once more, at full speed.
constexpr std::string_view k42DdrClock = R"(4, _NON_AUTOINC, 0x9F, 0xA5,// DDR PLL
4, _NON_AUTOINC, 0x00, 0x01,// PLL reset
4, _NON_AUTOINC, 0x01, 0x64,// feedback divider, full speed
4, _NON_AUTOINC, 0x02, 0x02,
4, _NON_AUTOINC, 0x03, 0x00,
//DELAY(2)
0, 3, 0x00, 0xFE, 0x00,
//DELAY(5)
5, _AUTOINC, 0x06, 0x0F, 0x0F,// clock gates
//READ(0x05),//
4, _NON_AUTOINC, 0x9F, 0x00,
4, _NON_AUTOINC, 0x17, 0x01,// clock switch done
4, _NON_AUTOINC, 0x9F, 0xA6,)";

// Controller 45 before page 0xA6: the arbiter's clock.
constexpr std::string_view k45DdrClock = R"(4, _AUTOINC, 0x9F, 0xA5,
4, _AUTOINC, 0x00, 0x01,
4, _AUTOINC, 0x01, 0x48,
4, _AUTOINC, 0x02, 0x02,
//DELAY(2)
0, 3, 0x00, 0xFE, 0x00,
//DELAY(5)
4, _AUTOINC, 0x9F, 0x00,
4, _AUTOINC, 0x1A, 0x01,
4, _AUTOINC, 0x9F, 0xA6,)";

constexpr std::string_view kPads42 = R"(4, _NON_AUTOINC, 0x9F, 0x9D,//
//READ(0xAC),//
//READ(0xAD),//
4, _NON_AUTOINC, 0x9F, 0x9F,//
//READ(0xAC),//
//READ(0xAD),//
4, _NON_AUTOINC, 0x9F, 0xBD,//
//READ(0xAC),//
//READ(0xAD))";
constexpr std::string_view kPage31F0 = "4, _AUTOINC, 0x9F, 0x31,\r\n//READ(0xF0),//\r\n0, 3, 0xF0, 0x7F, 0x80";
constexpr std::string_view kPage31F1 = "4, _AUTOINC, 0x9F, 0x31,\r\n//READ(0xF1),//\r\n0, 3, 0xF1, 0x7F, 0x80";
constexpr std::string_view kPage87 =
    "4, _AUTOINC, 0x9F, 0x31,\r\n//READ(0xF0),//\r\n0, 3, 0xF0, 0x7F, 0x80,\r\n"
    "4, _AUTOINC, 0x9F, 0x87,\r\n//READ(0xCD),//\r\n0, 3, 0xCD, 0xF0, 0x00";
constexpr std::string_view kPageC7 =
    "4, _AUTOINC, 0x9F, 0x31,\r\n//READ(0xF0),//\r\n0, 3, 0xF0, 0x7F, 0x80,\r\n"
    "4, _AUTOINC, 0x9F, 0xC7,\r\n//READ(0xCD),//\r\n0, 3, 0xCD, 0xF0, 0x00";
constexpr std::string_view kPage07Of45 =
    "4, _AUTOINC, 0x9F, 0x31,\r\n//READ(0xF0),//\r\n0, 3, 0xF0, 0x7F, 0x80,\r\n"
    "4, _AUTOINC, 0x9F, 0x07,\r\n//READ(0xCD),//\r\n0, 3, 0xCD, 0xF0, 0x00";
constexpr std::string_view kPage9D = "4, _AUTOINC, 0x9F, 0x9D,\r\n//READ(0xAC),//\r\n//READ(0xAD),//";
constexpr std::string_view kPage9F = "4, _AUTOINC, 0x9F, 0x9F,\r\n//READ(0xAC),//\r\n//READ(0xAD),//";
constexpr std::string_view kPageBD = "4, _AUTOINC, 0x9F, 0xBD,\r\n//READ(0xAC),//\r\n//READ(0xAD),//";
constexpr std::string_view kPage47 = "4, _AUTOINC, 0x9F, 0x47,\r\n//READ(0xCD),//\r\n0, 3, 0xCD, 0xF0, 0x00";
constexpr std::string_view kPageA0Of45 =
    "4, _AUTOINC, 0x9F, 0x01,\r\n//READ(0xE5),//\r\n0, 3, 0xE5, 0xFE, 0x00\r\n"
    "4, _AUTOINC, 0x9F, 0x00,\r\n4, _AUTOINC, 0xF9, 0x61,\r\n4, _AUTOINC, 0xF5, 0x3A,\r\n"
    "4, _AUTOINC, 0xF6, 0x10,\r\n4, _AUTOINC, 0xF7, 0x7E,\r\n4, _AUTOINC, 0xF8, 0x18,\r\n"
    "5, _AUTOINC, 0xFA, 0x08,0xCD,\r\n4, _AUTOINC, 0xFC, 0x01,\r\n4, _AUTOINC, 0xFC, 0x05,";
constexpr std::string_view kPageB7 = "4, _AUTOINC, 0x9F, 0xB7,\r\n//READ(0xDB),//";
constexpr std::string_view kPageBA = "4, _AUTOINC, 0x9F, 0xBA,\r\n//READ(0xC7),//";
constexpr std::string_view kPage07 = "4, _AUTOINC, 0x9F, 0x07,\r\n//READ(0xCD),//\r\n0, 3, 0xCD, 0xF0, 0x00";

// Table order is the schedule for RunInOrder, and each row's position is its index in ran_.
// Example for controller 45: RunInOrder at page 0x85 runs the rows for 0x80 and 0x83, then stops
// at 0xC3, so the rows for 0x89 and 0x87 wait until a page of at least 0xC3 arrives. RunDue at
// page 0x85 also runs only 0x80 and 0x83, but a later page 0x88 runs 0x87 right away.
constexpr PreCheckRow kRows[] = {
    {42, 0x9D, kPads42},    {42, 0xA0, k42DdrStart}, {42, 0xA6, k42DdrClock},
    {45, 0x80, kPage31F0},  {45, 0x83, kPage31F1},   {45, 0xC3, kPage31F1},
    {45, 0xC9, kPage31F0},  {45, 0x89, kPage31F0},   {45, 0x87, kPage87},
    {45, 0xC7, kPageC7},    {45, 0x07, kPage07Of45}, {45, 0x9D, kPage9D},
    {45, 0x9F, kPage9F},    {45, 0xBD, kPageBD},     {45, 0x47, kPage47},
    {45, 0xA0, kPageA0Of45}, {45, 0xA6, k45DdrClock}, {45, 0xB7, kPageB7},
    {45, 0xBA, kPageBA},    {47, 0x07, kPage07},     {47, 0x9D, kPage9D},
    {47, 0xBD, kPageBD},    {51, 0x07, kPage07},     {51, 0x9D, kPage9D},
    {51, 0xBD, kPageBD},
};

}  // namespace

// Its size is the size of ran_, which the constructor builds, so ran_ stays in step with kRows.
std::span<const PreCheckRow> PreCheckRows() { return kRows; }

// The converter fills a buffer of the full limit and reports how many bytes it used, and the table
// is cut to that length. A converter failure returns an empty table, which every caller takes to
// mean that the row is skipped.
std::vector<uint8_t> PreCheckScripts::Translate(std::string_view text) {
  std::vector<uint8_t> table(kPreCheckTableLimit);
  size_t length = 0;
  if (script::ConvertGtToCmdTable(text, kPreCheckDelayRatio, table, length, prompt_) != 0)
    return {};
  table.resize(length);
  return table;
}

// The output buffer is sized from the table, and anything the table reads back is discarded.
// RunCapturing returns the result; RunDue and RunInOrder do not use it.
int32_t PreCheckScripts::Run(std::span<const uint8_t> table) {
  std::vector<uint8_t> out(script::TableOutputLength(table));
  uint32_t count = 0;
  return script::RunCmdTable(table, access_.Comm(), out, &count);
}

void PreCheckScripts::RunDue(uint32_t page) {
  for (size_t row = 0; row < std::size(kRows); ++row) {
    const PreCheckRow& r = kRows[row];
    if (ran_[row] || r.scalerId != access_.Info().scalerId || r.threshold > page) continue;
    // The row is marked before it is translated, so a row whose script fails to translate is not
    // tried again in the same check.
    ran_[row] = true;
    if (const std::vector<uint8_t> table = Translate(r.script); !table.empty()) Run(table);
  }
}

// next_ moves past rows that have run and past other controllers' rows. When a row's threshold
// lies above the page, the early return leaves next_ on that row, so the next call checks it
// first.
void PreCheckScripts::RunInOrder(uint32_t page) {
  for (; next_ < std::size(kRows); ++next_) {
    const PreCheckRow& r = kRows[next_];
    if (r.scalerId != access_.Info().scalerId) continue;
    if (r.threshold > page) return;
    if (const std::vector<uint8_t> table = Translate(r.script); !table.empty()) Run(table);
  }
}

// A plain write names an offset within the current page, and the page follows every write to 0x9F.
// For example, WriteReg 0x9F with value 0x31, then WriteRegBit 0xF0, yields 0x31F0. Writes to 0x9F
// itself are left out, because they only select the page.
std::vector<uint16_t> PreCheckScripts::WrittenRegisters(std::span<const uint8_t> table) {
  std::vector<uint16_t> written;
  uint8_t page = 0;
  const auto add = [&](uint32_t offset) {
    if (offset == 0x9F) return;
    written.push_back(static_cast<uint16_t>((page << 8) | (offset & 0xFF)));
  };
  for (size_t at = 0; at < table.size();) {
    const std::optional<script::Command> c = script::ParseCommand(table.subspan(at));
    // A command that fails to parse ends the walk, and the registers found up to that point are
    // returned.
    if (!c) break;
    const auto& v = c->values;  // in the order of the command's fields
    switch (c->Code()) {
      case Opcode::WriteReg:
        if (v[0] == 0x9F) page = static_cast<uint8_t>(v[1]);
        add(v[0]);
        break;
      case Opcode::WriteRegBit: add(v[0]); break;
      // v[0] is the first offset, v[1] the byte count and v[2] the increment flag. Without
      // increment, every byte goes to the same offset. When a run passes through 0x9F, data[k]
      // becomes the page for the offsets after it.
      case Opcode::WriteRegs: {
        const uint32_t count = v[1];
        const bool increment = v[2] != 0;
        for (uint32_t k = 0; k < count; ++k) {
          const uint32_t offset = v[0] + (increment ? k : 0);
          if ((offset & 0xFF) == 0x9F) page = c->data[k];
          add(offset);
        }
        break;
      }
      // These commands carry a full 16-bit address, so the current page is not applied and is not
      // changed by them.
      case Opcode::WriteRegEx:
      case Opcode::WriteRegBitEx: {
        const auto address = static_cast<uint16_t>(v[0]);
        if ((address & 0xFF) != 0x9F) written.push_back(address);
        break;
      }
      default: break;
    }
    at += c->length;
  }
  return written;
}

// Only the first row whose threshold equals the page is used. A register already in values is not
// read again, so the value kept is the one from before any script changed it. Example: page 0x87
// on controller 45 reads 0x31F0 and 0x87CD, then runs the script.
int32_t PreCheckScripts::RunCapturing(uint32_t page, std::map<std::string, uint8_t>& values,
                                      std::map<uint16_t, uint8_t>& saved) {
  for (const PreCheckRow& r : kRows) {
    if (r.scalerId != access_.Info().scalerId || r.threshold != page) continue;
    const std::vector<uint8_t> table = Translate(r.script);
    // If the script fails to translate, nothing is read or run, and the call still returns 0.
    if (table.empty()) return 0;
    for (uint16_t address : WrittenRegisters(table)) {
      const std::string key = PlainRegisterKey(address);
      if (values.contains(key)) continue;
      uint8_t value = 0;
      if (int32_t result = access_.Comm().ReadRegEx(address, &value)) return result;
      values[key] = value;
      saved[address] = value;
    }
    return Run(table);
  }
  return 0;
}

}  // namespace vorlik::regdesk
