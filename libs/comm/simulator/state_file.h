// Keeps the simulated monitor's state between processes, as a powered monitor keeps its
// registers while the tools come and go. The window and the command line may use it at the same
// time, each for its own chip or the same one: the file holds every chip's lines (state_codec.h),
// a journal that is written anew, compact, when it has doubled.
//
// The lock file ("STATE.lock"), mapped into every process that keeps the state, holds what makes
// an operation cheap: a lock that costs no system call when nobody else holds it (a robust
// process-shared mutex: a process that dies holding it does not block the others), a generation
// count that tells at the cost of one load whether another process stored something since, and
// the journal's newest lines. Each operation that changes something appends the lines of what it
// changed there, in memory the other processes share, so that they see it at once; those lines
// move to the end of the state file when the space is full, when the file is written anew, and
// when the last process that stored them lets go of the state. Lines there are as safe as lines
// written to the file: both stand in the system's file cache, which the system writes out.
//
// A file that is not a regular file starting with a state file's header is never read or
// written, and nothing is made beside it: every operation then fails, and so does one whose
// change cannot be stored; the reason goes to stderr once. The lock file starts with a header of
// its own and is made whole or not at all; a file of that name without the header is someone
// else's and is never written either (an earlier version's lock, smaller, is replaced). State,
// lock and the folders made for them are private to the user (0600, 0700).
#pragma once

#include <pthread.h>
#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "libs/comm/simulator/sim_device.h"
#include "libs/comm/simulator/state_codec.h"

namespace vorlik::commlib::sim {

// Environment variable: a state file to use instead of the usual one, or "none" to keep nothing.
inline constexpr const char* kStateEnvironmentVariable = "VORLIK_SIM_STATE";

// The lock file: this line, then the shared journal. A file without it is not ours, and
// nothing is ever written into it.
inline constexpr std::string_view kLockHeader = "vorlik-sim-lock\n";

// The lock file after its header, mapped into every process that keeps the state. Only the
// generation is read without the lock.
struct SharedJournal {
  uint64_t generation;     // counts the stores
  uint64_t pendingLength;  // the bytes of `pending` in use: whole lines
  uint64_t moves;          // of `pending` into the state file, or the file written anew
  // The state file that `pending` follows: lines left behind a file that has since been
  // replaced by hand (a backup put back, say) do not belong to it.
  uint64_t fileDevice;
  uint64_t fileInode;
  pthread_mutex_t mutex;  // robust and process-shared
  // The journal's newest lines, which follow the state file's; when there are any, they start
  // with a chip line, so that they read the same whatever the file ends with.
  char pending[60 * 1024];
};

// Results of operations whose state cannot be kept ("Read fail!", "Write fail!").
inline constexpr int32_t kStateUnreadable = kReadFail;
inline constexpr int32_t kStateNotStored = kWriteFail;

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

  // Runs `operation` on the device brought up to date with the file and stores what it changed.
  // When another process stored something while the operation ran, the device is brought up to
  // date again and the operation runs once more, under the lock.
  template <typename Operation>
  int32_t Transact(SimDevice& device, Operation&& operation) {
    if (path_.empty()) return operation(device);
    // Nobody stored anything since this process last looked: one load of the shared count.
    if (loaded_ && Generation() == seenGeneration_)
      device.ClearChanges();
    else if (const int32_t problem = Prepare(device); problem != kOk)
      return problem;
    int32_t result = operation(device);
    if (device.Changes().empty()) return result;
    const Lock lock(*this);
    if (!lock.Held()) return Refuse(kStateNotStored, lock.Problem());
    if (lock.Recovered() || Generation() != seenGeneration_) {
      if (const int32_t problem = Load(device); problem != kOk) return problem;
      result = operation(device);
      if (device.Changes().empty()) return result;
    }
    if (const int32_t problem = Store(device); problem != kOk) return problem;
    return result;
  }

  // Switches the monitor off and on: the device returns to its reset state and its lines leave
  // the file (the file goes when no other chip has lines in it).
  int32_t PowerCycle(SimDevice& device);

 private:
  class Lock {
   public:
    // Without `wait`, held only when nobody else holds it.
    explicit Lock(StateFile& file, bool wait = true);
    ~Lock();
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

    bool Held() const { return held_; }
    // A process died holding the lock, perhaps half-way through a store: read everything again.
    bool Recovered() const { return recovered_; }
    std::string Problem() const;

   private:
    SharedJournal* journal_;
    bool held_ = false;
    bool recovered_ = false;
    int error_ = 0;
  };

  // Maps the generation count and, when another process stored something, reads the file again.
  int32_t Prepare(SimDevice& device);
  std::optional<std::string> ForeignStateFile() const;
  int OpenLockFile(const std::string& lockPath, std::string& reason);
  bool ReplaceEarlierLock(int fd, const std::string& lockPath);
  uint64_t Generation() const {
    return std::atomic_ref<uint64_t>(journal_->generation).load(std::memory_order_acquire);
  }
  void CountStore();
  // Under the lock: the lines appended since, or everything when the file was replaced or the
  // journal's newest lines moved into it.
  int32_t Refresh(SimDevice& device);
  // Under the lock: the whole file and the journal's newest lines.
  int32_t Load(SimDevice& device);
  // Under the lock: appends the device's changes, or writes the file anew.
  int32_t Store(SimDevice& device);
  // Under the lock: the journal's newest lines, then `text`, at the end of the file.
  bool MoveIntoFile(std::string_view text);
  int32_t Rewrite(SimDevice& device, bool withDevice);
  // Under the lock: whether the file is as this process last saw it.
  bool FileUnchanged() const;
  // The journal's newest lines when they follow the file this process has open; none otherwise.
  std::string_view PendingOfFile() const;
  std::string PendingDamagedText() const;
  // The state file, open for reading and (when allowed) appending; -1 when it does not exist.
  int32_t OpenState(bool& missing);
  void CloseState();
  int32_t Refuse(int32_t code, const std::string& reason);

  std::string path_;
  int lockFd_ = -1;
  SharedJournal* journal_ = nullptr;  // the lock file, mapped; shared with other processes
  uint64_t seenGeneration_ = 0;
  uint64_t seenMoves_ = 0;  // of the journal's newest lines into the file
  bool loaded_ = false;     // the device holds the file as of seenGeneration_
  int stateFd_ = -1;
  bool writable_ = false;
  dev_t device_ = 0;  // identity of the file stateFd_ has open
  ino_t inode_ = 0;
  off_t fileSize_ = 0;      // its size as last seen
  off_t readTo_ = 0;        // the whole lines in it read (or appended) so far
  bool halfLine_ = false;   // a line a process did not finish follows them
  size_t pendingRead_ = 0;  // the journal's newest lines (in the lock file) read so far
  off_t compactSize_ = 0;   // the size when it was last written whole
  StateReadPosition position_;
  std::string lastReason_;  // the reason last told, so that it is told once
  std::string storeText_;   // the lines of a store, kept for the next one's
};

}  // namespace vorlik::commlib::sim
