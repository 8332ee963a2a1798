/*
 * Orders register records against a look-up key and dispatches loading of the register database by
 * its version word. Versions 2 to 4 go to the heap-layout walk and 5 and later to the sized-record
 * walk, each given an optional key.
 */
#include "plugins/regdesk/core/database/register_db.h"

#include "platform/core/atomic_file.h"
#include "plugins/regdesk/core/database/byte_reader.h"
#include "plugins/regdesk/core/database/register_walk.h"

namespace vorlik::regdesk {

namespace {

constexpr uint32_t kFirstHeapVersion = 2;
constexpr uint32_t kFirstSizedVersion = 5;

// Compares two closed ranges: +1 when the record's range lies wholly above the key's, -1 when
// wholly below, and 0 when they overlap. For example, record 0x10 to 0x1F against key 0x20 to 0x20
// gives -1.
int CompareRanges(uint32_t fromR, uint32_t toR, uint32_t fromK, uint32_t toK) {
  if (fromR > toK) return 1;
  if (toR < fromK) return -1;
  return 0;
}

}  // namespace

int CLxReg::Compare(const CLxReg& key) const {
  if (const int order = CompareRanges(addrFrom, addrTo, key.addrFrom, key.addrTo)) return order;
  // With the ranges overlapping, a plain record sorts before a key of another kind, and a record
  // of another kind sorts after a plain key.
  if (type != key.type) {
    if (type == kRegPlain) return -1;
    return key.type == kRegPlain ? 1 : 0;
  }
  switch (type) {
    case kRegPlain:
      return 0;
    case kRegPort8:
    case kRegPort16:
      return CompareRanges(indexFrom, indexTo, key.indexFrom, key.indexTo);
    case kRegPaged4:
    case kRegPaged5:
    case kRegPaged6:
      if (const int order = CompareRanges(indexFrom, indexTo, key.indexFrom, key.indexTo))
        return order;
      return page > key.page ? 1 : page < key.page ? -1 : 0;
    // A kind not listed sorts after the key, so a keyed walk stops at it.
    default:
      return 1;
  }
}

// No magic word is checked; only the second 32-bit word is returned.
bool CLxDBReg::ReadVersion(const std::string& path, uint32_t& version) {
  const std::optional<std::string> data = platform::ReadWholeFile(path);
  if (!data) return false;
  const std::optional<uint32_t> word = ByteReader(AsBytes(*data)).U32At(4);
  if (!word) return false;
  version = *word;
  return true;
}

bool CLxDBReg::Load(const std::string& path, CLxReg key, std::vector<CLxReg>& list) {
  list.clear();
  const std::optional<std::string> data = platform::ReadWholeFile(path);
  return data && LoadData(AsBytes(*data), key, list);
}

bool CLxDBReg::LoadData(std::span<const uint8_t> data, const CLxReg& key,
                        std::vector<CLxReg>& list) {
  return LoadRecords(data, &key, list);
}

bool CLxDBReg::LoadAllData(std::span<const uint8_t> data, std::vector<CLxReg>& list) {
  return LoadRecords(data, nullptr, list);
}

bool CLxDBReg::LoadRecords(std::span<const uint8_t> data, const CLxReg* key,
                           std::vector<CLxReg>& list) {
  list.clear();
  const ByteReader reader(data);
  const std::optional<uint32_t> magic = reader.U32At(0), fileVersion = reader.U32At(4);
  if (!magic || !fileVersion || *magic != GetMagic()) return false;
  // Stored before the version test, so it reflects even a rejected file.
  version = *fileVersion;
  if (version < kFirstHeapVersion) return false;  // the field edit window reads those itself
  if (version < kFirstSizedVersion) return WalkHeapRegisters(data, version, key, list);
  return WalkSizedRegisters(data, key, list);
}

}  // namespace vorlik::regdesk
