// The description parser on any text: never a crash or an overread, and a description whose
// pages and ports the other windows can walk without checking sizes again.
#include "fuzz/regdesk/regdesk_fuzz_checks.h"
#include "plugins/regdesk/core/description/scaler_description.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vorlik::regdesk;
  vorlik::platform::ScriptedPrompt prompt;
  const std::optional<ScalerInfo> info = ParseScalerDescription(fuzz::AsText(data, size), prompt);
  if (!info) return 0;
  for (const auto& [number, page] : info->pages) {
    VORLIK_FUZZ_CHECK(number < kPageCount && page.end <= kLastOffset);
    if (page.reserved == 0 && page.start <= page.end)
      VORLIK_FUZZ_CHECK(page.types.size() >= page.end - page.start + 1);
  }
  for (const auto& [address, port] : info->ports) {
    if (port.portType == kPortIndexed || port.portType == kPortCommand)
      VORLIK_FUZZ_CHECK(port.types.size() == port.length);
    for (const auto& [index, portPage] : port.portPages)
      VORLIK_FUZZ_CHECK(portPage.types.size() >= portPage.length);
  }
  return 0;
}
