// The state file's incremental refresh on any appended text: a process that loaded the file
// reads only what another process appended after it. Whatever was appended, the refresh never
// crashes, and it ends where reading the whole file afresh ends: the same state, or a refusal
// of both. The first byte picks the chip (comm_fuzz_checks.h), the rest is appended to its file.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "fuzz/comm/comm_fuzz_checks.h"
#include "libs/comm/simulator/sim_device.h"
#include "libs/comm/simulator/state_codec.h"
#include "libs/comm/simulator/state_file.h"

namespace {

using namespace vorlik::commlib::sim;
using vorlik::commlib::fuzz::kModelIcTypes;

const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    const std::filesystem::path made =
        std::filesystem::temp_directory_path() / ("vorlik-state-refresh-" + std::to_string(getpid()));
    std::filesystem::create_directories(made);
    return made;
  }();
  return folder;
}

// Where the lock file keeps the generation count: after its header line "vorlik-sim-lock\n".
constexpr off_t kGenerationOffset = 16;

// What another process does when it stores: the lines go to the end of the file and the
// generation count in the lock file goes up.
void AppendAsAnotherProcess(const std::string& path, std::string_view lines) {
  std::ofstream(path, std::ios::binary | std::ios::app) << lines;
  const int lock = open((path + ".lock").c_str(), O_RDWR | O_CLOEXEC);
  VORLIK_FUZZ_CHECK(lock >= 0);
  uint64_t generation = 0;
  VORLIK_FUZZ_CHECK(pread(lock, &generation, sizeof generation, kGenerationOffset) == sizeof generation);
  ++generation;
  VORLIK_FUZZ_CHECK(pwrite(lock, &generation, sizeof generation, kGenerationOffset) == sizeof generation);
  close(lock);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int icType = kModelIcTypes[data[0] % kModelIcTypes.size()];
  std::optional<ChipModel> model = BuiltInChipModel(icType);
  VORLIK_FUZZ_CHECK(model.has_value());
  const std::string path = (Folder() / "refresh.state").string();
  std::filesystem::remove(path);
  std::filesystem::remove(path + ".lock");

  SimDevice loaded(*model);
  std::ofstream(path, std::ios::binary) << EncodeState(loaded.Model(), loaded.ResetValues(),
                                                       loaded.State());
  const auto unchanged = [](SimDevice&) { return int32_t{0}; };
  StateFile first(path);
  VORLIK_FUZZ_CHECK(first.Transact(loaded, unchanged) == 0);

  AppendAsAnotherProcess(path, vorlik::commlib::fuzz::AsText(data + 1, size - 1));
  const int32_t refreshed = first.Transact(loaded, unchanged);

  SimDevice afresh(*model);
  StateFile second(path);
  const int32_t read = second.Transact(afresh, unchanged);
  VORLIK_FUZZ_CHECK((refreshed == 0) == (read == 0));
  if (refreshed == 0) VORLIK_FUZZ_CHECK(loaded.State() == afresh.State());
  return 0;
}
