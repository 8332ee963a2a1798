// The executor's own cost per command, against a device that does nothing.
#include <benchmark/benchmark.h>

#include <initializer_list>
#include <vector>

#include "common/script/cmd_table.h"

namespace vorlik::bench {
namespace {

// Every operation the benchmark tables use succeeds at once.
class IdleComm : public CLxComm {
 public:
  // Returning 0 from each operation keeps RunCmdTable's result at 0, which RunTable takes as
  // success.
  int32_t WriteReg(uint32_t, uint32_t) override { return 0; }
  // Writing 0 leaves every read with a defined value in the output.
  int32_t ReadReg(uint32_t, uint8_t* value) override {
    *value = 0;
    return 0;
  }
  int32_t WriteRegBit(uint32_t, uint32_t, uint32_t) override { return 0; }
  int32_t WriteRegs(uint32_t, uint32_t, const uint8_t*, uint32_t) override { return 0; }
  int32_t ReadRegs(uint32_t, uint32_t, uint8_t*, uint32_t) override { return 0; }
  int32_t WriteRegEx(uint32_t, uint32_t) override { return 0; }
  int32_t Write32BitRegEx(uint32_t, uint32_t) override { return 0; }
  int32_t Write32BitRegsEx(uint32_t, uint32_t, const uint32_t*, uint32_t) override { return 0; }
};

// Delays in a table return at once, so only the executor's own work is timed.
struct NoWait : script::Waiter {
  void SleepMs(uint32_t) override {}
  void BusyWaitUs(uint32_t) override {}
};

// Each RunCmdTable call runs this many copies, and the items counted per iteration are multiplied
// by it.
constexpr size_t kCopies = 4096;

// kCopies copies of a run of commands.
std::vector<uint8_t> Table(std::initializer_list<uint8_t> commands) {
  std::vector<uint8_t> table;
  // The whole run is appended each time, so a 3-byte write gives a 12,288-byte table.
  for (size_t i = 0; i < kCopies; ++i) table.insert(table.end(), commands);
  return table;
}

void RunTable(benchmark::State& state, const std::vector<uint8_t>& table,
              size_t commandsPerCopy = 1) {
  IdleComm comm;
  NoWait waiter;
  // Sized once outside the loop, so the allocation is not timed and each iteration reuses the
  // buffer.
  std::vector<uint8_t> out(script::TableOutputLength(table));
  for (auto _ : state) {
    uint32_t count = 0;
    int32_t result = script::RunCmdTable(table, comm, out, &count, waiter);
    // The loop goes on after the error, but the benchmark is reported as failed.
    if (result != 0) state.SkipWithError("the table failed");
    benchmark::DoNotOptimize(count);
  }
  // Counts commands, not tables: for the mixed run, 4096 copies of 6 commands make 24,576 items
  // per iteration.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kCopies * commandsPerCopy));
}

void BM_RunWriteReg(benchmark::State& state) {
  RunTable(state, Table({0x03, 0x9F, 0x00}));
}
void BM_RunReadReg(benchmark::State& state) {
  RunTable(state, Table({0x05, 0xAC}));
}
void BM_RunWriteRegs16(benchmark::State& state) {
  RunTable(state, Table({0x16, 0x30, 0x00, 0x10, 0x01, 0,  1,  2,  3,  4, 5,
                         6,    7,    8,    9,    10,   11, 12, 13, 14, 15}));
}
void BM_RunWrite32BitRegsEx4(benchmark::State& state) {
  RunTable(state, Table({0x1F, 0x00, 0x00, 0x10, 0x00, 0x00, 0x04, 0x01, 0, 0, 0, 1,
                         0,    0,    0,    2,    0,    0,    0,    3,    0, 0, 0, 4}));
}
// What a translated script looks like: writes, bit writes, reads, 32-bit writes and delays.
void BM_RunMixed(benchmark::State& state) {
  // The 6 gives the number of commands in one copy, so the rate is per command like the
  // single-command runs.
  RunTable(state,
           Table({0x03, 0x9F, 0x00, 0x04, 0x10, 0xF0, 0x05, 0x05, 0xAC, 0x17, 0x10, 0x00, 0x04,
                  0x01, 0x1A, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x01}),
           6);
}

BENCHMARK(BM_RunWriteReg);
BENCHMARK(BM_RunReadReg);
BENCHMARK(BM_RunWriteRegs16);
BENCHMARK(BM_RunWrite32BitRegsEx4);
BENCHMARK(BM_RunMixed);

}  // namespace
}  // namespace vorlik::bench
