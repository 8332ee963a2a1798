// The IP database reader on any file.
#include <vector>

#include "fuzz/regdesk/regdesk_fuzz_checks.h"
#include "plugins/regdesk/core/database/ip_db.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vorlik::regdesk;
  CLxDBIP reader;
  std::vector<CLxIp> list;
  const bool read = reader.LoadData({data, size}, list);
  // Refused versions keep nothing.
  if (size >= 8 && reader.version < 2) VORLIK_FUZZ_CHECK(!read && list.empty());
  return 0;
}
