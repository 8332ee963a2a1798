// The four register checks over fuzzed register information files, against the simulated monitor
// (Comm.so, a bus that takes no time): a check never crashes, and no record makes it run long.
// Every record the file reader accepts either is refused before the device is touched or costs at
// most what the description allows it: the device steps are counted against a budget of that
// size, and a check that goes beyond it is a finding.
//   input: byte 0 the check (low two bits) and the controller (bit 2: 47, else 65); byte 1 the
//   first of the two pages the default check reads; the rest the information file.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "fuzz/regdesk/regdesk_fuzz_checks.h"
#include "platform/core/code_page.h"
#include "plugins/regdesk/core/checks/register_check.h"
#include "plugins/regdesk/core/description/builtin_descriptions.h"
#include "plugins/regdesk/core/description/scaler_registry.h"

namespace {

using namespace vorlik;
using namespace vorlik::regdesk;

// What one element of a record (a register, an index, an entry byte) may cost at most: selects,
// the reads and the write of its test.
constexpr uint64_t kStepsPerElement = 24;
// The check's fixed part: the DDR window's 1024 groups, the deferred write test of the
// command-selected ports, the default check's page reads.
constexpr uint64_t kFixedSteps = 200000;

class NoWait : public script::Waiter {
 public:
  void SleepMs(uint32_t) override {}
  void BusyWaitUs(uint32_t) override {}
};

class NoProgress : public ProgressSink {
 public:
  void SetRange(int) override {}
  void SetPosition(int) override {}
};

// The simulated monitor, with every register access counted against the budget.
class CountedComm : public CLxComm {
 public:
  uint64_t budget = 0;
  uint64_t steps = 0;
  int32_t ReadRegEx(uint32_t address, uint8_t* value) override {
    Step();
    return CLxComm::ReadRegEx(address, value);
  }
  int32_t WriteRegEx(uint32_t address, uint32_t value) override {
    Step();
    return CLxComm::WriteRegEx(address, value);
  }
  int32_t WriteRegBitEx(uint32_t address, uint32_t mask, uint32_t value) override {
    Step();
    return CLxComm::WriteRegBitEx(address, mask, value);
  }
  int32_t WritePortRegBitEx(uint32_t indexAddress, uint32_t dataAddress, uint32_t mask,
                            uint32_t value) override {
    Step();
    return CLxComm::WritePortRegBitEx(indexAddress, dataAddress, mask, value);
  }

 private:
  void Step() { VORLIK_FUZZ_CHECK(++steps <= budget); }
};

CountedComm& Device() {
  static CountedComm* comm = [] {
    setenv("VORLIK_SIM_STATE", "none", 1);
    auto* loaded = new CountedComm;
    VORLIK_FUZZ_CHECK(loaded->Load(platform::Utf8ToWide(VORLIK_BIN_DIR "Comm.so").c_str()) == 1);
    return loaded;
  }();
  return *comm;
}

const ScalerInfo& Description(int32_t id) {
  static std::map<int32_t, ScalerInfo> loaded;
  auto found = loaded.find(id);
  if (found == loaded.end()) {
    platform::ScriptedPrompt quiet;
    const std::optional<ScalerInfo> info = ScalerRegistry(BuiltInResources()).ReadBuiltIn(id, quiet);
    VORLIK_FUZZ_CHECK(info.has_value());
    found = loaded.emplace(id, *info).first;
  }
  return found->second;
}

// The most elements one record may walk under the description: a page's 256 registers, a port's
// indexes, a paged port's pages of 256 indexes, the OSD block's entries of three bytes.
uint64_t LargestRecord(const ScalerInfo& info) {
  uint64_t largest = std::max<uint64_t>(256, kMaxWindowRange);
  for (const auto& [address, port] : info.ports) {
    largest = std::max<uint64_t>(largest, port.length);
    if (!port.portPages.empty())
      largest = std::max<uint64_t>(largest, (port.portPages.rbegin()->first + 1u) * 256u);
  }
  if (!info.osd.entries.empty())
    largest = std::max<uint64_t>(largest, (info.osd.entries.rbegin()->first + 1u) * 3u);
  return largest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const auto kind = static_cast<CheckKind>(data[0] & 3);
  const int32_t id = (data[0] & 4) ? 47 : 65;
  const uint8_t firstPage = data[1];
  const std::string_view file = fuzz::AsText(data + 2, size - 2);

  std::vector<CheckRecord> records;
  std::vector<ReserveRecord> reserveRecords;
  std::string detail;
  const InfoFileStatus status = kind == CheckKind::kReserve
                                    ? ParseReserveRecords(file, reserveRecords, detail)
                                    : ParseCheckRecords(file, records, detail);
  if (status != InfoFileStatus::kOk) return 0;

  CountedComm& comm = Device();
  VORLIK_FUZZ_CHECK(comm.SetCmdLine((L"sim:" + std::to_wstring(id) + L" sim-reset").c_str()) == 0);
  comm.SetDebugMode(3);
  comm.ScalerStop();
  const ScalerInfo& info = Description(id);
  const size_t count = kind == CheckKind::kReserve ? reserveRecords.size() : records.size();
  comm.steps = 0;
  comm.budget = kFixedSteps + count * LargestRecord(info) * kStepsPerElement;

  NoWait noWait;
  const RegisterAccess access(info, {}, comm, noWait);
  NoProgress progress;
  OperationControl control;
  platform::ScriptedPrompt prompt;
  const CheckContext context{access, {progress, control}, prompt,
                             std::string(VORLIK_BIN_DIR) + info.scalerName + "/"};
  CheckOutcome outcome;
  int32_t result = 0;
  switch (kind) {
    case CheckKind::kDummy: result = RunDummyCheck(context, records, outcome); break;
    case CheckKind::kDdr: result = RunDdrCheck(context, records, outcome); break;
    case CheckKind::kReserve: result = RunReserveCheck(context, reserveRecords, outcome); break;
    case CheckKind::kDefault: {
      std::vector<uint8_t> selection(kPageCount, 0);
      selection[firstPage] = 1;
      selection[(firstPage + 1u) % kPageCount] = 1;
      SavedRegisters saved;
      result = RunDefaultCheck(context, records, selection, saved, outcome);
      break;
    }
  }
  // A refused file touched nothing; a finished check counted every record and agrees with itself.
  if (result == kResultRecordOutOfRange) {
    VORLIK_FUZZ_CHECK(comm.steps == 0 && !outcome.complete && prompt.MessageTexts().size() == 1);
    return 0;
  }
  if (result != 0) return 0;
  VORLIK_FUZZ_CHECK(outcome.complete);
  VORLIK_FUZZ_CHECK(outcome.total == static_cast<int>(count));
  if (kind != CheckKind::kReserve) {
    const auto failed = std::ranges::count_if(outcome.rows, [](const CheckRow& r) { return r.failed; });
    VORLIK_FUZZ_CHECK(failed <= static_cast<long>(outcome.results.size()));
  }
  return 0;
}
