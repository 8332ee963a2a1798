// DDR register check (operation 7): the DDR controller's register window 0xA000 .. 0xAFFF, four
// bytes at a time, with the patterns 0xFF and 0x00 under the fields the records name.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <thread>

#include "plugins/regdesk/core/access/register_key.h"
#include "plugins/regdesk/core/checks/check_steps.h"
#include "plugins/regdesk/core/checks/precheck_scripts.h"

namespace vorlik::regdesk {

namespace {

constexpr uint32_t kWindowFirst = 0xA000;
// The window is half-open, from 0xA000 up to 0xAFFF. Its 0x1000 bytes make the 1024 groups of four
// that kGroups counts as progress steps.
constexpr uint32_t kWindowEnd = 0xB000;
constexpr int kGroups = 1024;
// The PLL registers are 0xA500 .. 0xA507 and the ECC registers are 0xA300 .. 0xA303. Both blocks
// are listed for a person instead of being tested.
constexpr uint32_t kPllFirst = 0xA500, kPllCount = 8;
constexpr uint32_t kEccFirst = 0xA300, kEccCount = 4;
constexpr std::chrono::milliseconds kWindowSettle{2};

// The bits the DDR controller fixes whatever is written: (sort key, and-mask, or-value). A row
// applies to the register whose address equals its sort key.
struct FixedBit {
  uint16_t sortKey;
  uint8_t andMask;
  uint8_t orValue;
};
// Prepared applies every row whose sort key matches, in table order. Pattern 0x00 at 0xA0B0
// becomes 0x20, then 0x28, then 0x2A. Pattern 0xFF passes through that register unchanged.
constexpr FixedBit kFixedBits[] = {
    {0xA0B0, 0xDF, 0x20}, {0xA0B0, 0xF7, 0x08}, {0xA0B0, 0xFD, 0x02}, {0xA0B1, 0xBF, 0x40},
    {0xA0B2, 0xBF, 0x40}, {0xA0B3, 0xBF, 0x40}, {0xA242, 0xBF, 0x40}, {0xA242, 0xEF, 0x10},
    {0xA242, 0xFB, 0x04}, {0xA243, 0xFE, 0x01},  // written for 0xA242, sorted as 0xA243
    {0xA243, 0xFB, 0x04}, {0xA303, 0xFE, 0x01},  // written for 0xA302, sorted as 0xA303
    {0xA303, 0xDF, 0x20}, {0xA303, 0xF7, 0x08}, {0xA303, 0xFD, 0x02}, {0xA30F, 0xBF, 0x40},
    {0xA30F, 0xF7, 0x08}, {0xA30F, 0xFD, 0x02}, {0xA61E, 0xFD, 0x02}, {0xA840, 0x7F, 0x80},
    {0xA840, 0xDF, 0x20}, {0xA840, 0xF7, 0x08}, {0xA840, 0xFD, 0x02}, {0xA841, 0x7F, 0x80},
    {0xA841, 0xDF, 0x20}, {0xA841, 0xF7, 0x08}, {0xA841, 0xFD, 0x02}, {0xA842, 0x7F, 0x80},
    {0xA842, 0xDF, 0x20}, {0xA842, 0xF7, 0x08}, {0xA842, 0xFD, 0x02}, {0xA843, 0x7F, 0x80},
    {0xA843, 0xDF, 0x20}, {0xA843, 0xF7, 0x08}, {0xA843, 0xFD, 0x02}, {0xAB27, 0xDF, 0x20},
    {0xAB27, 0xF7, 0x08}, {0xAB27, 0xFD, 0x02},
};

// The PHY's training words: write-only, so they read 0 whatever is written.
bool ReadsZero(uint32_t address) {
  // Takes the first two bytes of each four-byte word in 0xA480 .. 0xA4BD, except the word at
  // offsets 0x1C .. 0x1F. So 0xA481 reads zero, while 0xA482 and 0xA49C do not.
  const uint32_t offset = address - 0xA480;
  return address >= 0xA480 && address <= 0xA4BD && (offset & 3) < 2 && offset / 4 != 7;
}

uint8_t Prepared(uint32_t address, uint8_t value) {
  for (const FixedBit& row : kFixedBits)
    if (row.sortKey == address) value = static_cast<uint8_t>((value & row.andMask) | row.orValue);
  return value;
}

// Appends one manual entry for each register in the block, with the given status, empty expected
// and read texts, and reference 0.
void AddUntested(ManualList& manual, uint32_t first, uint32_t count, std::string_view bits,
                 std::string_view status) {
  for (uint32_t a = first; a < first + count; ++a)
    manual.Append({PlainRegisterKey(a), std::string(bits), "", "", std::string(status), 0});
}

// Writes zeros to 0xAFFC .. 0xAFFE and a value to 0xAFFF twice, with a 2 ms settle after each
// round. It then writes 0x66 to 0xA604 .. 0xA607.
int32_t OpenWindow(CLxComm& comm) {
  for (uint32_t a : {0xAFFC, 0xAFFD, 0xAFFE})
    if (int32_t result = comm.WriteRegEx(a, 0)) return result;
  if (comm.WriteRegEx(0xAFFF, 4) != 0) return 0;
  std::this_thread::sleep_for(kWindowSettle);
  for (uint32_t a : {0xAFFC, 0xAFFD, 0xAFFE})
    if (int32_t result = comm.WriteRegEx(a, 0)) return result;
  if (int32_t result = comm.WriteRegEx(0xAFFF, 6)) return result;
  std::this_thread::sleep_for(kWindowSettle);
  for (uint32_t a = 0xA604; a <= 0xA607; ++a)
    if (int32_t result = comm.WriteRegEx(a, 0x66)) return result;
  return 0;
}

}  // namespace

int32_t RunDdrCheck(const CheckContext& context, const std::vector<CheckRecord>& records,
                    CheckOutcome& outcome) {
  const RegisterAccess& access = context.access;
  CLxComm& comm = access.Comm();
  outcome = {};
  if (RefusesRecords(context, RecordBeyondDescription(access.Info(), CheckKind::kDdr, records)))
    return kResultRecordOutOfRange;
  outcome.total = static_cast<int>(records.size());
  ProgressSteps steps(context.progress.sink, context.progress.control, kGroups);
  // false makes the DDR manual list match keys and bits texts with case taken into account.
  ManualList manual(ReadManualList(context.controllerFolder + kManualFolder + kDdrManualFile), false);
  if (int32_t result = OpenWindow(comm)) return result;
  PreCheckScripts scripts(access, context.prompt);
  for (uint32_t group = kWindowFirst; group < kWindowEnd; group += 4) {
    if (!steps.Step()) return kResultUserCancel;
    if (group == kPllFirst) {
      AddUntested(manual, kPllFirst, kPllCount, "7 : 0", kStatusPllDdr);
      // Together with the loop's own step of 4, this moves group to 0xA508. The two PLL groups
      // take one progress step.
      group += kPllCount - 4;
      continue;
    }
    if (group == kEccFirst) {
      AddUntested(manual, kEccFirst, kEccCount, "7 : 0", kStatusDcEcCtrl);
      continue;
    }
    // A group named in the manual list by its first register is left to a person whole.
    if (manual.TakeListed(PlainRegisterKey(group))) {
      AddUntested(manual, group, 4, "7 : 1", kStatusManual);
      continue;
    }
    // Runs the scripts due for this page before the group is written.
    scripts.RunDue(PageOf(group));
    std::array<uint8_t, 4> masks{};
    std::vector<const CheckRecord*> inGroup;
    // The records are sorted by address (the file is refused otherwise): the group's lie together.
    const auto first = std::ranges::lower_bound(records, group, {}, &CheckRecord::address);
    const size_t firstRow = outcome.rows.size();
    for (auto r = first; r != records.end() && r->address < group + 4; ++r) {
      // Several records on one register merge their fields into one mask. Registers without
      // records keep mask 0 and are neither written nor read.
      masks[r->address - group] |= FieldMask(r->msb, r->lsb);
      inGroup.push_back(&*r);
      outcome.rows.push_back(
          {PlainRegisterKey(r->address), BitsText(r->msb, r->lsb), "", "", false});
    }
    // 0xFF is tried first. The 0x00 pass runs only if every record of the group passed 0xFF.
    for (uint8_t pattern : {uint8_t{0xFF}, uint8_t{0x00}}) {
      std::array<uint8_t, 4> expected{}, read{};
      for (uint32_t k = 0; k < 4; ++k) {
        if (masks[k] == 0) continue;
        const uint32_t address = group + k;
        const uint8_t value = Prepared(address, pattern) & masks[k];
        // Passing the inverted field mask keeps the bits outside the records' fields. With fields
        // 0x0F at 0xA0B0 and pattern 0x00, the value written is 0x2A & 0x0F = 0x0A.
        if (int32_t result = comm.WriteRegBitEx(address, static_cast<uint8_t>(~masks[k]), value))
          return result;
        expected[k] = ReadsZero(address) ? 0 : value;
      }
      for (uint32_t k = 0; k < 4; ++k) {
        if (masks[k] == 0) continue;
        // The first read only addresses the register; the second one counts.
        for (int twice = 0; twice < 2; ++twice)
          if (int32_t result = comm.ReadRegEx(group + k, &read[k])) return result;
      }
      bool failed = false;
      for (size_t n = 0; n < inGroup.size(); ++n) {
        const CheckRecord* r = inGroup[n];
        const uint32_t k = r->address - group;
        const uint8_t mask = FieldMask(r->msb, r->lsb);
        // Each record is judged only on its own field, even when its register's mask also covers
        // other records' fields.
        if ((read[k] & mask) == (expected[k] & mask)) continue;
        failed = true;
        outcome.rows[firstRow + n].failed = true;
        ++outcome.errors;
        const std::string bits = BitsText(r->msb, r->lsb);
        char line[64];
        // Each error line holds the address, the bits and the error status, separated by tabs and
        // ended with CRLF.
        std::snprintf(line, sizeof line, "0x%04X\t%s\t%s\r\n", r->address, bits.c_str(),
                      kStatusError.data());
        outcome.text += line;
        outcome.results.push_back({PlainRegisterKey(r->address), bits,
                                   FieldValueText(expected[k], r->msb, r->lsb),
                                   FieldValueText(read[k], r->msb, r->lsb), "", r->reference});
      }
      // Stopping at the first failing pattern means each failing record is reported once.
      if (failed) break;
    }
  }
  // The list holds the file's entries that no group took, followed by every entry appended during
  // the run.
  outcome.manual = manual.Entries();
  outcome.text += TotalsLine(CheckKind::kDdr, outcome);
  outcome.complete = true;
  steps.Finish();
  return 0;
}

}  // namespace vorlik::regdesk
