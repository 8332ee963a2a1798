// Read All from the command line, as a user runs it: `vorlik-cli --sim bus-khz=0 reg dump` of
// controller 65 on a bus without time, the processor time of the whole process (user and system,
// from the kernel's account of the finished child). Each iteration runs the dump of every page
// and the dump of page 0x01 alone, one after the other: the same start, description and
// connection, so that their difference over the registers the full dump lists more is what Read
// All itself costs per register: from the fastest runs of each (and from the medians). Arguments:
// the monitor's state kept in a file (1, as by default) or not (0, VORLIK_SIM_STATE=none); register
// by register (0) or with block reads (1).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/atomic_file.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// A folder of this run's own for the state and the dumps.
fs::path Folder() {
  return fs::temp_directory_path() / ("vorlik-cli-bench-" + std::to_string(getpid()));
}

// The folder, there while a benchmark runs and gone however it ends.
struct RunFolder {
  RunFolder() { fs::create_directories(Folder()); }
  ~RunFolder() { fs::remove_all(Folder()); }
};

// The processor time of one run of vorlik-cli with `arguments`, in milliseconds; nothing when it
// could not be started or failed.
std::optional<double> CpuMilliseconds(const std::vector<std::string>& arguments,
                                      const std::string& stateSetting) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry; ++entry)
    if (!std::string_view(*entry).starts_with("VORLIK_SIM_STATE="))
      environment.emplace_back(*entry);
  environment.push_back("VORLIK_SIM_STATE=" + stateSetting);
  std::vector<char*> argv, envp;
  const std::string program = VORLIK_BIN_DIR "vorlik-cli";
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int spawned =
      posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return std::nullopt;
  int status = 0;
  struct rusage usage {};
  if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return std::nullopt;
  const auto milliseconds = [](const timeval& time) {
    return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_usec) / 1e3;
  };
  return milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime);
}

size_t ListedRegisters(const fs::path& dump) {
  const std::optional<std::string> text = vorlik::platform::ReadWholeFile(dump.string());
  // Every line but "[ReadAll]" and "ScalerID=41" lists one register.
  return text ? static_cast<size_t>(std::ranges::count(*text, '\n')) - 2 : 0;
}

void CliReadAll(benchmark::State& state) {
  const RunFolder folder;
  const bool kept = state.range(0) != 0;
  const bool blockReads = state.range(1) != 0;
  const std::string stateSetting = kept ? (Folder() / "sim.state").string() : "none";
  const std::string full = (Folder() / "full.txt").string(), one = (Folder() / "one.txt").string();
  std::vector<std::string> dump = {"--sim", "bus-khz=0", "reg", "dump", "-o", full};
  std::vector<std::string> onePage = {"--sim",   "bus-khz=0", "reg", "dump",
                                      "--pages", "0x01",      "-o",  one};
  if (blockReads) {
    dump.push_back("--block-reads");
    onePage.push_back("--block-reads");
  }
  // The state as the dumps before leave it: journal, newest lines and compactions under way.
  for (int i = 0; i < 6; ++i)
    if (!CpuMilliseconds(dump, stateSetting)) {
      state.SkipWithError("vorlik-cli reg dump failed");
      return;
    }
  std::vector<double> fullTimes, oneTimes;
  for (auto _ : state) {
    const std::optional<double> fullTime = CpuMilliseconds(dump, stateSetting);
    const std::optional<double> oneTime = CpuMilliseconds(onePage, stateSetting);
    if (!fullTime || !oneTime) {
      state.SkipWithError("vorlik-cli reg dump failed");
      return;
    }
    fullTimes.push_back(*fullTime);
    oneTimes.push_back(*oneTime);
  }
  // The fastest runs and the medians: the machine's other work only ever adds time, and the
  // dump's pauses leave the caches as cold as that work made them.
  const auto fastest = [](const std::vector<double>& times) { return std::ranges::min(times); };
  const auto median = [](std::vector<double> times) {
    std::ranges::sort(times);
    return times[times.size() / 2];
  };
  const double registers =
      static_cast<double>(ListedRegisters(full)) - static_cast<double>(ListedRegisters(one));
  state.counters["registers"] = registers;
  state.counters["full_dump_cpu_ms"] = fastest(fullTimes);
  state.counters["one_page_cpu_ms"] = fastest(oneTimes);
  state.counters["us_per_register"] = (fastest(fullTimes) - fastest(oneTimes)) * 1e3 / registers;
  state.counters["median_us_per_register"] =
      (median(fullTimes) - median(oneTimes)) * 1e3 / registers;
  state.SetLabel(std::string(kept ? "state kept" : "state not kept") +
                 (blockReads ? ", block reads" : ", register by register"));
}

BENCHMARK(CliReadAll)
    ->ArgNames({"kept", "block"})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({0, 1})
    ->Iterations(31)
    ->Unit(benchmark::kMillisecond);

}  // namespace
