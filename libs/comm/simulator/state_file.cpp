#include "libs/comm/simulator/state_file.h"

#include <fcntl.h>
#include <pthread.h>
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
constexpr off_t kLockFileSize = kLockHeader.size() + sizeof(SharedJournal);
static_assert(kLockHeader.size() % alignof(SharedJournal) == 0);
// Earlier versions' locks: the generation word alone, in the simulator's own folder; then the
// header and the generation word, taken with flock.
constexpr off_t kBareLockFileSize = sizeof(uint64_t);
constexpr off_t kFlockFileSize = kLockHeader.size() + sizeof(uint64_t);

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

// A new lock file, made whole before anyone can open it: the mutex is set up in these bytes.
std::string LockFileContents() {
  std::string bytes(static_cast<size_t>(kLockFileSize), '\0');
  bytes.replace(0, kLockHeader.size(), kLockHeader);
  auto* journal = reinterpret_cast<SharedJournal*>(bytes.data() + kLockHeader.size());
  pthread_mutexattr_t attributes;
  pthread_mutexattr_init(&attributes);
  pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED);
  pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST);
  pthread_mutex_init(&journal->mutex, &attributes);
  pthread_mutexattr_destroy(&attributes);
  return bytes;
}

// The journal's newest lines in use; a damaged count reads as the whole space.
std::string_view Pending(const SharedJournal& journal) {
  return {journal.pending, std::min<size_t>(journal.pendingLength, sizeof journal.pending)};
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
  // What is stored goes into the state file, so that the file alone holds the state when no
  // process uses it. Left where it is when the file is not as this process saw it last, or when
  // another process holds the lock (an ending process never waits for one that is stopped): the
  // next process reads it from the lock file.
  if (journal_ && loaded_ && stateFd_ >= 0 && writable_) {
    const Lock lock(*this, false);
    if (lock.Held() && !lock.Recovered() && journal_->moves == seenMoves_ &&
        !PendingOfFile().empty() && FileUnchanged() && MoveIntoFile({}))
      CountStore();  // the others read the file again
  }
  CloseState();
  if (journal_) munmap(reinterpret_cast<char*>(journal_) - kLockHeader.size(), kLockFileSize);
  if (lockFd_ >= 0) close(lockFd_);
}

int32_t StateFile::Refuse(int32_t code, const std::string& reason) {
  const std::string text = "simulated monitor: " + reason;
  if (text != lastReason_) std::fprintf(stderr, "%s\n", text.c_str());
  lastReason_ = text;
  return code;
}

void StateFile::CountStore() {
  seenGeneration_ = std::atomic_ref<uint64_t>(journal_->generation).fetch_add(1) + 1;
}

StateFile::Lock::Lock(StateFile& file, bool wait) : journal_(file.journal_) {
  error_ = wait ? pthread_mutex_lock(&journal_->mutex) : pthread_mutex_trylock(&journal_->mutex);
  if (error_ == EOWNERDEAD) {
    recovered_ = true;
    error_ = pthread_mutex_consistent(&journal_->mutex);
  }
  held_ = error_ == 0;
}

StateFile::Lock::~Lock() {
  if (held_) pthread_mutex_unlock(&journal_->mutex);
}

std::string StateFile::Lock::Problem() const {
  return "the state's lock cannot be taken: " + std::string(std::strerror(error_));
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
    std::string error;
    if (!platform::CreateFileWithContents(lockPath, LockFileContents(), 0600, &error) &&
        errno != EEXIST) {
      reason = "the state cannot be kept: " + error;
      return -1;
    }
  }
  reason = "the state cannot be kept: " + lockPath + " keeps disappearing";
  return -1;
}

// An earlier version's lock is replaced by a lock of this version, under the earlier lock so
// that no process of that version is half-way through an operation and one process replaces
// it: the header-less generation word only in the simulator's own folder (elsewhere nothing
// shows it is ours), the flock one with its header wherever it is.
bool StateFile::ReplaceEarlierLock(int fd, const std::string& lockPath) {
  struct stat held {};
  if (fstat(fd, &held) != 0) return false;
  if (held.st_size == kBareLockFileSize) {
    const std::string ownFolder = std::filesystem::path(StateFileLocation(0)).parent_path();
    if (std::getenv(kStateEnvironmentVariable) ||
        std::filesystem::path(lockPath).parent_path() != ownFolder)
      return false;
  } else {
    std::string header;
    if (held.st_size != kFlockFileSize || !ReadAt(fd, 0, kLockHeader.size(), header) ||
        header != kLockHeader)
      return false;
  }
  while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
  }
  struct stat named {};
  bool replaced = false;
  if (fstat(fd, &held) == 0 && lstat(lockPath.c_str(), &named) == 0 &&
      held.st_ino == named.st_ino && held.st_dev == named.st_dev) {
    replaced = platform::ReplaceFileContents(lockPath, LockFileContents(), nullptr,
                                             platform::Durability::kFlushed, 0600);
  } else {
    replaced = true;  // another process replaced it meanwhile
  }
  flock(fd, LOCK_UN);
  return replaced;
}

