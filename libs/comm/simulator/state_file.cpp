#include "libs/comm/simulator/state_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/core/atomic_file.h"
#include "platform/core/user_folders.h"

namespace vorlik::commlib::sim {

namespace {

// The journal is written anew when it has doubled, but not while it is this small.
constexpr off_t kSmallestCompaction = 64 * 1024;
// No state comes near this (a chip whose every register, port byte, 32-bit word and EEPROM byte
// differs from reset is a few MiB, and the journal is compacted when it has doubled): a larger
// file is refused unread, as whatever has grown it is no state of ours.
constexpr off_t kLargestStateFile = static_cast<off_t>(platform::kMaxWholeFileBytes);
// The lock file: this line, then the generation word. A file without it is not ours, and
// nothing is ever written into it.
constexpr std::string_view kLockHeader = "vorlik-sim-lock\n";
constexpr off_t kLockFileSize = kLockHeader.size() + sizeof(uint64_t);
static_assert(kLockHeader.size() % alignof(uint64_t) == 0);
// Earlier versions' lock: the generation word alone, in the simulator's own folder.
constexpr off_t kEarlierLockFileSize = sizeof(uint64_t);

std::string ErrorText() {
  return std::strerror(errno);
}

std::string TooLargeText(const std::string& path) {
  return path + " is larger than " + std::to_string(kLargestStateFile >> 20) +
         " MiB, more than any state; it is left alone";
}

bool ReadAt(int fd, off_t offset, size_t length, std::string& bytes) {
  bytes.resize(length);
  size_t done = 0;
  while (done < length) {
    const ssize_t count =
        pread(fd, bytes.data() + done, length - done, offset + static_cast<off_t>(done));
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    done += static_cast<size_t>(count);
  }
  return true;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t count = write(fd, bytes.data(), bytes.size());
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(count));
  }
  return true;
}

// The bytes up to and including the last new line: the lines read whole.
size_t WholeLines(std::string_view text) {
  const size_t last = text.rfind('\n');
  return last == std::string_view::npos ? 0 : last + 1;
}

}  // namespace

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
  CloseState();
  if (generation_) munmap(reinterpret_cast<char*>(generation_) - kLockHeader.size(), kLockFileSize);
  if (lockFd_ >= 0) close(lockFd_);
}

int32_t StateFile::Refuse(int32_t code, const std::string& reason) {
  const std::string text = "simulated monitor: " + reason;
  if (text != lastReason_) std::fprintf(stderr, "%s\n", text.c_str());
  lastReason_ = text;
  return code;
}

uint64_t StateFile::Generation() const {
  return std::atomic_ref<uint64_t>(*generation_).load(std::memory_order_acquire);
}

void StateFile::CountStore() {
  seenGeneration_ = std::atomic_ref<uint64_t>(*generation_).fetch_add(1) + 1;
}

StateFile::Lock::Lock(StateFile& file) : fd_(file.lockFd_) {
  while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
  }
}

StateFile::Lock::~Lock() {
  flock(fd_, LOCK_UN);
}

// Whether what stands at `path` may be kept as a state file: nothing, or a regular file that
// starts as one. Looked at before anything is made beside it.
std::optional<std::string> StateFile::ForeignStateFile() const {
  struct stat status {};
  if (stat(path_.c_str(), &status) != 0) return std::nullopt;
  if (!S_ISREG(status.st_mode)) return path_ + " is not a regular file; it is left alone";
  const int fd = open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  std::string start;
  const bool read = fd >= 0 && ReadAt(fd, 0, StateHeader().find(' '), start);
  if (fd >= 0) close(fd);
  if (read && StateHeader().starts_with(start)) return std::nullopt;
  return path_ + " is not a state file of the simulated monitor; it is left alone";
}

