// The dummy check's cost per record against the length of the controller's manual list: every
// record looks its key up in the list, so the cost per record must not grow with the list.
// The records are all read-only (the check only lists them), so no device is touched.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "plugins/regdesk/core/checks/register_check.h"

namespace {

using namespace vorlik::regdesk;

class NoProgress : public ProgressSink {
 public:
  void SetRange(int) override {}
  void SetPosition(int) override {}
};

constexpr int kRecords = 2000;

void DummyCheckWithManualList(benchmark::State& state) {
  const auto entries = static_cast<int>(state.range(0));
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("vorlik-manual-bench-" + std::to_string(entries));
  std::filesystem::create_directories(folder / kManualFolder);
  {
    std::ofstream list(folder / kManualFolder / kDummyManualFile);
    char line[32];
    for (int k = 0; k < entries; ++k) {
      std::snprintf(line, sizeof line, "0x%04X, 7 : 0\n", 0x8000 + k % 0x7000);
      list << line;
    }
  }
  std::vector<CheckRecord> records(kRecords);
  for (int k = 0; k < kRecords; ++k) {
    records[k].address = static_cast<uint32_t>(k);
    records[k].type = 1;
    records[k].access = 1;  // read-only: listed for a person, never written
    records[k].msb = 7;
  }
  ScalerInfo info;
  info.scalerId = 65;
  CLxComm comm;  // never called
  const RegisterAccess access(info, {}, comm);
  NoProgress progress;
  OperationControl control;
  vorlik::platform::ScriptedPrompt prompt;
  const CheckContext context{access, {progress, control}, prompt, folder.string() + "/"};
  for (auto _ : state) {
    CheckOutcome outcome;
    benchmark::DoNotOptimize(RunDummyCheck(context, records, outcome));
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
  std::filesystem::remove_all(folder);
}
BENCHMARK(DummyCheckWithManualList)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
