/*
 * Builds workbook files for the tests with minizip. WriteZip stores the given (name, bytes) parts
 * as deflated entries, in the order given. OneSheetWorkbook supplies the smallest set of parts for
 * one sheet "S", into which a test puts the worksheet body and the shared strings it wants to try.
 */
#include "libs/spreadsheet/tests/crafted_zip.h"

#include <minizip/zip.h>

namespace vorlik::spreadsheet::testing {

bool WriteZip(const std::string& path, const Parts& parts) {
  zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  if (!zip) return false;
  bool ok = true;
  for (const auto& [name, bytes] : parts) {
    zip_fileinfo info{};
    // Once a step fails, the later steps are skipped, yet the loop and zipClose still run so the
    // archive handle is released. A part of 0xFFFFFFFF bytes or more asks for a zip64 entry.
    ok = ok && zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                     Z_DEFLATED, Z_BEST_SPEED, bytes.size() >= 0xFFFFFFFFu) == ZIP_OK;
    ok = ok && zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size())) == ZIP_OK;
    ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
  }
  return zipClose(zip, nullptr) == ZIP_OK && ok;
}

Parts OneSheetWorkbook(const std::string& sheetXml, const std::string& sharedItems) {
  const std::string ns = "http://schemas.openxmlformats.org/";
  Parts parts = {
      {"[Content_Types].xml",
       "<?xml version=\"1.0\"?><Types xmlns=\"" + ns + "package/2006/content-types\">"
       "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>"},
      {"xl/workbook.xml",
       "<?xml version=\"1.0\"?><workbook xmlns=\"" + ns + "spreadsheetml/2006/main\" xmlns:r=\"" +
           ns + "officeDocument/2006/relationships\"><sheets><sheet name=\"S\" sheetId=\"1\" "
           "r:id=\"rId1\"/></sheets></workbook>"},
      {"xl/_rels/workbook.xml.rels",
       "<?xml version=\"1.0\"?><Relationships xmlns=\"" + ns + "package/2006/relationships\">"
       "<Relationship Id=\"rId1\" Type=\"" + ns + "officeDocument/2006/relationships/worksheet\" "
       "Target=\"worksheets/sheet1.xml\"/></Relationships>"},
      {"xl/worksheets/sheet1.xml",
       "<?xml version=\"1.0\"?><worksheet xmlns=\"" + ns + "spreadsheetml/2006/main\">" +
           sheetXml + "</worksheet>"},
  };
  // The shared strings part is added only when items are given, so a workbook without them has no
  // such part at all.
  if (!sharedItems.empty())
    parts.push_back({"xl/sharedStrings.xml", "<?xml version=\"1.0\"?><sst xmlns=\"" + ns +
                                                 "spreadsheetml/2006/main\">" + sharedItems + "</sst>"});
  return parts;
}

}  // namespace vorlik::spreadsheet::testing
