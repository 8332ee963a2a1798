// The register watch: how many samples a second the simulated monitor allows (one register, and
// eight registers read per sample) with no bus time and with its bus clocked at 100 and 400 kHz;
// and the time of one frame of the Watch window's plot (the lines taken from the session, then
// drawn) with 8 items and 100,000 samples each, on the offscreen platform.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QPixmap>
#include <QPointingDevice>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "bench/loaded_comm.h"
#include "platform/core/user_prompt.h"
#include "plugins/regdesk/core/description/builtin_descriptions.h"
#include "plugins/regdesk/core/description/scaler_registry.h"
#include "plugins/regdesk/core/fields/field_register.h"
#include "plugins/regdesk/core/watch/watch_poller.h"
#include "plugins/regdesk/core/watch/watch_session.h"
#include "plugins/regdesk/ui/watch_plot_view.h"

namespace {

namespace regdesk = vorlik::regdesk;

// Plain registers of controller 65 away from the blocks with side effects.
constexpr uint16_t kRegisters[] = {0x01E5, 0x0010, 0x0011, 0x0012, 0x0013, 0x0014, 0x0015, 0x0016};

std::vector<regdesk::WatchItem> Items(size_t count) {
  std::vector<regdesk::WatchItem> items;
  for (size_t i = 0; i < count; ++i)
    items.push_back({regdesk::MakeFieldRegister({regdesk::kRegPlain, kRegisters[i % 8]}, {}, {}),
                     std::nullopt});
  return items;
}

// Args: bus clock in kHz (0: no bus time), registers per sample.
void WatchSamples(benchmark::State& state) {
  CLxComm* library = vorlik::bench::LoadedComm(state);
  if (!library) return;
  setenv("VORLIK_SIM_STATE", "none", 1);
  const std::wstring connection =
      L"sim:65,bus-khz=" + std::to_wstring(state.range(0)) + L" sim-reset";
  if (library->SetCmdLine(connection.c_str()) != 0 || library->SetDebugMode(3) != 0) {
    state.SkipWithError("the simulated monitor refuses the connection");
    return;
  }
  vorlik::platform::ScriptedPrompt prompt;
  const regdesk::ScalerRegistry builtIns(regdesk::BuiltInResources());
  const std::optional<regdesk::ScalerInfo> info = builtIns.ReadBuiltIn(65, prompt);
  if (!info) {
    state.SkipWithError("no description of controller 65");
    return;
  }
  regdesk::WatchSession session(Items(static_cast<size_t>(state.range(1))));
  const regdesk::WatchReader reader(*info, *library);
  // The shortest interval: the bus sets the pace.
  regdesk::WatchPoller poller(session, reader, std::chrono::milliseconds(regdesk::kMinWatchIntervalMs));
  for (auto _ : state) {
    const regdesk::WatchSample sample = poller.PollOnce();
    if (sample.AnyFailed()) {
      state.SkipWithError("a read failed");
      return;
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(WatchSamples)
    ->ArgsProduct({{0, 100, 400}, {1, 8}})
    ->ArgNames({"khz", "registers"})
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2)
    ->UseRealTime();

void EnsureApplication() {
  static int argc = 1;
  static char name[] = "watch_bench";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QPointingDevice::primaryPointingDevice();
  static QApplication application(argc, argv);
}

// 8 items, 100,000 samples 10 ms apart (1,000 s): item i changes every 2^i samples, so the
// first changes at every sample and the last every 128.
regdesk::WatchSession& FullSession() {
  static regdesk::WatchSession session(Items(8), 100'000);
  if (session.Size() == 0)
    for (uint64_t n = 0; n < 100'000; ++n) {
      std::vector<regdesk::WatchValue> values;
      for (uint64_t i = 0; i < 8; ++i) values.push_back({(n >> i) % 16 + 16 * i, 0, false});
      session.Record(std::move(values), {}, static_cast<double>(n) * 0.01);
    }
  return session;
}

// Arg: the seconds shown (30: the window's scrolling view; 1000: zoomed out on every sample).
void WatchPlotFrame(benchmark::State& state) {
  EnsureApplication();
  regdesk::WatchSession& session = FullSession();
  regdesk::WatchPlotView view(nullptr);
  view.resize(860, 380);
  view.show();
  view.SetSession(&session);
  QCoreApplication::processEvents();
  if (state.range(0) > regdesk::WatchPlotView::kShownSeconds)
    view.chart()->zoomIn(QRectF(view.chart()->plotArea().topLeft(), view.chart()->plotArea().size()));
  const auto seconds = static_cast<double>(state.range(0));
  for (auto _ : state) {
    if (view.chart()->isZoomed()) {
      auto* axis = static_cast<QValueAxis*>(view.chart()->axes(Qt::Horizontal).front());
      axis->setRange(0, seconds);
    }
    view.Refresh();
    const QPixmap frame = view.grab();
    benchmark::DoNotOptimize(frame.cacheKey());
  }
}
BENCHMARK(WatchPlotFrame)->Arg(30)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
