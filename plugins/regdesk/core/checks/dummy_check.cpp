// Dummy register check (operation 4): every tested field takes the patterns 0xFF and 0x00 and
// must read them back.

#include "plugins/regdesk/core/checks/check_steps.h"
#include "plugins/regdesk/core/checks/precheck_scripts.h"

namespace vorlik::regdesk {

namespace {

constexpr uint8_t kPatterns[] = {0xFF, 0x00};

// The key WriteByKey takes for a record: OSD and USB entries are written under their Read All
// key, which the dummy check's own key form (a two-digit entry) is not.
std::string WriteKey(const CheckRecord& r) {
  return CheckKey(r, r.type == 4 || r.type == 5 ? CheckKind::kDefault : CheckKind::kDummy);
}

// Writes a pattern under the field's mask and reads it back: a 32-bit word on the DDR pages of
// controllers 42 and 45, the OSD entry's byte for type 6, otherwise by the record's key.
int32_t Write(const RegisterAccess& access, const CheckRecord& r, uint8_t wanted, uint8_t mask,
              uint8_t& readBack) {
  const uint8_t keep = static_cast<uint8_t>(~mask);
  if (WritesWords(access.Info().scalerId, r.address))
    return access.ReadModifyWrite32(r.address, wanted, keep, readBack);
  if (r.type == 6)
    return access.WriteOsdByte(static_cast<uint16_t>(r.sub1), static_cast<int>(r.sub2), wanted, keep,
                               readBack);
  return access.WriteByKey(WriteKey(r), wanted, keep, readBack);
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
  if (RefusesRecords(context, RecordBeyondDescription(access.Info(), CheckKind::kDummy, records)))
    return kResultRecordOutOfRange;
  ManualList manual(ReadManualList(context.controllerFolder + kManualFolder + kDummyManualFile),
                    false);
  outcome.total = static_cast<int>(records.size());
  ProgressSteps steps(context.progress.sink, context.progress.control,
                      static_cast<int>(records.size() + manual.Size()));
  PreCheckScripts scripts(access, context.prompt);
  for (const CheckRecord& r : records) {
    if (!steps.Step()) return kResultUserCancel;
    scripts.RunDue(PageOf(r.address));
    // Type 6 has no key in this check; it is tested through its OSD entry all the same.
    const std::string key = CheckKey(r, CheckKind::kDummy);
    const std::string bits = BitsText(r.msb, r.lsb);
    std::string_view status = r.type < 1 || r.type > 6 ? kStatusUnsupported : std::string_view();
    if (manual.Take(key, bits)) status = kStatusManual;
    if (const std::string_view access = AccessStatus(r.access); !access.empty()) status = access;
    if (!status.empty()) {
      manual.Append({key, bits, "", "", std::string(status), r.reference});
      continue;
    }
    outcome.rows.push_back({key, bits, "", "", false});
    const uint8_t mask = FieldMask(r.msb, r.lsb);
    for (uint8_t pattern : kPatterns) {
      const uint8_t wanted = pattern & mask;
      uint8_t readBack = 0;
      const int32_t result = Write(access, r, wanted, mask, readBack);
      if (result != 0 && result != kResultNotWritable) return result;
      if ((readBack & mask) == wanted) continue;
      ++outcome.errors;
      outcome.rows.back().failed = true;
      outcome.text += key + "\t" + bits + "\t" + std::string(kStatusError) + "\t\r\n";
      outcome.results.push_back({key, bits, FieldValueText(wanted, r.msb, r.lsb),
                                 FieldValueText(readBack, r.msb, r.lsb), "", r.reference});
      break;
    }
  }
  outcome.manual = manual.Entries();
  outcome.text += TotalsLine(CheckKind::kDummy, outcome);
  outcome.complete = true;
  steps.Finish();
  return 0;
}

}  // namespace vorlik::regdesk
