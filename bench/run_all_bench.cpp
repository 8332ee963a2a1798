// Run All of the script page's engine over text scripts of growing length, against a device that
// answers at once: what is left is the engine's own cost per step, which must not grow with the
// script.
#include <benchmark/benchmark.h>

#include <string>

#include "common/script/cmd_table.h"
#include "platform/core/user_prompt.h"
#include "plugins/scriptor/core/run_engine.h"

namespace vorlik::bench {
namespace {

class InstantComm : public CLxComm {
 public:
  int32_t WriteReg(uint32_t, uint32_t) override { return 0; }
  int32_t ReadReg(uint32_t, uint8_t* value) override {
    *value = 0x5A;
    return 0;
  }
};

struct NoWait : script::Waiter {
  void SleepMs(uint32_t) override {}
  void BusyWaitUs(uint32_t) override {}
};

class SilentSink : public scriptor::RunSink {
 public:
  void ShowResult(int32_t code) override { failed = failed || code != 0; }
  void SaveBusSettings() override {}
  void RestoreBusSettings() override {}
  void StepDone(const std::string&, size_t, const std::string&, int32_t) override {}
  bool failed = false;
};

// Writes, checked reads and comments in turn, one step per line, as users write them.
std::string Script(size_t steps) {
  static const char* const kLines[] = {"4, _AUTOINC, 0x10, 0x5A,", "//READ(0x10) 8'b0101XXXX",
                                       "// 25 °C, step ", "//READ(0x11)"};
  std::string text;
  for (size_t i = 0; i < steps; ++i) {
    text += kLines[i % 4];
    if (i % 4 == 2) text += std::to_string(i);
    text += "\r\n";
  }
  return text;
}

void BM_RunAll(benchmark::State& state) {
  const auto steps = static_cast<size_t>(state.range(0));
  const std::string script = Script(steps);
  InstantComm comm;
  NoWait clock;
  platform::ScriptedPrompt prompt;
  SilentSink sink;
  scriptor::ScriptDocument document;
  scriptor::RunOptions options;
  options.stopBeforeRun = false;
  scriptor::RunEngine engine(document, options, comm, prompt, sink, clock);
  for (auto _ : state) {
    document.text = script;
    if (!engine.RunAll() || sink.failed) state.SkipWithError("the run failed");
  }
  // Every read step must have filled its row: the run went through the whole script.
  if (document.results.size() != steps + 1 || document.results[steps - 1] != "0x5A,")
    state.SkipWithError("the results are not those of the whole script");
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * steps));
  state.counters["time_per_step"] =
      benchmark::Counter(static_cast<double>(state.iterations() * steps),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RunAll)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vorlik::bench
