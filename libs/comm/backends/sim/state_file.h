// Keeps the simulated monitor's state between processes, as a powered monitor keeps its
// registers while the tools come and go. The window and the command line may use it at the same
// time: every operation takes the file lock, reads the state again when another process changed
// it, and writes it back when the operation changed something.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

#include "sim_device.h"

namespace vorlik::commlib::sim {

// Environment variable: a state file to use instead of the usual one, or "none" to keep nothing.
inline constexpr const char* kStateEnvironmentVariable = "VORLIK_SIM_STATE";

// VORLIK_SIM_STATE, else "$XDG_DATA_HOME/vorlik/sim-<icType>.state" (XDG_DATA_HOME defaulting
// to ~/.local/share); empty when the state is not kept.
std::string StateFileLocation(int icType);

class StateFile {
 public:
  explicit StateFile(std::string path);  // an empty path keeps nothing
  ~StateFile();
  StateFile(const StateFile&) = delete;
  StateFile& operator=(const StateFile&) = delete;

  const std::string& Path() const { return path_; }

  // Runs `operation` on the device brought up to date with the file, under the file lock, and
  // stores the device when the operation changed it.
  template <typename Operation>
  int32_t Transact(SimDevice& device, Operation&& operation) {
    if (path_.empty()) return operation(device);
    const Lock lock(*this);
    Refresh(device);
    const uint64_t before = device.ChangeCount();
    const int32_t result = operation(device);
    if (device.ChangeCount() != before) Store(device);
    return result;
  }

  // Switches the monitor off and on: the device returns to its reset state and the file goes.
  void PowerCycle(SimDevice& device);

 private:
  // What identifies one version of the file. A replaced file has a new inode, but inode numbers
  // are reused and times are coarse, so every store also counts on in the lock file.
  struct Stamp {
    uint64_t generation = 0;
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    int64_t seconds = 0;  // last modified
    int64_t nanoseconds = 0;
    bool operator==(const Stamp&) const = default;
  };

  class Lock {
   public:
    explicit Lock(StateFile& file);
    ~Lock();
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

   private:
    int fd_;
  };

  Stamp CurrentStamp();
  void CountStore();
  void Refresh(SimDevice& device);
  void Store(SimDevice& device);
  int LockDescriptor();

  std::string path_;
  int lockFd_ = -1;
  std::optional<Stamp> seen_;  // the version the device holds; none before the first look
};

}  // namespace vorlik::commlib::sim
