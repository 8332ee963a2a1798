// Cost of the communication library over the simulated monitor, the way the register tool calls
// it: block reads of a page or a whole map, and single writes with and without the state kept
// between processes (the file lock, the check for another process's changes and the store).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/loaded_comm.h"

namespace {

// Opens the simulated monitor afresh, keeping its state in `stateFile` ("none": nowhere).
bool Connect(CLxComm& comm, const std::string& stateFile) {
  setenv("VORLIK_SIM_STATE", stateFile.c_str(), 1);
  return comm.SetCmdLine(L"sim:65 sim-reset") == 0;
}

void BlockRead(benchmark::State& state) {
  CLxComm* comm = vorlik::bench::LoadedComm(state);
  if (!comm || !Connect(*comm, "none")) return;
  const auto length = static_cast<uint32_t>(state.range(0));
  std::vector<uint8_t> buffer(length);
  for (auto _ : state) {
    if (comm->ReadRegsEx(0, length, buffer.data(), 1) != 0) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * length);
}
BENCHMARK(BlockRead)->RangeMultiplier(16)->Range(16, 0x10000);

// One register read through everything a read passes on a bus that takes no time: the export,
// the lock, the protocol, the traffic record, the simulated transport, its slave model and the
// simulated controller.
void SingleRead(benchmark::State& state) {
  CLxComm* comm = vorlik::bench::LoadedComm(state);
  if (!comm || !Connect(*comm, "none")) return;
  uint8_t value = 0;
  uint32_t address = 0;
  for (auto _ : state) {
    if (comm->ReadRegEx(address++ & 0xFFFF, &value) != 0) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(SingleRead);

// A read-write register of every controller: each write of a new value is a change to store.
constexpr uint32_t kScratch = 0x0010;

void SingleWrite(benchmark::State& state) {
  CLxComm* comm = vorlik::bench::LoadedComm(state);
  if (!comm) return;
  const bool kept = state.range(0) != 0;
  const std::string stateFile =
      (std::filesystem::temp_directory_path() / ("vorlik-comm-bench-" + std::to_string(getpid())))
          .string();
  if (!Connect(*comm, kept ? stateFile : "none")) return;
  uint32_t value = 0;
  for (auto _ : state)
    if (comm->WriteRegEx(kScratch, ++value & 0xFF) != 0) state.SkipWithError("write failed");
  state.SetLabel(kept ? "state kept in a file" : "state not kept");
  comm->SetCmdLine(L"sim-reset");
  std::filesystem::remove(stateFile + ".lock");
}
BENCHMARK(SingleWrite)->Arg(0)->Arg(1);

}  // namespace
