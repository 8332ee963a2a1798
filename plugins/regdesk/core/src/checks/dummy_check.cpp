// Dummy register check (operation 4): every tested field takes the patterns 0xFF and 0x00 and
// must read them back.
#include <algorithm>
#include <cctype>
#include <cstdio>

#include "check_steps.h"
#include "precheck_scripts.h"

namespace vorlik::regdesk {

namespace {

// Writing all ones and then all zeros lets a bit stuck at either level show up.
constexpr uint8_t kPatterns[] = {0xFF, 0x00};

// Folds case byte by byte with toupper, so only single-byte letters fold, and the lengths must
// still match.
bool SameText(std::string_view a, std::string_view b, bool ignoreCase) {
  if (!ignoreCase) return a == b;
  return std::ranges::equal(a, b, [](char x, char y) {
    return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
  });
}

// The key WriteByKey takes for a record: OSD and USB entries are written under their Read All
// key, which the dummy check's own key form (a two-digit entry) is not.
std::string WriteKey(const CheckRecord& r) {
  return CheckKey(r, r.type == 4 || r.type == 5 ? CheckKind::kDefault : CheckKind::kDummy);
}

// The status of a record the dummy check does not test; empty when it is tested.
std::string_view AccessStatus(uint32_t access) {
  switch (access) {
    case 1: return kStatusRead;
    case 2: return kStatusWrite;
    case 4: return kStatusRwd;
    default: return {};
  }
}

}  // namespace

bool TakeManualEntry(std::vector<CheckEntry>& manual, std::string_view key, std::string_view bits,
                     bool ignoreCase) {
  // Key and bits must both match, and only the first match is erased, so a duplicate entry excuses
  // one more record later.
  const auto found = std::ranges::find_if(manual, [&](const CheckEntry& e) {
    return SameText(e.key, key, ignoreCase) && SameText(e.bits, bits, ignoreCase);
  });
  if (found == manual.end()) return false;
  manual.erase(found);
  return true;
}

void AppendTotals(CheckOutcome& outcome) {
  char line[80];
  std::snprintf(line, sizeof line, "Total count: %d, Error count: %d", outcome.total,
                outcome.errors);
  outcome.text += line;
}

// Only controllers 44 and 45 are prepared: all three gate registers are read (and saved when
// asked) before any of them is written, so a failed read leaves the device unchanged.
int32_t PrepareGatedControllers(const RegisterAccess& access, SavedRegisters* saved) {
  const int32_t id = access.Info().scalerId;
  if (id != 44 && id != 45) return 0;
  struct Gate {
    uint16_t address;
    uint8_t keep;
    uint8_t set;
  };
  constexpr Gate kGates[] = {{0x000A, 0xF7, 0x00}, {0x01E5, 0xFE, 0x00}, {0x6101, 0x7F, 0x80}};
  CLxComm& comm = access.Comm();
  for (const Gate& gate : kGates) {
    uint8_t value = 0;
    if (int32_t result = comm.ReadRegEx(gate.address, &value)) return result;
    if (saved) saved->emplace(gate.address, value);
  }
  for (const Gate& gate : kGates)
    if (int32_t result = comm.WriteRegBitEx(gate.address, gate.keep, gate.set)) return result;
  return 0;
}

int32_t RunDummyCheck(const CheckContext& context, const std::vector<CheckRecord>& records,
                      CheckOutcome& outcome) {
  const RegisterAccess& access = context.access;
  outcome = {};
  // Records matched here are removed from the manual list, and every untested record is appended
  // to it.
  outcome.manual = ReadManualList(context.controllerFolder + kManualFolder + kDummyManualFile);
  outcome.total = static_cast<int>(records.size());
  ProgressSteps steps(context.progress.sink, context.progress.control,
                      static_cast<int>(records.size() + outcome.manual.size()));
  PreCheckScripts scripts(access, context.prompt);
  for (const CheckRecord& r : records) {
    if (!steps.Step()) return kResultUserCancel;
    // Precheck scripts due for this page run before the field is touched.
    scripts.RunDue(PageOf(r.address));
    const std::string key = CheckKey(r, CheckKind::kDummy);
    const std::string bits = BitsText(r.msb, r.lsb);
    // Type 6 has no key to write by in this check.
    std::string_view status = r.type < 1 || r.type > 5 ? kStatusUnsupported : std::string_view();
    // An access status overrides a manual match, which overrides an unsupported type; any status
    // lists the record and skips its test.
    if (TakeManualEntry(outcome.manual, key, bits, false)) status = kStatusManual;
    if (const std::string_view access = AccessStatus(r.access); !access.empty()) status = access;
    if (!status.empty()) {
      outcome.manual.push_back({key, bits, "", "", std::string(status), r.reference});
      continue;
    }
    // With a mask of 0x3C, pattern 0xFF wants 0x3C and pattern 0x00 wants 0x00; only the field's
    // bits of the read-back are compared.
    const uint8_t mask = FieldMask(r.msb, r.lsb);
    for (uint8_t pattern : kPatterns) {
      const uint8_t wanted = pattern & mask;
      uint8_t readBack = 0;
      // DDR pages of controllers 42 and 45 take a 32-bit read-modify-write; everything else is
      // written by key.
      const int32_t result =
          WritesWords(access.Info().scalerId, r.address)
              ? access.ReadModifyWrite32(r.address, wanted, static_cast<uint8_t>(~mask), readBack)
              : access.WriteByKey(WriteKey(r), wanted, static_cast<uint8_t>(~mask), readBack);
      // Not writable goes on to the comparison of whatever was read back; any other failure ends
      // the check with complete left false.
      if (result != 0 && result != kResultNotWritable) return result;
      if ((readBack & mask) == wanted) continue;
      ++outcome.errors;
      outcome.text += key + "\t" + bits + "\t" + std::string(kStatusError) + "\t\r\n";
      outcome.results.push_back({key, bits, FieldValueText(wanted, r.msb, r.lsb),
                                 FieldValueText(readBack, r.msb, r.lsb), "", r.reference});
      // One error per field: after the first failing pattern, the second is not tried.
      break;
    }
  }
  // Reached only after every record was visited, so complete marks a full run.
  AppendTotals(outcome);
  outcome.complete = true;
  steps.Finish();
  return 0;
}

}  // namespace vorlik::regdesk
