// What the debug-message window costs a Read All. The dump of every page of controller 65 on the
// simulated monitor (answering at once, and with its bus at 400 kHz), alone and while a thread does what the shown window does
// on each 50 ms tick: read what the library's traffic record added, turn it into log entries,
// keep them in the bounded log, and format a screenful of lines. And that work on its own, per
// transfer, against transfers that are already there.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

#include "bench/loaded_comm.h"
#include "common/script/cmd_table.h"
#include "platform/core/user_prompt.h"
#include "plugins/debugmessage/core/debug_log.h"
#include "plugins/debugmessage/core/traffic_follower.h"
#include "plugins/regdesk/core/description/builtin_descriptions.h"
#include "plugins/regdesk/core/description/scaler_registry.h"
#include "plugins/regdesk/core/operations/batch_reads.h"

namespace {

namespace regdesk = vorlik::regdesk;
namespace dm = vorlik::debugmessage;

constexpr size_t kScreenful = 30;
constexpr auto kTick = std::chrono::milliseconds(10);  // the window's kRefreshMs

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// One tick of the shown window, on its own thread here instead of the UI thread.
class WindowWork {
 public:
  explicit WindowWork(void* module) : source_(module) {}

  void Tick() {
    for (;;) {
      const size_t count = source_.Read(follower_.LastSequence(), batch_);
      const std::span<const CommTransfer> read(batch_.data(), count);
      transfers_ += count;
      const std::vector<dm::LogEntry> entries = follower_.Take(read);
      const std::span<const dm::LogEntry> fitting = log_.Fitting(entries);
      benchmark::DoNotOptimize(log_.RowsDroppedFor(fitting.size()));
      log_.MakeRoomFor(fitting.size());
      benchmark::DoNotOptimize(log_.RowsAddedBy(fitting));
      log_.Append(entries);
      if (count < batch_.size()) break;
    }
    for (size_t row = log_.Rows() > kScreenful ? log_.Rows() - kScreenful : 0; row < log_.Rows();
         ++row)
      benchmark::DoNotOptimize(dm::FormatEntry(log_.Row(row)));
  }

  // Counts from here on.
  void Start() {
    start_ = follower_.LastSequence();
    transfers_ = 0;
  }
  uint64_t Transfers() const { return transfers_; }
  // Transfers the record had already dropped when a tick came to read them.
  uint64_t Missed() const { return follower_.LastSequence() - start_ - transfers_; }

 private:
  dm::TrafficSource source_;
  dm::TrafficFollower follower_;
  dm::DebugLog log_;
  std::array<CommTransfer, 4096> batch_{};  // a call's worth, as the window reads
  uint64_t start_ = 0;
  uint64_t transfers_ = 0;
};

class NoProgress : public regdesk::ProgressSink {
 public:
  void SetRange(int) override {}
  void SetPosition(int) override {}
};

// Arguments: bus kHz, 1 to run the window's work beside the dump.
void ReadAllWithDebugWindow(benchmark::State& state) {
  CLxComm* library = vorlik::bench::LoadedComm(state);
  if (!library) return;
  setenv("VORLIK_SIM_STATE", "none", 1);
  vorlik::platform::ScriptedPrompt prompt;
  const regdesk::ScalerRegistry builtIns(regdesk::BuiltInResources());
  const std::optional<regdesk::ScalerInfo> info = builtIns.ReadBuiltIn(65, prompt);
  const std::wstring connection = L"sim:65,bus-khz=" + std::to_wstring(state.range(0)) +
                                  L" sim-reset";
  if (!info || library->SetCmdLine(connection.c_str()) != 0 || library->SetDebugMode(3) != 0) {
    state.SkipWithError("no simulated controller 65");
    return;
  }
  const bool followed = state.range(1) != 0;
  const std::vector<uint8_t> everyPage(regdesk::kPageCount, 1);
  std::vector<uint8_t> image(regdesk::kImageSize);
  vorlik::script::Waiter& waiter = vorlik::script::SystemWaiter();
  const regdesk::RegisterAccess access(*info, {}, *library, waiter);
  NoProgress sink;
  regdesk::OperationControl control;

  WindowWork window(library->module);
  window.Tick();  // what came before the dump is not its cost
  window.Start();
  std::atomic<bool> done = false;
  double windowCpu = 0;
  int32_t result = 0;
  for (auto _ : state) {
    std::thread follower;
    if (followed)
      follower = std::thread([&] {
        const double start = ThreadCpuSeconds();
        while (!done) {
          std::this_thread::sleep_for(kTick);
          window.Tick();
        }
        windowCpu = ThreadCpuSeconds() - start;
      });
    std::string text;
    result = regdesk::ReadAll(access, everyPage, std::span<uint8_t, regdesk::kImageSize>(image),
                              {sink, control}, text);
    done = true;
    if (follower.joinable()) follower.join();
  }
  // The window reads on after the dump: what its last tick left is not lost.
  if (followed) window.Tick();
  if (result != 0) {
    state.SkipWithError("Read All failed");
    return;
  }
  const double listed = static_cast<double>(window.Transfers());
  state.counters["transfers_listed"] = listed;
  state.counters["transfers_missed"] = static_cast<double>(window.Missed());
  state.counters["window_cpu_ms"] = windowCpu * 1e3;
  if (listed > 0) state.counters["window_ns_per_transfer"] = windowCpu * 1e9 / listed;
}
// Bus 0: the default simulated monitor, which answers at once (the most transfers a tick).
BENCHMARK(ReadAllWithDebugWindow)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({400, 0})
    ->Args({400, 1})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

// The window's work per transfer, in batches of 256 as a tick of a fast bus brings them, into a
// log that is full (so each batch also drops as many).
void FollowIntoAFullLog(benchmark::State& state) {
  dm::TrafficFollower follower;
  dm::DebugLog log;
  std::vector<CommTransfer> batch(256);
  uint64_t sequence = 0;
  auto next = [&] {
    for (CommTransfer& t : batch) {
      t = {};
      t.sequence = ++sequence;
      t.startMicroseconds = static_cast<int64_t>(sequence);
      t.durationNanoseconds = 84'000;
      t.slave = 0x6A;
      t.reads = 1;
      t.outLength = 5;
      t.inLength = 2;
      std::strcpy(t.transport, "sim");
    }
    return follower.Take(batch);
  };
  while (log.Size() < log.Capacity()) log.Append(next());
  for (auto _ : state) {
    const std::vector<dm::LogEntry> entries = next();
    log.MakeRoomFor(entries.size());
    log.Append(entries);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(batch.size()));
}
BENCHMARK(FollowIntoAFullLog);

// One line of the list, as the view asks for each row it shows.
void FormatOneLine(benchmark::State& state) {
  CommTransfer t{};
  t.startMicroseconds = 1'797'157'230'000'123;
  t.durationNanoseconds = 84'000;
  t.slave = 0x6A;
  t.reads = 1;
  t.outLength = 5;
  t.inLength = 2;
  t.out[0] = 0x10;
  t.in[1] = 0x41;
  std::strcpy(t.transport, "sim");
  const dm::LogEntry entry = dm::LogEntry::Transfer(t);
  for (auto _ : state) benchmark::DoNotOptimize(dm::FormatEntry(entry));
}
BENCHMARK(FormatOneLine);

}  // namespace
