// The workbook reader on any bytes (the zip archive and the XML parts in it): the texts of every
// sheet within their limits, and the package edited as a report edits it, a sheet renamed, which
// must list the same sheets under their new names.
#include <string>

#include "fuzz_checks.h"
#include "package_edit.h"
#include "package_sheets.h"
#include "workbook_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vorlik::spreadsheet;
  std::string why;
  const std::optional<ZipPackage> package =
      ZipPackage::FromBytes(std::string(reinterpret_cast<const char*>(data), size), why);
  if (!package) {
    VORLIK_FUZZ_CHECK(!why.empty());
    return 0;
  }
  if (const std::optional<TextWorkbook> book = ReadWorkbookText(*package, why)) {
    for (const TextSheet& sheet : book->sheets) {
      const std::optional<std::string> text = SheetAsText(*book, sheet, why);
      VORLIK_FUZZ_CHECK(!text || text->size() <= kMaxSheetTextBytes);
    }
  }
  InflateBudget budget;
  const auto sheets = PackageSheets(*package, budget, why);
  if (!sheets) return 0;
  Workbook workbook;
  for (size_t k = 0; k < sheets->size(); ++k) workbook.sheets.push_back({(*sheets)[k].name, {}, {}, k});
  workbook.sheets[0].name = "Renamed_Backup";
  const std::optional<std::string> edited = AddSheets(workbook, *package, nullptr, why);
  if (!edited) return 0;
  const std::optional<ZipPackage> again = ZipPackage::FromBytes(*edited, why);
  VORLIK_FUZZ_CHECK(again);
  InflateBudget second;
  const auto listed = PackageSheets(*again, second, why);
  VORLIK_FUZZ_CHECK(listed && listed->size() == workbook.sheets.size());
  for (size_t k = 0; k < listed->size(); ++k)
    VORLIK_FUZZ_CHECK((*listed)[k].name == workbook.sheets[k].name);
  return 0;
}
