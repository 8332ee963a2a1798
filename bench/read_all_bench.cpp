// Read All of controller 65 on the simulated monitor with its bus clocked at 100 and 400 kHz, and
// on a bus without time (0), register by register and with block reads:
// the wall time of the whole dump against the time its transfers take on the wire (every start,
// address, byte with its acknowledge and stop, as the library's traffic record lists them), and
// how many operations each listed register costs. The pauses the dump itself takes (the
// handshakes' waits) are the device's time, not the bus's: they are counted as asked for. On the
// bus without time, what is left after the pauses is the software's own cost per register; the
// last argument 0 measures it as vorlik-cli runs, the library's record of transfers not kept and
// so not counted.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "bench/loaded_comm.h"
#include "common/script/cmd_table.h"
#include "libs/comm/transports/sim/bus_timing.h"
#include "platform/core/user_prompt.h"
#include "plugins/regdesk/core/description/builtin_descriptions.h"
#include "plugins/regdesk/core/description/scaler_registry.h"
#include "plugins/regdesk/core/operations/batch_reads.h"

namespace {

namespace regdesk = vorlik::regdesk;

// Passes the register tool's calls on to the library, counts them, and adds up the wire clocks
// of the transfers each made from the library's traffic record.
class CountingComm : public CLxComm {
 public:
  CountingComm(CLxComm& inner, bool countTransfers)
      : inner_(inner), countTransfers_(countTransfers) {
    inner_.KeepTraffic(countTransfers);
    const std::vector<CommTransfer> earlier = inner_.ReadTraffic(0);
    if (!earlier.empty()) seen_ = earlier.back().sequence;
  }

  uint64_t operations = 0;
  uint64_t clocks = 0;
  uint64_t transfers = 0;

  int32_t GetCommID() override { return inner_.GetCommID(); }
  int32_t GetDebugMode() override { return inner_.GetDebugMode(); }
  int32_t ReleaseDev() override { return inner_.ReleaseDev(); }
  int32_t ReadRegEx(uint32_t address, uint8_t* value) override {
    return Count(inner_.ReadRegEx(address, value));
  }
  int32_t WriteRegEx(uint32_t address, uint32_t value) override {
    return Count(inner_.WriteRegEx(address, value));
  }
  int32_t WriteRegBitEx(uint32_t address, uint32_t keepMask, uint32_t setBits) override {
    return Count(inner_.WriteRegBitEx(address, keepMask, setBits));
  }
  int32_t WritePortRegBitEx(uint32_t address, uint32_t data, uint32_t keep, uint32_t set) override {
    return Count(inner_.WritePortRegBitEx(address, data, keep, set));
  }
  int32_t ReadMcuReg(uint32_t address, uint8_t* value) override {
    return Count(inner_.ReadMcuReg(address, value));
  }
  int32_t ReadRegsEx(uint32_t address, uint32_t length, uint8_t* buffer,
                     uint32_t autoIncrement) override {
    return Count(inner_.ReadRegsEx(address, length, buffer, autoIncrement));
  }
  int32_t ReadContinuousMcuReg(uint32_t address, uint32_t length, uint8_t* buffer,
                               uint32_t flag) override {
    return Count(inner_.ReadContinuousMcuReg(address, length, buffer, flag));
  }

 private:
  int32_t Count(int32_t result) {
    ++operations;
    if (!countTransfers_) return result;
    for (const CommTransfer& transfer : inner_.ReadTraffic(seen_)) {
      clocks += vorlik::commlib::sim::TransferClocks(transfer.reads != 0, transfer.outLength,
                                                     transfer.inLength);
      ++transfers;
      seen_ = transfer.sequence;
    }
    return result;
  }

  CLxComm& inner_;
  bool countTransfers_;
  uint64_t seen_ = 0;
};

// Waits as the system does and adds up the pauses asked for.
class CountingWaiter : public vorlik::script::Waiter {
 public:
  void SleepMs(uint32_t milliseconds) override {
    pauses += std::chrono::milliseconds(milliseconds);
    vorlik::script::SystemWaiter().SleepMs(milliseconds);
  }
  void BusyWaitUs(uint32_t microseconds) override {
    pauses += std::chrono::microseconds(microseconds);
    vorlik::script::SystemWaiter().BusyWaitUs(microseconds);
  }
  std::chrono::duration<double> pauses{};
};

// Lines of the text after its two header lines: one per register listed.
size_t RegistersListed(const std::string& text) {
  return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) - 2;
}

