// The register information file readers on any file: accepted records lie wholly inside the file
// and are sorted by address.
#include <vector>

#include "fuzz/regdesk/regdesk_fuzz_checks.h"
#include "plugins/regdesk/core/checks/reg_info_file.h"

namespace {

template <typename Record>
void CheckAccepted(const std::vector<Record>& records, size_t size, size_t recordSize) {
  VORLIK_FUZZ_CHECK(vorlik::regdesk::kInfoHeaderSize + records.size() * recordSize <= size);
  for (size_t k = 1; k < records.size(); ++k)
    VORLIK_FUZZ_CHECK(records[k - 1].address <= records[k].address);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vorlik::regdesk;
  const std::string_view bytes = fuzz::AsText(data, size);
  std::string detail;
  std::vector<CheckRecord> checks;
  if (ParseCheckRecords(bytes, checks, detail) == InfoFileStatus::kOk)
    CheckAccepted(checks, size, kCheckRecordSize);
  else
    VORLIK_FUZZ_CHECK(checks.empty() && !detail.empty());
  std::vector<ReserveRecord> reserves;
  if (ParseReserveRecords(bytes, reserves, detail) == InfoFileStatus::kOk)
    CheckAccepted(reserves, size, kReserveRecordSize);
  else
    VORLIK_FUZZ_CHECK(reserves.empty());
  return 0;
}