// Opens the lock file, making it when there is none: whole, with its header, or not at all (a
// half-made one would look like someone else's file to the next process).
int StateFile::OpenLockFile(const std::string& lockPath, std::string& reason) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int fd = open(lockPath.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd >= 0 || errno != ENOENT) {
      if (fd < 0) reason = "the state cannot be kept: " + lockPath + ": " + ErrorText();
      return fd;
    }
    std::string lock(kLockHeader);
    lock.append(sizeof(uint64_t), '\0');
    std::string error;
    if (!platform::CreateFileWithContents(lockPath, lock, 0600, &error) && errno != EEXIST) {
      reason = "the state cannot be kept: " + error;
      return -1;
    }
  }
  reason = "the state cannot be kept: " + lockPath + " keeps disappearing";
  return -1;
}

// An earlier version's lock (the bare generation word) in the simulator's own folder is
// replaced by a lock of this version, under its own lock so that one process does it.
bool StateFile::ReplaceEarlierLock(int fd, const std::string& lockPath) {
  const std::string ownFolder = std::filesystem::path(StateFileLocation(0)).parent_path();
  if (std::getenv(kStateEnvironmentVariable) ||
      std::filesystem::path(lockPath).parent_path() != ownFolder)
    return false;
  while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
  }
  struct stat held {}, named {};
  bool replaced = false;
  if (fstat(fd, &held) == 0 && lstat(lockPath.c_str(), &named) == 0 &&
      held.st_ino == named.st_ino && held.st_dev == named.st_dev) {
    std::string lock(kLockHeader);
    lock.append(sizeof(uint64_t), '\0');
    replaced = platform::ReplaceFileContents(lockPath, lock, nullptr,
                                             platform::Durability::kFlushed, 0600);
  } else {
    replaced = true;  // another process replaced it meanwhile
  }
  flock(fd, LOCK_UN);
  return replaced;
}

