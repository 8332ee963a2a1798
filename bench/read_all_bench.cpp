// Read All of controller 65 on the simulated monitor with its bus clocked at 100 and 400 kHz:
// the wall time of the whole dump against the time the bus itself needs for the device
// operations the dump makes, and how many operations each listed register costs.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "backends/sim/bus_timing.h"
#include "batch_reads.h"
#include "builtin_descriptions.h"
#include "loaded_comm.h"
#include "scaler_registry.h"
#include "user_prompt.h"

namespace {

using vorlik::commlib::sim::TransferClocks;
namespace sim = vorlik::commlib::sim;
namespace regdesk = vorlik::regdesk;

// Passes the register tool's calls on to the library and counts them with the data bytes each
// puts on the bus, as the simulated bus does.
class CountingComm : public CLxComm {
 public:
  explicit CountingComm(CLxComm& inner) : inner_(inner) {}

  uint64_t operations = 0;
  uint64_t clocks = 0;

  int32_t GetCommID() override { return inner_.GetCommID(); }
  int32_t GetDebugMode() override { return inner_.GetDebugMode(); }
  int32_t ReleaseDev() override { return inner_.ReleaseDev(); }
  int32_t ReadRegEx(uint32_t address, uint8_t* value) override {
    return Count(1, inner_.ReadRegEx(address, value));
  }
  int32_t WriteRegEx(uint32_t address, uint32_t value) override {
    return Count(1, inner_.WriteRegEx(address, value));
  }
  int32_t WriteRegBitEx(uint32_t address, uint32_t keepMask, uint32_t setBits) override {
    return Count(sim::kBitWriteBytes, inner_.WriteRegBitEx(address, keepMask, setBits));
  }
  int32_t WritePortRegBitEx(uint32_t address, uint32_t data, uint32_t keep, uint32_t set) override {
    return Count(sim::kPortBitWriteBytes, inner_.WritePortRegBitEx(address, data, keep, set));
  }
  int32_t ReadMcuReg(uint32_t address, uint8_t* value) override {
    return Count(1, inner_.ReadMcuReg(address, value));
  }
  int32_t ReadContinuousMcuReg(uint32_t address, uint32_t length, uint8_t* buffer,
                               uint32_t flag) override {
    return Count(length, inner_.ReadContinuousMcuReg(address, length, buffer, flag));
  }

 private:
  int32_t Count(size_t bytes, int32_t result) {
    ++operations;
    clocks += TransferClocks(bytes);
    return result;
  }

  CLxComm& inner_;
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

void ReadAll65(benchmark::State& state) {
  CLxComm* library = vorlik::bench::LoadedComm(state);
  if (!library) return;
  const auto kilohertz = static_cast<uint32_t>(state.range(0));
  setenv("VORLIK_SIM_STATE", "none", 1);
  const std::wstring connection = L"sim:65,bus-khz=" + std::to_wstring(kilohertz) + L" sim-reset";
  if (library->SetCmdLine(connection.c_str()) != 0 || library->SetDebugMode(3) != 0) {
    state.SkipWithError("the simulated monitor did not start");
    return;
  }
  vorlik::platform::ScriptedPrompt prompt;
  const regdesk::ScalerRegistry builtIns(regdesk::BuiltInResources());
  const std::optional<regdesk::ScalerInfo> info = builtIns.ReadBuiltIn(65, prompt);
  if (!info) {
    state.SkipWithError("no description of controller 65");
    return;
  }
  const std::vector<uint8_t> everyPage(regdesk::kPageCount, 1);
  std::vector<uint8_t> image(regdesk::kImageSize);
  CountingComm comm(*library);
  NoProgress sink;
  regdesk::OperationControl control;
  const regdesk::RegisterAccess access(*info, {}, comm);
  std::string text;
  for (auto _ : state) {
    comm.operations = comm.clocks = 0;
    text.clear();
    if (regdesk::ReadAll(access, everyPage, std::span<uint8_t, regdesk::kImageSize>(image),
                         {sink, control}, text) != 0)
      state.SkipWithError("Read All failed");
  }
  const double busSeconds = static_cast<double>(comm.clocks) / (kilohertz * 1000.0);
  const size_t registers = RegistersListed(text);
  state.counters["bus_s"] = busSeconds;
  state.counters["ops"] = static_cast<double>(comm.operations);
  state.counters["registers"] = static_cast<double>(registers);
  state.counters["ops_per_register"] =
      static_cast<double>(comm.operations) / static_cast<double>(registers);
}
BENCHMARK(ReadAll65)->Arg(100)->Arg(400)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
