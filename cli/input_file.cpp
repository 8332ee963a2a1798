#include "input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

namespace vorlik::cli {

namespace {

bool Refuse(const std::string& path, const std::string& reason) {
  std::cerr << "vorlik-cli: cannot read " << path << ": " << reason << '\n';
  return false;
}

}  // namespace

bool CheckInputFile(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return Refuse(path, std::strerror(errno));
  if (S_ISDIR(status.st_mode)) return Refuse(path, "it is a folder");
  if (!S_ISREG(status.st_mode)) return Refuse(path, "it is not a regular file");
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Refuse(path, std::strerror(errno));
  close(fd);
  return true;
}

}  // namespace vorlik::cli
