// minizip over bytes in memory: the workbook is read whole within its limit, so what is parsed
// and what is copied come from the same bytes, and the new package is built before any file is
// touched.
#include "libs/spreadsheet/zip_package.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "platform/core/atomic_file.h"

namespace vorlik::spreadsheet {

namespace {

// A growable byte stream for minizip's file functions.
struct MemoryStream {
  // Points at the string owned by the same Archive or Output. Those are held on the heap behind a
  // pointer, so minizip's pointer to this stream survives moves of ZipPackage and ZipWriter.
  std::string* bytes = nullptr;
  // The offset of the next read or write. SeekStream keeps it between 0 and the current size;
  // writes may move it past the old size by growing the string.
  uint64_t position = 0;
  // Set when growing the string fails. StreamError reports it to minizip, and AddPart, CopyPart
  // and Finish check it directly.
  bool failed = false;
};

MemoryStream& Stream(voidpf opaque) { return *static_cast<MemoryStream*>(opaque); }

// The name is ignored and the opaque stream becomes the handle; every function below finds the
// stream through opaque, not through the handle.
voidpf OpenStream(voidpf opaque, const void*, int) { return opaque; }

uLong ReadStream(voidpf opaque, voidpf, void* buffer, uLong size) {
  MemoryStream& s = Stream(opaque);
  // At or past the end a read returns 0. Example: with 10 bytes, position 8 and 4 asked, it copies
  // 2 and leaves position at 10.
  if (s.position >= s.bytes->size()) return 0;
  const uLong count = static_cast<uLong>(std::min<uint64_t>(size, s.bytes->size() - s.position));
  std::memcpy(buffer, s.bytes->data() + s.position, count);
  s.position += count;
  return count;
}

// A write overwrites in place and grows the string when it runs past the end, so minizip can seek
// back and rewrite headers. If allocation fails, nothing is written, 0 is returned and `failed`
// stays set.
uLong WriteStream(voidpf opaque, voidpf, const void* buffer, uLong size) {
  MemoryStream& s = Stream(opaque);
  try {
    if (s.position + size > s.bytes->size()) s.bytes->resize(s.position + size);
  } catch (const std::bad_alloc&) {
    s.failed = true;
    return 0;
  }
  std::memcpy(s.bytes->data() + s.position, buffer, size);
  s.position += size;
  return size;
}

ZPOS64_T TellStream(voidpf opaque, voidpf) { return Stream(opaque).position; }

// A seek may land anywhere from 0 to the size; a target past the end returns -1 instead of growing
// the string. The first comparison stops base + offset from wrapping.
long SeekStream(voidpf opaque, voidpf, ZPOS64_T offset, int origin) {
  MemoryStream& s = Stream(opaque);
  uint64_t base = 0;
  if (origin == ZLIB_FILEFUNC_SEEK_CUR) base = s.position;
  if (origin == ZLIB_FILEFUNC_SEEK_END) base = s.bytes->size();
  if (offset > UINT64_MAX - base || base + offset > s.bytes->size()) return -1;
  s.position = base + offset;
  return 0;
}

int CloseStream(voidpf, voidpf) { return 0; }
int StreamError(voidpf opaque, voidpf) { return Stream(opaque).failed; }

zlib_filefunc64_def Functions(MemoryStream& stream) {
  return {OpenStream, ReadStream, WriteStream, TellStream, SeekStream, CloseStream, StreamError,
          &stream};
}

// Whole MiB, rounded down, for messages.
std::string Limit(uint64_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

}  // namespace

// The destructor body runs before the members are destroyed, so the unzip handle is closed while
// the bytes and stream it reads still exist.
struct ZipPackage::Archive {
  std::string bytes;
  MemoryStream stream;
  unzFile zip = nullptr;
  ~Archive() {
    if (zip) unzClose(zip);
  }
};

ZipPackage::ZipPackage() : archive_(std::make_unique<Archive>()) {}
ZipPackage::ZipPackage(ZipPackage&&) noexcept = default;
ZipPackage& ZipPackage::operator=(ZipPackage&&) noexcept = default;
ZipPackage::~ZipPackage() = default;

// The bytes move into the Archive, and part names are recorded in directory order. At most
// kMaxPackageParts names are accepted; a name that does not fit in 1023 bytes is rejected rather
// than cut short.
std::optional<ZipPackage> ZipPackage::FromBytes(std::string bytes, std::string& why) {
  ZipPackage package;
  Archive& a = *package.archive_;
  a.bytes = std::move(bytes);
  a.stream.bytes = &a.bytes;
  zlib_filefunc64_def functions = Functions(a.stream);
  a.zip = unzOpen2_64("", &functions);
  if (!a.zip) {
    why = "it is not a workbook (no zip archive)";
    return std::nullopt;
  }
  for (int at = unzGoToFirstFile(a.zip); at == UNZ_OK; at = unzGoToNextFile(a.zip)) {
    if (package.names_.size() == kMaxPackageParts) {
      why = "it holds more than " + std::to_string(kMaxPackageParts) + " parts";
      return std::nullopt;
    }
    unz_file_info64 info{};
    char name[1024];
    if (unzGetCurrentFileInfo64(a.zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK ||
        info.size_filename >= sizeof name) {
      why = "it is not a workbook (a damaged part name)";
      return std::nullopt;
    }
    package.names_.emplace_back(name, info.size_filename);
  }
  return package;
}

std::optional<ZipPackage> ZipPackage::FromFile(const std::string& path, std::string& why) {
  // A pipe or a device would block the reader or never end; only plain files are workbooks.
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) {
    why = std::strerror(errno);
    return std::nullopt;
  }
  if (!S_ISREG(status.st_mode)) {
    why = "it is not a file";
    return std::nullopt;
  }
  platform::ReadError error;
  std::optional<std::string> bytes = platform::ReadWholeFile(path, &error, kMaxWorkbookFileBytes);
  if (!bytes) {
    why = error.reason;
    return std::nullopt;
  }
  return FromBytes(std::move(*bytes), why);
}

// A linear, exact byte-for-byte match against the directory names.
bool ZipPackage::Has(const std::string& name) const {
  return std::find(names_.begin(), names_.end(), name) != names_.end();
}

// The part is located case-sensitively, and its declared size is checked against the budget before
// any allocation. The budget shrinks only after a complete, checksum-checked read, so a failed
// part uses none of it.
std::optional<std::string> ZipPackage::Part(const std::string& name, InflateBudget& budget,
                                            std::string& why) const {
  unzFile zip = archive_->zip;
  unz_file_info64 info{};
  if (unzLocateFile(zip, name.c_str(), 1) != UNZ_OK ||
      unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
    why = "it has no part " + name;
    return std::nullopt;
  }
  if (info.uncompressed_size > budget.left) {
    why = "its parts hold more than " + Limit(kMaxInflatedBytes) + " (" + name + ")";
    return std::nullopt;
  }
  if (unzOpenCurrentFile(zip) != UNZ_OK) {
    why = "the part " + name + " is damaged";
    return std::nullopt;
  }
  std::string bytes(static_cast<size_t>(info.uncompressed_size), '\0');
  size_t done = 0;
  while (done < bytes.size()) {
    // unzReadCurrentFile takes an unsigned count and returns an int, so each read asks for at most
    // 1 GiB. A result of 0 or less stops the loop, and a short read then fails the size check
    // below.
    const unsigned chunk = static_cast<unsigned>(std::min<size_t>(bytes.size() - done, 1u << 30));
    const int read = unzReadCurrentFile(zip, bytes.data() + done, chunk);
    if (read <= 0) break;
    done += static_cast<size_t>(read);
  }
  // The checksum is compared when the whole part was read.
  const bool whole = unzCloseCurrentFile(zip) == UNZ_OK && done == bytes.size();
  if (!whole) {
    why = "the part " + name + " is damaged";
    return std::nullopt;
  }
  budget.left -= bytes.size();
  return bytes;
}

struct ZipWriter::Output {
  std::string bytes;
  MemoryStream stream;
  zipFile zip = nullptr;
  ~Output() {
    if (zip) zipClose(zip, nullptr);
  }
};

// If opening fails, failed_ stays set, so every later call returns false and Finish gives no
// value.
ZipWriter::ZipWriter() : output_(std::make_unique<Output>()) {
  output_->stream.bytes = &output_->bytes;
  zlib_filefunc64_def functions = Functions(output_->stream);
  output_->zip = zipOpen2_64("", APPEND_STATUS_CREATE, nullptr, &functions);
  failed_ = output_->zip == nullptr;
}

ZipWriter::~ZipWriter() = default;

// Both sides are opened raw, so the part's compressed bytes are copied without inflating or
// deflating. The source's CRC and uncompressed size are passed when the entry is closed. The
// method, level, timestamp, attributes, version made by and UTF-8 name flag (bit 11) all come from
// the source entry.
bool ZipWriter::CopyPart(const ZipPackage& from, const std::string& name) {
  if (failed_) return false;
  unzFile in = from.archive_->zip;
  unz_file_info64 info{};
  int method = 0, level = 0;
  if (unzLocateFile(in, name.c_str(), 1) != UNZ_OK ||
      unzGetCurrentFileInfo64(in, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
      unzOpenCurrentFile2(in, &method, &level, 1) != UNZ_OK) {
    // Marks the writer failed and returns false.
    return !(failed_ = true);
  }
  zip_fileinfo fileInfo{};
  std::memcpy(&fileInfo.tmz_date, &info.tmu_date, sizeof fileInfo.tmz_date);
  fileInfo.dosDate = info.dosDate;
  fileInfo.internal_fa = info.internal_fa;
  fileInfo.external_fa = info.external_fa;
  // The Zip64 extra field is used when either size reaches the 32-bit limit.
  const int zip64 = info.uncompressed_size >= 0xFFFFFFFFu || info.compressed_size >= 0xFFFFFFFFu;
  bool ok = zipOpenNewFileInZip4_64(output_->zip, name.c_str(), &fileInfo, nullptr, 0, nullptr, 0,
                                    nullptr, method, level, 1, -MAX_WBITS, DEF_MEM_LEVEL,
                                    Z_DEFAULT_STRATEGY, nullptr, 0, info.version,
                                    info.flag & 0x800u, zip64) == ZIP_OK;
  char chunk[65536];
  // A read of 0 ends the part; a negative read fails it.
  for (int read; ok && (read = unzReadCurrentFile(in, chunk, sizeof chunk)) != 0;)
    ok = read > 0 && zipWriteInFileInZip(output_->zip, chunk, static_cast<unsigned>(read)) == ZIP_OK;
  // Both the input and the output entries are closed even after a failure, and failed_ stays set,
  // so later calls return false at once.
  unzCloseCurrentFile(in);
  ok = zipCloseFileInZipRaw64(output_->zip, info.uncompressed_size, info.crc) == ZIP_OK && ok;
  failed_ = !ok || output_->stream.failed;
  return !failed_;
}

// The bytes are deflated at the default level with a fixed timestamp, so equal input yields equal
// bytes whatever the clock says. They go in chunks of up to 1 MiB, since zipWriteInFileInZip takes
// an unsigned length.
bool ZipWriter::AddPart(const std::string& name, const std::string& bytes) {
  if (failed_) return false;
  zip_fileinfo fileInfo{};
  fileInfo.tmz_date = {0, 0, 0, 1, 0, 1980};
  bool ok = zipOpenNewFileInZip64(output_->zip, name.c_str(), &fileInfo, nullptr, 0, nullptr, 0,
                                  nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0) == ZIP_OK;
  for (size_t done = 0; ok && done < bytes.size();) {
    const unsigned chunk = static_cast<unsigned>(std::min<size_t>(bytes.size() - done, 1u << 20));
    ok = zipWriteInFileInZip(output_->zip, bytes.data() + done, chunk) == ZIP_OK;
    done += chunk;
  }
  ok = zipCloseFileInZip(output_->zip) == ZIP_OK && ok;
  failed_ = !ok || output_->stream.failed;
  return !failed_;
}

// Closing writes the central directory, and clearing the handle keeps ~Output from closing it
// again. A second call finds the handle null, counts as not closed and returns no value, since the
// bytes have already been moved out.
std::optional<std::string> ZipWriter::Finish() {
  const bool closed = output_->zip && zipClose(output_->zip, nullptr) == ZIP_OK;
  output_->zip = nullptr;
  if (failed_ || !closed || output_->stream.failed) return std::nullopt;
  return std::move(output_->bytes);
}

}  // namespace vorlik::spreadsheet
