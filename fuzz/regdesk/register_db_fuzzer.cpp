// The register database reader on any file and key. The first 14 bytes make the key (kind,
// address, index, page, 32-bit flag); the rest is the file. Every record returned matches the key.
#include <vector>

#include "fuzz/regdesk/regdesk_fuzz_checks.h"
#include "plugins/regdesk/core/database/register_db.h"

namespace {

constexpr size_t kKeySize = 14;

uint32_t Word(const uint8_t* bytes) {
  return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vorlik::regdesk;
  if (size < kKeySize) return 0;
  CLxReg key;
  key.type = data[0] % 8;
  key.addrFrom = key.addrTo = Word(data + 1);
  key.indexFrom = key.indexTo = Word(data + 5);
  key.page = Word(data + 9);
  key.is32Bit = data[13] & 1;
  CLxDBReg reader;
  std::vector<CLxReg> list;
  reader.LoadData({data + kKeySize, size - kKeySize}, key, list);
  for (const CLxReg& reg : list) VORLIK_FUZZ_CHECK(reg.Compare(key) == 0);
  return 0;
}
