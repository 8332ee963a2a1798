// What keeping the simulated monitor's state in a file costs (VORLIK_SIM_STATE): a Read All of
// controller 65 with the state kept against one with none, and runs of 5,000 and 10,000 register
// writes with the state kept. The dump runs as the command line runs it, and once more without
// the handshakes' pauses, so that what the file costs shows against the device alone. The record
// of transfers is not kept, as in vorlik-cli. The file's size is the state file's alone: the
// journal's newest lines (at most 60 KiB) stand in the lock file.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bench/loaded_comm.h"
#include "platform/core/user_prompt.h"
#include "plugins/regdesk/core/description/builtin_descriptions.h"
#include "plugins/regdesk/core/description/scaler_registry.h"
#include "plugins/regdesk/core/operations/batch_reads.h"

namespace {

namespace regdesk = vorlik::regdesk;
namespace fs = std::filesystem;

class NoWait : public vorlik::script::Waiter {
 public:
  void SleepMs(uint32_t) override {}
  void BusyWaitUs(uint32_t) override {}
};

class NoProgress : public regdesk::ProgressSink {
 public:
  void SetRange(int) override {}
  void SetPosition(int) override {}
};

std::string StatePath() {
  return (fs::temp_directory_path() / ("vorlik-state-bench-" + std::to_string(getpid()))).string();
}

// Controller 65 afresh, its state kept in `stateFile` ("none": nowhere), and its description.
std::optional<regdesk::ScalerInfo> Connect(CLxComm& comm, const std::string& stateFile,
                                           benchmark::State& state) {
  setenv("VORLIK_SIM_STATE", stateFile.c_str(), 1);
  // As vorlik-cli runs: nothing reads the record of transfers.
  comm.KeepTraffic(false);
  if (comm.SetCmdLine(L"sim:65 sim-reset") != 0 || comm.SetDebugMode(3) != 0) {
    state.SkipWithError("the simulated monitor did not start");
    return std::nullopt;
  }
  vorlik::platform::ScriptedPrompt prompt;
  std::optional<regdesk::ScalerInfo> info =
      regdesk::ScalerRegistry(regdesk::BuiltInResources()).ReadBuiltIn(65, prompt);
  if (!info) state.SkipWithError("no description of controller 65");
  return info;
}

void Forget(CLxComm& comm, const std::string& stateFile) {
  comm.SetCmdLine(L"sim-reset");
  setenv("VORLIK_SIM_STATE", "none", 1);
  comm.SetCmdLine(L"sim:65");
  fs::remove(stateFile);
  fs::remove(stateFile + ".lock");
}

// Arguments: whether the state is kept, whether the handshakes' pauses are taken (as `vorlik-cli
// reg dump` takes them).
void ReadAllWithState(benchmark::State& state) {
  CLxComm* comm = vorlik::bench::LoadedComm(state);
  if (!comm) return;
  const bool kept = state.range(0) != 0;
  const bool pauses = state.range(1) != 0;
  const std::string stateFile = StatePath();
  const std::optional<regdesk::ScalerInfo> info = Connect(*comm, kept ? stateFile : "none", state);
  if (!info) return;
  const std::vector<uint8_t> everyPage(regdesk::kPageCount, 1);
  std::vector<uint8_t> image(regdesk::kImageSize);
  NoProgress sink;
  NoWait noWait;
  regdesk::OperationControl control;
  const regdesk::RegisterAccess access(
      *info, {}, *comm,
      pauses ? vorlik::script::SystemWaiter() : static_cast<vorlik::script::Waiter&>(noWait));
  std::string text;
  for (auto _ : state) {
    text.clear();
    if (regdesk::ReadAll(access, everyPage, std::span<uint8_t, regdesk::kImageSize>(image),
                         {sink, control}, text) != 0)
      state.SkipWithError("Read All failed");
  }
  state.SetLabel(std::string(kept ? "state kept in a file" : "state not kept") +
                 (pauses ? ", pauses taken" : ", no pauses"));
  if (kept) state.counters["file_bytes"] = static_cast<double>(fs::file_size(stateFile));
  Forget(*comm, stateFile);
}
BENCHMARK(ReadAllWithState)
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The plain registers of the description away from the blocks with side effects (page 0's
// identification, reset and selection registers, the DDR window, the USB bridge and mailbox,
// the MCU page): each write of a new value to one of them is a change to store.
std::vector<uint16_t> QuietRegisters(const regdesk::ScalerInfo& info) {
  std::vector<uint16_t> addresses;
  for (const auto& [number, page] : info.pages) {
    if (page.reserved || number == 0 || (number >= 0xA0 && number <= 0xAF) || number == 0xDF ||
        number == 0xFF)
      continue;
    for (uint32_t offset = page.start; offset <= page.end; ++offset)
      if (offset - page.start < page.types.size() && page.types[offset - page.start] == 1 &&
          offset != 0x9F)
        addresses.push_back(static_cast<uint16_t>(number * 256 + offset));
  }
  return addresses;
}

void WritesWithState(benchmark::State& state) {
  CLxComm* comm = vorlik::bench::LoadedComm(state);
  if (!comm) return;
  const std::string stateFile = StatePath();
  const std::optional<regdesk::ScalerInfo> info = Connect(*comm, stateFile, state);
  if (!info) return;
  const std::vector<uint16_t> addresses = QuietRegisters(*info);
  const auto writes = static_cast<size_t>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    comm->SetCmdLine(L"sim-reset");
    state.ResumeTiming();
    // Every register once, then again with another value, until the writes are made.
    for (size_t i = 0; i < writes; ++i)
      if (comm->WriteRegEx(addresses[i % addresses.size()], 1 + i / addresses.size()) != 0)
        state.SkipWithError("write failed");
  }
  state.counters["registers"] = static_cast<double>(std::min(writes, addresses.size()));
  state.counters["file_bytes"] = static_cast<double>(fs::file_size(stateFile));
  Forget(*comm, stateFile);
}
BENCHMARK(WritesWithState)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
