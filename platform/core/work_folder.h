// A private folder a process works in for the length of one piece of work: "<prefix>XXXXXX"
// (mkdtemp: only its owner can enter it) in a temporary root, removed with its contents when the
// work ends. The process holds a lock on the folder for the folder's whole life, and the kernel
// drops the lock with the process, so a folder of the same kind that can be locked is the
// leftover of a process that was killed. Making a folder first removes such leftovers of the same
// prefix: only names of exactly that form, only folders of the user who runs it, and only when
// untouched for kYoungestLeftover (a folder just made may not be locked yet).
#pragma once

#include <chrono>
#include <filesystem>
#include <string_view>

namespace vorlik::platform {

inline constexpr std::chrono::minutes kYoungestLeftover{1};

class WorkFolder {
 public:
  // Sweeps the leftovers of `prefix` in `root`, then makes the folder; Path() is empty (and errno
  // set) when none could be made.
  WorkFolder(const std::filesystem::path& root, std::string_view prefix);
  ~WorkFolder();
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
  int lock_ = -1;
};

// Removes from `root` the work folders of `prefix` that killed processes left (see above).
void RemoveLeftoverWorkFolders(const std::filesystem::path& root, std::string_view prefix);

}  // namespace vorlik::platform
