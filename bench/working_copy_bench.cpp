// The compare's working copy after a write of all differences: 354 rows written back into a dump
// of 57 KB (a Read All) and of 447 KB (a Read All with "Read reserve"), the copy brought up to date
// one register at a time (a settings-file write per row) or with one write for the whole run.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/atomic_file.h"
#include "platform/core/profile.h"

namespace {

namespace fs = std::filesystem;
using vorlik::platform::ProfileEntry;

constexpr int kRows = 354;

// A private folder holding one dump of about `kilobytes` KB; removed with the object.
class Dump {
 public:
  explicit Dump(int kilobytes) {
    std::string pattern = (fs::temp_directory_path() / "vorlik-bench-XXXXXX").string();
    folder_ = mkdtemp(pattern.data()) ? pattern : std::string();
    std::string text = "[ReadAll]\r\nScalerID=41\r\n";
    char line[32];
    for (unsigned key = 0; text.size() < static_cast<size_t>(kilobytes) * 1024; ++key) {
      std::snprintf(line, sizeof line, "0x%04X_%04X=%02X\r\n", key >> 8, key & 0xFFFF, key & 0xFF);
      text += line;
      keys_.push_back(std::string(line, 11));
    }
    text_ = text;
  }
  ~Dump() {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  bool Reset() const { return vorlik::platform::ReplaceFileContents(Path(), text_); }
  std::string Path() const { return (fs::path(folder_) / "Current.tmp").string(); }
  // The rows written back: spread over the whole dump.
  std::vector<ProfileEntry> Rows() const {
    std::vector<ProfileEntry> rows;
    for (int i = 0; i < kRows; ++i) rows.push_back({keys_[i * keys_.size() / kRows], "5A"});
    return rows;
  }

 private:
  std::string folder_, text_;
  std::vector<std::string> keys_;
};

void BM_OneWritePerRow(benchmark::State& state) {
  const Dump dump(static_cast<int>(state.range(0)));
  const std::vector<ProfileEntry> rows = dump.Rows();
  for (auto _ : state) {
    state.PauseTiming();
    if (!dump.Reset()) state.SkipWithError("cannot write the dump");
    state.ResumeTiming();
    for (const ProfileEntry& row : rows)
      if (!vorlik::platform::WriteProfileString("ReadAll", row.key.c_str(), row.value.c_str(),
                                                dump.Path()))
        state.SkipWithError("write failed");
  }
}

void BM_OneWriteForAllRows(benchmark::State& state) {
  const Dump dump(static_cast<int>(state.range(0)));
  const std::vector<ProfileEntry> rows = dump.Rows();
  for (auto _ : state) {
    state.PauseTiming();
    if (!dump.Reset()) state.SkipWithError("cannot write the dump");
    state.ResumeTiming();
    if (!vorlik::platform::WriteProfileStrings("ReadAll", rows, dump.Path()))
      state.SkipWithError("write failed");
  }
}

// Wall time: each write replaces the file and waits for the disk.
BENCHMARK(BM_OneWritePerRow)
    ->Arg(57)
    ->Arg(447)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
BENCHMARK(BM_OneWriteForAllRows)->Arg(57)->Arg(447)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
