// A workbook file as the zip package it is, held in memory: its parts can be inflated within a
// budget shared by every part read, or copied into a new package exactly as they are stored.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorlik::spreadsheet {

// What reading one workbook may cost, whatever it holds: the file, its number of parts and the
// bytes of the parts inflated (XML is parsed into memory several times its size).
inline constexpr uint64_t kMaxWorkbookFileBytes = 256ull << 20;
inline constexpr size_t kMaxPackageParts = 10000;
inline constexpr uint64_t kMaxInflatedBytes = 128ull << 20;

// Bytes still allowed to be inflated; shared by the parts of one reading.
struct InflateBudget {
  uint64_t left = kMaxInflatedBytes;
};

class ZipPackage {
 public:
  // The package in `bytes`; no value (and `why`) when they are no zip archive or exceed the limits.
  static std::optional<ZipPackage> FromBytes(std::string bytes, std::string& why);
  // The package in the file; a missing file, a folder, a device or a pipe is refused.
  static std::optional<ZipPackage> FromFile(const std::string& path, std::string& why);

  ZipPackage(ZipPackage&&) noexcept;
  ZipPackage& operator=(ZipPackage&&) noexcept;
  ~ZipPackage();

  // Part names in the order the archive stores them.
  const std::vector<std::string>& PartNames() const { return names_; }
  bool Has(const std::string& name) const;
  // The part's bytes; no value (and `why`) when missing, damaged or beyond `budget`.
  std::optional<std::string> Part(const std::string& name, InflateBudget& budget,
                                  std::string& why) const;

 private:
  friend class ZipWriter;
  ZipPackage();
  struct Archive;
  std::unique_ptr<Archive> archive_;
  std::vector<std::string> names_;
};

// A new package written into memory.
class ZipWriter {
 public:
  ZipWriter();
  ~ZipWriter();
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  // The part exactly as `from` stores it: the same compressed bytes, checksum and date.
  bool CopyPart(const ZipPackage& from, const std::string& name);
  bool AddPart(const std::string& name, const std::string& bytes);
  // The whole archive; no value when any step failed.
  std::optional<std::string> Finish();

 private:
  struct Output;
  std::unique_ptr<Output> output_;
  bool failed_ = false;
};

}  // namespace vorlik::spreadsheet
