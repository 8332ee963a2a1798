// reg watch: registers and bit fields read at every interval, one line per sample (or per
// change), or CSV; it runs until its count or duration, or until Ctrl-C.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "cli/commands.h"
#include "cli/console_operation.h"
#include "cli/register_target.h"
#include "common/comm/ic_types.h"
#include "common/results/result_messages.h"
#include "platform/core/program_folder.h"
#include "platform/core/text_format.h"
#include "plugins/regdesk/core/watch/watch_csv.h"
#include "plugins/regdesk/core/watch/watch_item.h"
#include "plugins/regdesk/core/watch/watch_poller.h"

namespace vorlik::cli {

namespace {

// `interval` is in milliseconds and defaults to 100. `count` and `duration` stay empty when not
// given, and are passed to `WatchLimits` that way.
struct WatchArguments {
  std::vector<std::string> items;
  int64_t interval = 100;
  std::optional<uint64_t> count;
  std::optional<double> duration;
  bool changesOnly = false;
  bool csv = false;
  bool stopFirst = false;
};

// The items the arguments name: KEY, KEY.FIELD, REGISTER, REGISTER.FIELD or FIELD.
std::optional<std::vector<regdesk::WatchItem>> FindItems(
    const std::vector<std::string>& texts, const regdesk::WatchCatalog& catalog,
    const regdesk::ScalerInfo& info) {
  // The text is split at its first dot. When the part before the dot parses as a register or key,
  // the lookup is by database key, with the rest as the field name (empty when there is no dot).
  // Otherwise the whole text, dot included, is looked up by name. Example: "0x01E5.EN" looks up
  // key 0x01E5 and field "EN", while "GAIN.EN" is a name lookup. The first text that names nothing
  // ends the search. Order and duplicates are kept.
  std::vector<regdesk::WatchItem> items;
  for (const std::string& text : texts) {
    const size_t dot = text.find('.');
    const std::optional<Target> target = ParseTarget(text.substr(0, dot));
    const regdesk::WatchLookup found =
        target ? catalog.ByKey(DatabaseKeyOf(*target, info),
                               dot == std::string::npos ? "" : text.substr(dot + 1))
               : catalog.ByName(text);
    if (!found.item) {
      std::cerr << "vorlik-cli: " << text << ": " << found.problem << '\n';
      return std::nullopt;
    }
    items.push_back(*found.item);
  }
  return items;
}

// Prints each sample as it is recorded (on the worker), and names each failure as it begins.
class SamplePrinter {
 public:
  // Holds references to the items and arguments, which must outlive the printer, as the locals in
  // `RunWatch` do.
  SamplePrinter(const std::vector<regdesk::WatchItem>& items, const WatchArguments& args)
      : items_(items), args_(args), failing_(items.size(), 0) {}

  // `failing_` holds each item's previous result and starts at 0. A message is printed only when a
  // read enters a failure or changes to a different code. `failuresMoved` is also set on recovery.
  // Example: results 0, 5, 5, 0 print one message, on the second sample, and mark the second and
  // fourth samples as moved.
  void Print(const regdesk::WatchSample& sample) {
    bool failuresMoved = false;
    for (size_t i = 0; i < sample.values.size(); ++i) {
      const int32_t result = sample.values[i].result;
      if (result != failing_[i]) failuresMoved = true;
      if (result != 0 && result != failing_[i])
        std::cerr << "vorlik-cli: " << regdesk::IsoTime(sample.time) << ' ' << items_[i].Label()
                  << ": " << results::ResultStatusText(result) << '\n';
      failing_[i] = result;
      if (result != 0) anyFailed = true;
    }
    // In `--changes-only` mode, a sample is printed when it is the first, when a value changed, or
    // when a failure began, ended or changed.
    const bool shown = !args_.changesOnly || printed_ == 0 || sample.AnyChanged() || failuresMoved;
    if (!shown) return;
    ++printed_;
    if (args_.csv) {
      std::cout << regdesk::WatchCsvRow(sample, items_.size(), results::ResultStatusText);
    } else {
      std::cout << regdesk::IsoTime(sample.time);
      for (size_t i = 0; i < sample.values.size(); ++i) {
        const regdesk::WatchValue& value = sample.values[i];
        std::cout << ' '
                  << (value.result != 0
                          ? std::string("--")
                          : platform::HexDigits(value.value, (items_[i].Bits() + 3) / 4) +
                                (value.changed ? "*" : ""));
      }
      std::cout << '\n';
    }
    // Another program reads the lines as they come.
    if (!std::cout.flush()) outputFailed = true;
  }

  // These flags are atomic because `Print` sets them on the worker while `RunWatch` reads them on
  // the main thread.
  std::atomic<bool> outputFailed{false};
  std::atomic<bool> anyFailed{false};

