// The manual-check list reader on any text: every entry is a line's key beginning with "0x",
// no longer than a line may be.
#include "fuzz/regdesk/regdesk_fuzz_checks.h"
#include "plugins/regdesk/core/checks/register_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = vorlik::regdesk::fuzz::AsText(data, size);
  const std::vector<vorlik::regdesk::CheckEntry> entries = vorlik::regdesk::ParseManualList(text);
  VORLIK_FUZZ_CHECK(entries.size() <= size / 2);
  for (const auto& entry : entries) {
    VORLIK_FUZZ_CHECK(entry.key.starts_with("0x"));
    VORLIK_FUZZ_CHECK(entry.key.size() + entry.bits.size() < 256);
  }
  return 0;
}
