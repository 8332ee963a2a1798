// The 32-bit page table on any bytes: each page read carries exactly one code per register.
#include "fuzz/regdesk/regdesk_fuzz_checks.h"
#include "plugins/regdesk/core/description/scaler_description.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vorlik::regdesk;
  ScalerInfo info;
  if (!ReadPage32Table({data, size}, info)) {
    VORLIK_FUZZ_CHECK(info.pages32.empty() && info.page32Count == 0);
    return 0;
  }
  for (const auto& [id, page] : info.pages32) {
    const auto span = static_cast<uint16_t>(page.last) - static_cast<uint16_t>(page.first);
    VORLIK_FUZZ_CHECK(span >= 0 && page.types.size() == static_cast<size_t>(span / 4 + 1));
  }
  return 0;
}