int32_t StateFile::Prepare(SimDevice& device) {
  device.ClearChanges();
  if (!generation_) {
    // Nothing is created beside a path that names something else than a state file.
    if (auto foreign = ForeignStateFile()) return Refuse(kStateUnreadable, *foreign);
    const std::string folder = std::filesystem::path(path_).parent_path().string();
    if (!folder.empty()) platform::MakePrivateFolders(folder);
    // The lock lives in a file of its own: the state file is replaced when it is compacted, and
    // a lock on a replaced file would no longer exclude anyone.
    const std::string lockPath = path_ + ".lock";
    std::string reason;
    int fd = OpenLockFile(lockPath, reason);
    if (fd < 0) return Refuse(kStateUnreadable, reason);
    struct stat lock {};
    std::string header;
    bool ours = fstat(fd, &lock) == 0 && S_ISREG(lock.st_mode) && lock.st_uid == geteuid();
    if (ours && lock.st_size == kEarlierLockFileSize && ReplaceEarlierLock(fd, lockPath)) {
      close(fd);
      fd = OpenLockFile(lockPath, reason);
      if (fd < 0) return Refuse(kStateUnreadable, reason);
      ours = fstat(fd, &lock) == 0 && S_ISREG(lock.st_mode);
    }
    ours = ours && lock.st_size == kLockFileSize && ReadAt(fd, 0, kLockHeader.size(), header) &&
           header == kLockHeader;
    if (!ours) {
      close(fd);
      return Refuse(kStateUnreadable,
                    lockPath + " is not the simulated monitor's lock file; it is left alone");
    }
    void* mapped = mmap(nullptr, kLockFileSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (mapped == MAP_FAILED) {
      close(fd);
      return Refuse(kStateUnreadable, "the state cannot be kept: " + lockPath + ": " + ErrorText());
    }
    lockFd_ = fd;
    generation_ = reinterpret_cast<uint64_t*>(static_cast<char*>(mapped) + kLockHeader.size());
  }
  if (loaded_ && Generation() == seenGeneration_) return kOk;
  const Lock lock(*this);
  return Refresh(device);
}

void StateFile::CloseState() {
  if (stateFd_ >= 0) close(stateFd_);
  stateFd_ = -1;
}

int32_t StateFile::OpenState(bool& missing) {
  CloseState();
  missing = false;
  struct stat status {};
  if (stat(path_.c_str(), &status) != 0) {
    if (errno == ENOENT) {
      missing = true;
      return kOk;
    }
    return Refuse(kStateUnreadable, path_ + " cannot be read: " + ErrorText());
  }
  // Not even opened: opening a device or a pipe can have effects of its own.
  if (!S_ISREG(status.st_mode))
    return Refuse(kStateUnreadable, path_ + " is not a regular file; it is left alone");
  int fd = open(path_.c_str(), O_RDWR | O_APPEND | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  writable_ = fd >= 0;
  if (fd < 0) fd = open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return Refuse(kStateUnreadable, path_ + " cannot be read: " + ErrorText());
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(fd);
    return Refuse(kStateUnreadable, path_ + " is not a regular file; it is left alone");
  }
  stateFd_ = fd;
  device_ = status.st_dev;
  inode_ = status.st_ino;
  return kOk;
}

int32_t StateFile::Load(SimDevice& device) {
  loaded_ = false;
  bool missing = false;
  if (const int32_t problem = OpenState(missing); problem != kOk) return problem;
  position_ = {};
  readTo_ = compactSize_ = 0;
  halfLine_ = false;
  SimState state = device.ResetValues();
  if (!missing) {
    struct stat status {};
    std::string text;
    if (fstat(stateFd_, &status) != 0)
      return Refuse(kStateUnreadable, path_ + " cannot be read: " + ErrorText());
    if (status.st_size > kLargestStateFile) return Refuse(kStateUnreadable, TooLargeText(path_));
    if (!ReadAt(stateFd_, 0, static_cast<size_t>(status.st_size), text))
      return Refuse(kStateUnreadable, path_ + " cannot be read: " + ErrorText());
    const StateReadStatus read =
        ReadStateLines(text, position_, device.Model(), device.ResetValues(), state);
    if (read == StateReadStatus::kNotAStateFile ||
        (read == StateReadStatus::kOk && !position_.headerSeen))
      return Refuse(kStateUnreadable,
                    path_ + " is not a state file of the simulated monitor; it is left alone");
    if (read == StateReadStatus::kNewerVersion)
      return Refuse(kStateUnreadable, path_ + " was written by a later version; it is left alone");
    if (read == StateReadStatus::kDamaged)
      return Refuse(kStateUnreadable, path_ + ": line " + std::to_string(position_.lines + 1) +
                                          " is damaged; the file is left alone");
    readTo_ = static_cast<off_t>(WholeLines(text));
    halfLine_ = readTo_ != static_cast<off_t>(text.size());
    // What this chip's part would take written anew, not the journal's size: a process that
    // appends less than the journal holds would otherwise never compact it, and each one would
    // load a longer file than the last. Other chips' lines count when it is written anew.
    compactSize_ = static_cast<off_t>(StateHeader().size() + ChipLine(device.Model().icType).size() +
                                      StateLines(device.Model(), device.ResetValues(), state).size());
  }
  device.Restore(std::move(state));
  loaded_ = true;
  seenGeneration_ = Generation();
  lastReason_.clear();
  return kOk;
}

int32_t StateFile::Refresh(SimDevice& device) {
  if (!loaded_) return Load(device);
  struct stat status {};
  const bool exists = stat(path_.c_str(), &status) == 0;
  if (!exists || stateFd_ < 0 || status.st_dev != device_ || status.st_ino != inode_ ||
      status.st_size < readTo_)
    return Load(device);  // replaced, removed or created by another process
  if (status.st_size > kLargestStateFile) return Refuse(kStateUnreadable, TooLargeText(path_));
  std::string tail;
  if (!ReadAt(stateFd_, readTo_, static_cast<size_t>(status.st_size - readTo_), tail))
    return Refuse(kStateUnreadable, path_ + " cannot be read: " + ErrorText());
  SimState state = device.State();
  if (ReadStateLines(tail, position_, device.Model(), device.ResetValues(), state) !=
      StateReadStatus::kOk)
    return Refuse(kStateUnreadable, path_ + ": line " + std::to_string(position_.lines + 1) +
                                        " is damaged; the file is left alone");
  readTo_ += static_cast<off_t>(WholeLines(tail));
  halfLine_ = readTo_ != status.st_size;
  device.Restore(std::move(state));
  seenGeneration_ = Generation();
  return kOk;
}

int32_t StateFile::Store(SimDevice& device) {
  const ChipModel& model = device.Model();
  // A file of an older version holds one chip: it is written anew in this version's form.
  if (stateFd_ < 0 || !position_.currentVersion) return Rewrite(device, true);
  std::string text;
  if (position_.chip != model.icType) text = ChipLine(model.icType);
  text += ChangeLines(model, device.State(), device.Changes());
  device.ClearChanges();
  // A line a process left half written when it died goes first.
  const bool stored =
      writable_ && (!halfLine_ || ftruncate(stateFd_, readTo_) == 0) && WriteAll(stateFd_, text);
  if (!stored) {
    const std::string reason = writable_ ? ErrorText() : "the file is read-only";
    if (writable_ && ftruncate(stateFd_, readTo_) != 0) {
      // The next reader leaves the half line alone.
    }
    loaded_ = false;  // the device forgets what could not be kept
    return Refuse(kStateNotStored, "the state cannot be stored in " + path_ + ": " + reason);
  }
  halfLine_ = false;
  readTo_ += static_cast<off_t>(text.size());
  position_.chip = model.icType;
  position_.chipSeen = true;
  CountStore();
  if (readTo_ > 2 * std::max(compactSize_, kSmallestCompaction)) return Rewrite(device, true);
  return kOk;
}

int32_t StateFile::Rewrite(SimDevice& device, bool withDevice) {
  const ChipModel& model = device.Model();
  device.ClearChanges();
  std::string old;
  if (stateFd_ >= 0 && !ReadAt(stateFd_, 0, static_cast<size_t>(readTo_), old))
    return Refuse(kStateUnreadable, path_ + " cannot be read: " + ErrorText());
  std::string text = StateHeader();
  if (withDevice)
    text += ChipLine(model.icType) + StateLines(model, device.ResetValues(), device.State());
  text += OtherChipsLines(old, model.icType);
  if (!withDevice && text == StateHeader()) {
    // Nothing left to keep: the file goes.
    if (unlink(path_.c_str()) != 0 && errno != ENOENT)
      return Refuse(kStateNotStored, "the state cannot be stored in " + path_ + ": " + ErrorText());
    CloseState();
    position_ = {};
    readTo_ = compactSize_ = 0;
    CountStore();
    return kOk;
  }
  std::string error;
  if (!platform::ReplaceFileContents(path_, text, &error, platform::Durability::kRenameOnly,
                                    0600)) {
    loaded_ = false;
    return Refuse(kStateNotStored, "the state cannot be stored in " + path_ + ": " + error);
  }
  bool missing = false;
  if (const int32_t problem = OpenState(missing); problem != kOk) return problem;
  position_ = {};
  SimState scratch = device.ResetValues();
  ReadStateLines(text, position_, model, device.ResetValues(), scratch);
  readTo_ = compactSize_ = static_cast<off_t>(text.size());
  halfLine_ = false;
  CountStore();
  return kOk;
}

int32_t StateFile::PowerCycle(SimDevice& device) {
  device.Reset();
  if (path_.empty()) return kOk;
  if (const int32_t problem = Prepare(device); problem != kOk) return problem;
  const Lock lock(*this);
  if (const int32_t problem = Load(device); problem != kOk) return problem;
  device.Reset();
  return Rewrite(device, false);
}

}  // namespace vorlik::commlib::sim
