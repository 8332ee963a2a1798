// The two halves of writing a workbook file (workbook.h's WorkbookBytes): new sheets written as a
// package of their own (xlsx_write.cpp), and that package's sheets added to an opened one.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "libs/spreadsheet/workbook.h"
#include "libs/spreadsheet/zip_package.h"

namespace vorlik::spreadsheet {

// A whole package holding `sheets`, in order, their texts inline in the sheet parts.
std::optional<std::string> NewSheetsPackage(const std::vector<const Sheet*>& sheets,
                                            std::string& why);

// `opened` with the workbook's sheet list: kept sheets under their current names, the others
// taken from `added` (which holds them in the same order). Only the parts that list sheets or
// styles change: xl/workbook.xml (sheet list, names, the defined names and views that refer to
// sheets), its relationships, [Content_Types].xml, docProps/app.xml's list of sheet names, and
// xl/styles.xml, to which the new sheets' styles are appended. Every other part is copied as it
// is stored.
std::optional<std::string> AddSheets(const Workbook& workbook, const ZipPackage& opened,
                                     const ZipPackage* added, std::string& why);

// The formula with its references to renamed sheets (old name -> new name) following them.
std::string RenameSheetReferences(const std::string& formula,
                                  const std::map<std::string, std::string>& renames);

}  // namespace vorlik::spreadsheet