int32_t StateFile::Prepare(SimDevice& device) {
  device.ClearChanges();
  if (!journal_) {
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
    if (ours && lock.st_size != kLockFileSize && ReplaceEarlierLock(fd, lockPath)) {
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
    journal_ = reinterpret_cast<SharedJournal*>(static_cast<char*>(mapped) + kLockHeader.size());
  }
  if (loaded_ && Generation() == seenGeneration_) return kOk;
  const Lock lock(*this);
  if (!lock.Held()) return Refuse(kStateUnreadable, lock.Problem());
  if (lock.Recovered()) loaded_ = false;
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
  readTo_ = compactSize_ = fileSize_ = 0;
  halfLine_ = false;
  pendingRead_ = 0;
  SimState state = device.ResetValues();
  // Without the file the journal's newest lines follow nothing: someone removed the file, and
  // they go with it.
  if (!missing) {
    struct stat status {};
    std::string text;
    if (fstat(stateFd_, &status) != 0)
      return Refuse(kStateUnreadable, path_ + " cannot be read: " + ErrorText());
    if (status.st_size > kLargestStateFile) return Refuse(kStateUnreadable, TooLargeText(path_));
    if (!ReadAt(stateFd_, 0, static_cast<size_t>(status.st_size), text))
      return Refuse(kStateUnreadable, path_ + " cannot be read: " + ErrorText());
    fileSize_ = status.st_size;
    readTo_ = static_cast<off_t>(WholeLines(text));
    halfLine_ = readTo_ != static_cast<off_t>(text.size());
    text.resize(static_cast<size_t>(readTo_));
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
    const std::string_view pending = PendingOfFile();
    if (ReadStateLines(pending, position_, device.Model(), device.ResetValues(), state) !=
        StateReadStatus::kOk)
      return Refuse(kStateUnreadable, PendingDamagedText());
    pendingRead_ = pending.size();
    // What this chip's part would take written anew, not the journal's size: a process that
    // appends less than the journal holds would otherwise never compact it, and each one would
    // load a longer file than the last. Other chips' lines count when it is written anew.
    compactSize_ =
        static_cast<off_t>(StateHeader().size() + ChipLine(device.Model().icType).size() +
                           StateLines(device.Model(), device.ResetValues(), state).size());
  }
  device.Restore(std::move(state));
  loaded_ = true;
  seenGeneration_ = Generation();
  seenMoves_ = journal_->moves;
  lastReason_.clear();
  return kOk;
}

std::string_view StateFile::PendingOfFile() const {
  if (stateFd_ < 0 || journal_->fileDevice != device_ || journal_->fileInode != inode_) return {};
  return Pending(*journal_);
}

bool StateFile::FileUnchanged() const {
  struct stat status {};
  if (stat(path_.c_str(), &status) != 0) return stateFd_ < 0 && errno == ENOENT;
  return stateFd_ >= 0 && status.st_dev == device_ && status.st_ino == inode_ &&
         status.st_size == fileSize_;
}

// The newest lines are the lock file's: that is the file to name.
std::string StateFile::PendingDamagedText() const {
  return path_ + ".lock: the newest changes kept there are damaged; both files are left alone " +
         "(with no program using the simulated monitor, removing the lock file drops them)";
}

int32_t StateFile::Refresh(SimDevice& device) {
  // Replaced, removed, created or appended to by another process, or the newest lines moved.
  if (!loaded_ || journal_->moves != seenMoves_ || !FileUnchanged()) return Load(device);
  const std::string_view pending = PendingOfFile();
  if (pending.size() != pendingRead_) {
    if (pending.size() < pendingRead_) return Load(device);
    SimState state = device.State();
    if (ReadStateLines(pending.substr(pendingRead_), position_, device.Model(),
                       device.ResetValues(), state) != StateReadStatus::kOk)
      return Refuse(kStateUnreadable, PendingDamagedText());
    pendingRead_ = pending.size();
    device.Restore(std::move(state));
  }
  seenGeneration_ = Generation();
  return kOk;
}

int32_t StateFile::Store(SimDevice& device) {
  const ChipModel& model = device.Model();
  // A file of an older version holds one chip: it is written anew in this version's form.
  if (stateFd_ < 0 || !position_.currentVersion) return Rewrite(device, true);
  std::string& text = storeText_;
  text.clear();
  if (pendingRead_ == 0 || position_.chip != model.icType) text = ChipLine(model.icType);
  AppendChangeLines(text, model, device.State(), device.Changes());
  device.ClearChanges();
  bool stored = writable_;
  if (stored && pendingRead_ + text.size() <= sizeof journal_->pending) {
    if (pendingRead_ == 0) {
      journal_->fileDevice = device_;
      journal_->fileInode = inode_;
    }
    std::memcpy(journal_->pending + pendingRead_, text.data(), text.size());
    pendingRead_ += text.size();
    journal_->pendingLength = pendingRead_;
  } else if (stored) {
    stored = MoveIntoFile(text);
  }
  if (!stored) {
    const std::string reason = writable_ ? ErrorText() : "the file is read-only";
    loaded_ = false;  // the device forgets what could not be kept
    return Refuse(kStateNotStored, "the state cannot be stored in " + path_ + ": " + reason);
  }
  position_.chip = model.icType;
  position_.chipSeen = true;
  CountStore();
  if (readTo_ + static_cast<off_t>(pendingRead_) > 2 * std::max(compactSize_, kSmallestCompaction))
    return Rewrite(device, true);
  return kOk;
}

bool StateFile::MoveIntoFile(std::string_view text) {
  // A line a process left half written when it died goes first.
  if (halfLine_) {
    if (ftruncate(stateFd_, readTo_) != 0) return false;
    halfLine_ = false;
    fileSize_ = readTo_;
  }
  std::string bytes(PendingOfFile());
  bytes += text;
  if (!WriteAll(stateFd_, bytes)) {
    const int error = errno;
    // The next reader leaves a half line alone; the newest lines stay where they were.
    if (ftruncate(stateFd_, readTo_) != 0) {
    }
    errno = error;
    return false;
  }
  readTo_ += static_cast<off_t>(bytes.size());
  fileSize_ = readTo_;
  journal_->pendingLength = 0;
  pendingRead_ = 0;
  seenMoves_ = ++journal_->moves;
  return true;
}

int32_t StateFile::Rewrite(SimDevice& device, bool withDevice) {
  const ChipModel& model = device.Model();
  device.ClearChanges();
  // Other chips' lines are kept; a journal of this chip alone need not be read again.
  std::string old;
  if (stateFd_ >= 0 && position_.othersSeen) {
    if (!ReadAt(stateFd_, 0, static_cast<size_t>(readTo_), old))
      return Refuse(kStateUnreadable, path_ + " cannot be read: " + ErrorText());
    old += PendingOfFile().substr(0, pendingRead_);
  }
  std::string text = StateHeader();
  if (withDevice)
    text += ChipLine(model.icType) + StateLines(model, device.ResetValues(), device.State());
  text += OtherChipsLines(old, model.icType);
  const auto forgetPending = [&] {
    journal_->pendingLength = 0;
    pendingRead_ = 0;
    seenMoves_ = ++journal_->moves;
  };
  if (!withDevice && text == StateHeader()) {
    // Nothing left to keep: the file goes.
    if (unlink(path_.c_str()) != 0 && errno != ENOENT)
      return Refuse(kStateNotStored, "the state cannot be stored in " + path_ + ": " + ErrorText());
    CloseState();
    position_ = {};
    readTo_ = compactSize_ = fileSize_ = 0;
    forgetPending();
    CountStore();
    return kOk;
  }
  std::string error;
  if (!platform::ReplaceFileContents(path_, text, &error, platform::Durability::kRenameOnly,
                                     0600)) {
    loaded_ = false;
    return Refuse(kStateNotStored, "the state cannot be stored in " + path_ + ": " + error);
  }
  forgetPending();
  bool missing = false;
  if (const int32_t problem = OpenState(missing); problem != kOk) return problem;
  position_ = {};
  SimState scratch = device.ResetValues();
  ReadStateLines(text, position_, model, device.ResetValues(), scratch);
  readTo_ = compactSize_ = fileSize_ = static_cast<off_t>(text.size());
  halfLine_ = false;
  CountStore();
  return kOk;
}

int32_t StateFile::PowerCycle(SimDevice& device) {
  device.Reset();
  if (path_.empty()) return kOk;
  if (const int32_t problem = Prepare(device); problem != kOk) return problem;
  const Lock lock(*this);
  if (!lock.Held()) return Refuse(kStateNotStored, lock.Problem());
  if (const int32_t problem = Load(device); problem != kOk) return problem;
  device.Reset();
  return Rewrite(device, false);
}

}  // namespace vorlik::commlib::sim
