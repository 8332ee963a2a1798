#include "state_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "atomic_file.h"
#include "state_codec.h"

namespace vorlik::commlib::sim {

std::string StateFileLocation(int icType) {
  if (const char* chosen = std::getenv(kStateEnvironmentVariable); chosen && *chosen)
    return std::string(chosen) == "none" ? std::string() : std::string(chosen);
  std::string dataHome;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
    dataHome = xdg;
  else if (const char* home = std::getenv("HOME"); home && *home == '/')
    dataHome = std::string(home) + "/.local/share";
  else
    return {};
  return dataHome + "/vorlik/sim-" + std::to_string(icType) + ".state";
}

StateFile::StateFile(std::string path) : path_(std::move(path)) {}

StateFile::~StateFile() {
  if (lockFd_ >= 0) close(lockFd_);
}

StateFile::Stamp StateFile::CurrentStamp() {
  Stamp stamp;
  if (lockFd_ < 0 ||
      pread(lockFd_, &stamp.generation, sizeof stamp.generation, 0) != sizeof stamp.generation)
    stamp.generation = 0;
  struct stat status {};
  if (stat(path_.c_str(), &status) == 0) {
    stamp.exists = true;
    stamp.device = status.st_dev;
    stamp.inode = status.st_ino;
    stamp.size = status.st_size;
    stamp.seconds = status.st_mtim.tv_sec;
    stamp.nanoseconds = status.st_mtim.tv_nsec;
  }
  return stamp;
}

void StateFile::CountStore() {
  const uint64_t generation = CurrentStamp().generation + 1;
  if (lockFd_ >= 0 && pwrite(lockFd_, &generation, sizeof generation, 0) != sizeof generation) {
    // Not counted: other processes still notice the store by the file's stamp.
  }
  seen_ = CurrentStamp();
}

// The lock lives in a file of its own: the state file is replaced on every write, and a lock on
// a replaced file would no longer exclude anyone.
int StateFile::LockDescriptor() {
  if (lockFd_ < 0) {
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ignored);
    lockFd_ = open((path_ + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  }
  return lockFd_;
}

StateFile::Lock::Lock(StateFile& file) : fd_(file.LockDescriptor()) {
  // Without a lock file (a read-only folder) the state is still used, just not shared safely.
  while (fd_ >= 0 && flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
  }
}

StateFile::Lock::~Lock() {
  if (fd_ >= 0) flock(fd_, LOCK_UN);
}

void StateFile::Refresh(SimDevice& device) {
  const Stamp current = CurrentStamp();
  if (seen_ && *seen_ == current) return;
  seen_ = current;
  const std::optional<std::string> text =
      current.exists ? platform::ReadWholeFile(path_) : std::nullopt;
  // A damaged file, or one of another chip, reads as a monitor that was just switched on.
  std::optional<SimState> state =
      text ? DecodeState(*text, device.Model(), device.ResetValues()) : std::nullopt;
  if (state)
    device.Restore(std::move(*state));
  else
    device.Reset();
}

void StateFile::Store(SimDevice& device) {
  // A state that cannot be written stays in this process only; the device keeps working.
  platform::ReplaceFileContents(path_,
                                EncodeState(device.Model(), device.ResetValues(), device.State()),
                                nullptr, platform::Durability::kRenameOnly);
  CountStore();
}

void StateFile::PowerCycle(SimDevice& device) {
  device.Reset();
  if (path_.empty()) return;
  const Lock lock(*this);
  unlink(path_.c_str());
  CountStore();
}

}  // namespace vorlik::commlib::sim