 private:
  const std::vector<regdesk::WatchItem>& items_;
  const WatchArguments& args_;
  std::vector<int32_t> failing_;
  // Counts printed samples. While it is 0, the first sample is always shown.
  uint64_t printed_ = 0;
};

int RunWatch(const GlobalOptions& options, const WatchArguments& args) {
  DeviceSession session;
  // `Open`, not `OpenStopped`: with `--stop` the firmware is stopped here. Otherwise slave
  // addresses are applied and the chip identified while the firmware keeps running.
  if (!session.Open(options)) return 1;
  // A watch is for a running monitor: the firmware is stopped only when asked.
  if (args.stopFirst) {
    if (!DeviceSession::Check(session.comm.ScalerStop())) return 1;
  } else {
    session.comm.ApplySlaveAddresses();
    if (!DeviceSession::Check(session.comm.IdentifyChip(true))) return 1;
  }
  const std::optional<regdesk::ScalerInfo> info = session.IdentifiedDescription();
  if (!info) return 1;
  std::string problem;
  const regdesk::WatchCatalog catalog = regdesk::WatchCatalog::Load(
      platform::ResolveInProgramFolder(std::string(comm::ModelNameOf(info->scalerId)) + "/"),
      info->page32Count != 0, problem);
  // A catalog problem is only a warning. The lookup below still decides whether the items can be
  // found, and exits with status 2 if not.
  if (!problem.empty()) std::cerr << "vorlik-cli: " << problem << '\n';
  const std::optional<std::vector<regdesk::WatchItem>> items = FindItems(args.items, catalog, *info);
  if (!items) return 2;

  regdesk::WatchSession watch(*items);
  const regdesk::WatchReader reader(*info, session.comm);
  regdesk::WatchPoller poller(watch, reader, std::chrono::milliseconds(args.interval));
  SamplePrinter printer(*items, args);
  // The observer is set before the poller starts, so the very first sample is printed.
  watch.SetSampleObserver([&printer](const regdesk::WatchSample& sample) { printer.Print(sample); });

  std::string legend;
  for (const regdesk::WatchItem& item : *items) legend += (legend.empty() ? "" : " | ") + item.Label();
  std::cerr << "vorlik-cli: watching every " << args.interval << " ms: " << legend << '\n';
  // The CSV header is written before any sample, and a write failure here ends the run with status
  // 1 before polling.
  if (args.csv && !(std::cout << regdesk::WatchCsvHeader(*items) << std::flush)) return 1;

  regdesk::WatchLimits limits;
  limits.count = args.count;
  if (args.duration)
    limits.duration = std::chrono::milliseconds(static_cast<int64_t>(*args.duration * 1000));
  // Ctrl-C ends the watch instead of the process, so that what was read is written.
  regdesk::OperationControl control;
  {
    // The main thread only waits, checking every 5 ms for the poller's end, Ctrl-C or failed
    // output. The interrupt handling lasts only for this block.
    const InterruptCancels interrupt(control);
    poller.Start(limits);
    while (poller.Running() && !control.IsCancelled() && !printer.outputFailed)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    poller.Stop();
  }

  // `taken` counts every sample started, while the rate uses the kept samples: intervals divided
  // by the time between the first and last. Example: 11 samples over 1.0 s give "10.0 per second".
  // Fewer than two samples give no rate.
  const std::vector<regdesk::WatchSample> kept = watch.SamplesSince(0);
  const uint64_t taken = watch.NextSequence();
  const double span = kept.size() > 1 ? kept.back().seconds - kept.front().seconds : 0;
  char rate[64] = "";
  if (span > 0)
    std::snprintf(rate, sizeof rate, ", %.1f per second",
                  static_cast<double>(kept.size() - 1) / span);
  std::cerr << "vorlik-cli: " << taken << " samples" << rate << " (interval " << args.interval
            << " ms)\n";
  // Failed output outranks an interrupt, and an interrupt outranks failed reads.
  if (printer.outputFailed || !std::cout.flush()) return 1;
  if (control.IsCancelled()) return kInterruptedExitStatus;
  // Reads that failed were named as they began; the run as a whole did not succeed.
  return printer.anyFailed ? 1 : 0;
}

}  // namespace

void AddRegWatchCommand(CLI::App& reg, CommandContext& context) {
  auto args = std::make_shared<WatchArguments>();
  auto* watch = reg.add_subcommand(
      "watch",
      "Read registers and bit fields at every interval and print one line per sample: the time "
      "(ISO 8601, UTC) and each item's value in hexadecimal, '*' after a value that changed, "
      "'--' for a failed read (its message on stderr when the failure begins; the watch goes "
      "on). An item is a register or key as reg read takes it (0x01E5, 0x6162_05, 0x00120010), "
      "KEY.FIELD, a register's name, REGISTER.FIELD, or a field's name that only one register "
      "has (see reg search). The firmware is not stopped (a watch is for a running monitor) "
      "unless --stop is given. Ends after --count samples or --duration seconds, or at Ctrl-C "
      "(exit status 130 after the lines read are written); exit status 1 when a read failed. The "
      "number of samples and the rate the bus allowed go to stderr");
  watch->add_option("ITEM", args->items, "KEY, KEY.FIELD, REGISTER, REGISTER.FIELD or FIELD")
      ->required();
  // The interval text is parsed here only to check it. `WatchIntervalProblem` supplies the refusal
  // text, and an empty result means the interval is accepted. Text that is not a number is refused
  // with its own message.
  watch->add_option("--interval", args->interval, "Milliseconds between samples (at least 10)")
      ->capture_default_str()
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            try {
              return regdesk::WatchIntervalProblem(std::stoll(text));
            } catch (const std::exception&) {
              return "the interval is a number of milliseconds";
            }
          },
          "MS"));
  watch->add_option("--count", args->count, "Stop after N samples")->check(CLI::PositiveNumber);
  watch->add_option("--duration", args->duration, "Stop after S seconds")
      ->check(CLI::PositiveNumber & CLI::Range(0.0, 1e9));
  watch->add_flag("--changes-only", args->changesOnly,
                  "Print the first sample, then only samples in which a value changed or a read "
                  "began or stopped failing");
  watch->add_flag("--csv", args->csv,
                  "Write CSV: a header 'time' and one column per item (its key and name), then "
                  "one row per sample, values in decimal, a failed read as its message");
  watch->add_flag("--stop", args->stopFirst, "Send Scaler Stop before watching");
  watch->callback([args, &context] { context.exitCode = RunWatch(context.options, *args); });
}

}  // namespace vorlik::cli
