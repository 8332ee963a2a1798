// The state's incremental refresh on any appended text: a process that loaded the state reads
// only the lines another process appended after it to the journal's newest lines in the lock
// file. Whatever was appended, the refresh never crashes, and it ends where reading everything
// afresh ends: the same state, or a refusal of both. The first byte picks the chip
// (comm_fuzz_checks.h), the rest is appended.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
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
    const std::filesystem::path made = std::filesystem::temp_directory_path() /
                                       ("vorlik-state-refresh-" + std::to_string(getpid()));
    std::filesystem::create_directories(made);
    return made;
  }();
  return folder;
}

// Where the lock file keeps what another process changes when it stores.
constexpr off_t kJournalOffset = kLockHeader.size();
constexpr off_t kGenerationOffset = kJournalOffset + offsetof(SharedJournal, generation);
constexpr off_t kPendingLengthOffset = kJournalOffset + offsetof(SharedJournal, pendingLength);
constexpr off_t kPendingOffset = kJournalOffset + offsetof(SharedJournal, pending);
constexpr off_t kFileOffset = kJournalOffset + offsetof(SharedJournal, fileDevice);
static_assert(offsetof(SharedJournal, fileInode) == offsetof(SharedJournal, fileDevice) + 8);

// What another process does when it stores: the lines go to the end of the journal's newest
// lines, and the generation count goes up.
void AppendAsAnotherProcess(const std::string& path, std::string_view lines) {
  const int lock = open((path + ".lock").c_str(), O_RDWR | O_CLOEXEC);
  VORLIK_FUZZ_CHECK(lock >= 0);
  uint64_t length = 0, generation = 0;
  VORLIK_FUZZ_CHECK(pread(lock, &length, sizeof length, kPendingLengthOffset) == sizeof length);
  struct stat state {};
  VORLIK_FUZZ_CHECK(stat(path.c_str(), &state) == 0);
  const uint64_t file[] = {static_cast<uint64_t>(state.st_dev),
                           static_cast<uint64_t>(state.st_ino)};
  VORLIK_FUZZ_CHECK(pwrite(lock, file, sizeof file, kFileOffset) == sizeof file);
  lines = lines.substr(0, sizeof SharedJournal::pending - length);
  VORLIK_FUZZ_CHECK(
      pwrite(lock, lines.data(), lines.size(), kPendingOffset + static_cast<off_t>(length)) ==
      static_cast<ssize_t>(lines.size()));
  length += lines.size();
  VORLIK_FUZZ_CHECK(pwrite(lock, &length, sizeof length, kPendingLengthOffset) == sizeof length);
  VORLIK_FUZZ_CHECK(pread(lock, &generation, sizeof generation, kGenerationOffset) ==
                    sizeof generation);
  ++generation;
  VORLIK_FUZZ_CHECK(pwrite(lock, &generation, sizeof generation, kGenerationOffset) ==
                    sizeof generation);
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
  std::ofstream(path, std::ios::binary)
      << EncodeState(loaded.Model(), loaded.ResetValues(), loaded.State());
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
