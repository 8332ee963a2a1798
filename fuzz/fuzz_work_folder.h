// A folder of a fuzz target's own, in memory where the machine has /dev/shm, removed when the
// run ends: for targets whose reader takes a file by name.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace vorlik::fuzzing {

class WorkFolder {
 public:
  explicit WorkFolder(const std::string& target) {
    folder_ = std::filesystem::exists("/dev/shm") ? "/dev/shm"
                                                  : std::filesystem::temp_directory_path();
    folder_ /= "vorlik-" + target + "-" + std::to_string(getpid());
    std::filesystem::create_directories(folder_);
  }
  ~WorkFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;
  std::string Path(const char* name) const { return (folder_ / name).string(); }

 private:
  std::filesystem::path folder_;
};

}  // namespace vorlik::fuzzing