class NoProgress : public regdesk::ProgressSink {
 public:
  void SetRange(int) override {}
  void SetPosition(int) override {}
};

// The CPU time this process has used, in seconds: the library runs on the calling thread.
double ProcessCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct DumpRun {
  double wallSeconds = 0;
  double cpuSeconds = 0;
  double pauseSeconds = 0;  // as asked for
  uint64_t operations = 0;
  uint64_t clocks = 0;
  uint64_t transfers = 0;
  size_t registers = 0;
};

// One Read All of every page on "sim:65" with the bus at `kilohertz`.
std::optional<DumpRun> DumpOnce(CLxComm& library, const regdesk::ScalerInfo& info,
                                uint32_t kilohertz, bool blockReads, bool countTransfers) {
  const std::wstring connection =
      L"sim:65,bus-khz=" + std::to_wstring(kilohertz) + L" sim-reset";
  if (library.SetCmdLine(connection.c_str()) != 0 || library.SetDebugMode(3) != 0)
    return std::nullopt;
  const std::vector<uint8_t> everyPage(regdesk::kPageCount, 1);
  std::vector<uint8_t> image(regdesk::kImageSize);
  CountingComm comm(library, countTransfers);
  NoProgress sink;
  regdesk::OperationControl control;
  CountingWaiter waiter;
  const regdesk::RegisterAccess access(info, {.blockReads = blockReads}, comm, waiter);
  std::string text;
  const auto start = std::chrono::steady_clock::now();
  const double cpuStart = ProcessCpuSeconds();
  if (regdesk::ReadAll(access, everyPage, std::span<uint8_t, regdesk::kImageSize>(image),
                       {sink, control}, text) != 0)
    return std::nullopt;
  DumpRun run;
  run.cpuSeconds = ProcessCpuSeconds() - cpuStart;
  run.wallSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.pauseSeconds = waiter.pauses.count();
  run.operations = comm.operations;
  run.clocks = comm.clocks;
  run.transfers = comm.transfers;
  run.registers = RegistersListed(text);
  return run;
}

void ReadAll65(benchmark::State& state) {
  CLxComm* library = vorlik::bench::LoadedComm(state);
  if (!library) return;
  const auto kilohertz = static_cast<uint32_t>(state.range(0));
  const bool blockReads = state.range(1) != 0;
  const bool countTransfers = state.range(2) != 0;
  setenv("VORLIK_SIM_STATE", "none", 1);
  vorlik::platform::ScriptedPrompt prompt;
  const regdesk::ScalerRegistry builtIns(regdesk::BuiltInResources());
  const std::optional<regdesk::ScalerInfo> info = builtIns.ReadBuiltIn(65, prompt);
  if (!info) {
    state.SkipWithError("no description of controller 65");
    return;
  }
  std::optional<DumpRun> run;
  for (auto _ : state) run = DumpOnce(*library, *info, kilohertz, blockReads, countTransfers);
  if (!run) {
    state.SkipWithError("Read All failed");
    return;
  }
  if (countTransfers) state.counters["clocks"] = static_cast<double>(run->clocks);
  state.counters["pauses_s"] = run->pauseSeconds;
  if (kilohertz != 0) {
    const double wireSeconds = static_cast<double>(run->clocks) / (kilohertz * 1000.0);
    state.counters["wire_s"] = wireSeconds;
    state.counters["wall_per_wire"] = run->wallSeconds / wireSeconds;
    state.counters["wall_per_device_time"] =
        run->wallSeconds / (wireSeconds + run->pauseSeconds);
  } else {
    // CPU time, not wall time less the pauses: on a loaded machine the pauses overshoot.
    state.counters["software_us_per_register"] =
        run->cpuSeconds * 1e6 / static_cast<double>(run->registers);
  }
  state.counters["ops"] = static_cast<double>(run->operations);
  if (countTransfers) state.counters["transfers"] = static_cast<double>(run->transfers);
  state.counters["registers"] = static_cast<double>(run->registers);
  state.counters["ops_per_register"] =
      static_cast<double>(run->operations) / static_cast<double>(run->registers);
}
// Arguments: the bus clock in kHz (0: no bus time), block reads off (0) or on (1), transfers
// counted from the library's record (1) or the record not kept (0, no bus time only).
BENCHMARK(ReadAll65)
    ->ArgsProduct({{0, 100, 400}, {0, 1}, {1}})
    ->ArgsProduct({{0}, {0, 1}, {0}})
    ->ArgNames({"khz", "block", "counted"})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace
