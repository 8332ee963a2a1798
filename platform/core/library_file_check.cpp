/*
 * Checks a library file's ELF headers against its real size before the dynamic loader sees it. A
 * small wrapper opens the file once and reads exact byte ranges with pread. LibraryFileProblem
 * checks the identification, class and program header entry size, then tests the header table and
 * each segment's file range with Within. Open, stat and read failures give no problem, leaving the
 * report to the loader.
 */
#include "platform/core/library_file_check.h"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/core/regular_file.h"

namespace vorlik::platform {

namespace {

// Closes the descriptor on every path.
class ReadOnlyFile {
 public:
  explicit ReadOnlyFile(const std::string& path) : fd_(OpenRegularFile(path, nullptr, &special_)) {}
  ~ReadOnlyFile() {
    if (fd_ >= 0) close(fd_);
  }
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  int Fd() const { return fd_; }
  bool Special() const { return special_; }
  // Loops until every byte is read, retrying on EINTR; a short read at end of file (count 0) or
  // any other error gives false.
  bool ReadAt(void* buffer, size_t size, uint64_t offset) const {
    auto* bytes = static_cast<char*>(buffer);
    while (size > 0) {
      const ssize_t count = pread(fd_, bytes, size, static_cast<off_t>(offset));
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) return false;
      bytes += count;
      size -= static_cast<size_t>(count);
      offset += static_cast<uint64_t>(count);
    }
    return true;
  }

 private:
  // Declared before fd_, so it already holds its default false when the constructor's call to
  // OpenRegularFile writes through its address.
  bool special_ = false;
  int fd_;
};

// Whether [offset, offset + length) lies within a file of `fileSize` bytes, without overflow.
bool Within(uint64_t offset, uint64_t length, uint64_t fileSize) {
  // Checking offset first keeps fileSize - offset from wrapping: offset 100 and length 50 in a
  // 120-byte file compare 50 with 20 and fail.
  return offset <= fileSize && length <= fileSize - offset;
}

std::string BeyondTheEnd(const std::string& what, uint64_t end, uint64_t fileSize) {
  return what + " ends at byte " + std::to_string(end) + " beyond the end of the file (" +
         std::to_string(fileSize) + " bytes): the file is cut short";
}

}  // namespace

std::optional<std::string> LibraryFileProblem(const std::string& path) {
  const ReadOnlyFile file(path);
  // A pipe or a device would keep the loader waiting, or feed it anything.
  if (file.Special()) return "not a regular file";
  struct stat status {};
  if (file.Fd() < 0 || fstat(file.Fd(), &status) != 0) return std::nullopt;
  const auto fileSize = static_cast<uint64_t>(status.st_size);

  ElfW(Ehdr) header{};
  if (fileSize < sizeof header) return "file too short";
  if (!file.ReadAt(&header, sizeof header, 0)) return std::nullopt;
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) return "invalid ELF header";
  // The loader reads headers of its own word size only; anything else it refuses by itself.
  if (header.e_ident[EI_CLASS] != (sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32))
    return "wrong ELF class";
  // The table is read straight into Phdr structs below, so an entry size other than theirs would
  // misplace every field.
  if (header.e_phentsize != sizeof(ElfW(Phdr))) return "unexpected program header size";

  // e_phnum is at most 65535, so the product in 64 bits cannot overflow.
  const uint64_t tableSize = uint64_t{header.e_phnum} * sizeof(ElfW(Phdr));
  if (!Within(header.e_phoff, tableSize, fileSize))
    return BeyondTheEnd("the program header table", header.e_phoff + tableSize, fileSize);
  std::vector<ElfW(Phdr)> segments(header.e_phnum);
  if (!file.ReadAt(segments.data(), tableSize, header.e_phoff)) return std::nullopt;
  for (size_t index = 0; index < segments.size(); ++index) {
    const ElfW(Phdr)& segment = segments[index];
    if (!Within(segment.p_offset, segment.p_filesz, fileSize))
      return BeyondTheEnd("segment " + std::to_string(index), segment.p_offset + segment.p_filesz,
                          fileSize);
  }
  return std::nullopt;
}

}  // namespace vorlik::platform
