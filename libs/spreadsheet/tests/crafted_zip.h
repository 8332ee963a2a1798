// Workbooks made part by part for the tests, with minizip directly rather than the library's own
// writer: small files that claim much (huge shared strings, far cells, long references).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace vorlik::spreadsheet::testing {

using Parts = std::vector<std::pair<std::string, std::string>>;

// Writes the parts, deflated, as a zip archive; false when that failed.
bool WriteZip(const std::string& path, const Parts& parts);

// The parts of a workbook of one sheet "S": what its <worksheet> holds (<cols>, <sheetData>) and,
// when given, the items of the shared strings.
Parts OneSheetWorkbook(const std::string& sheetXml, const std::string& sharedItems = {});

}  // namespace vorlik::spreadsheet::testing
