// The workbook reader on any bytes: the texts of every sheet within their limits, and the package
// edited as a report edits it, a sheet renamed, which must list the same sheets under their new
// names. The first byte chooses what the rest is: a whole zip package, or one XML part of a small
// workbook around it (so that mutations reach the parsers rather than the zip checksums).
#include <array>
#include <string>

#include "fuzz/regdesk/regdesk_fuzz_checks.h"
#include "libs/spreadsheet/package_edit.h"
#include "libs/spreadsheet/package_sheets.h"
#include "libs/spreadsheet/workbook_text.h"

namespace {

using namespace vorlik::spreadsheet;

const std::string kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const std::string kRels = "http://schemas.openxmlformats.org/package/2006/relationships";
const std::string kDocument = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// The parts of a workbook of two sheets, every part the reader and the editor look at.
std::array<std::pair<std::string, std::string>, 7> BaseParts() {
  return {{
      {"[Content_Types].xml",
       "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
      {"xl/workbook.xml",
       "<workbook xmlns=\"" + kMain + "\" xmlns:r=\"" + kDocument + "\"><bookViews><workbookView "
       "activeTab=\"1\"/></bookViews><sheets><sheet name=\"A\" sheetId=\"1\" r:id=\"rId1\"/>"
       "<sheet name=\"B b\" sheetId=\"2\" r:id=\"rId2\"/></sheets><definedNames><definedName "
       "name=\"N\" localSheetId=\"1\">'B b'!$A$1+A!B2</definedName></definedNames></workbook>"},
      {"xl/_rels/workbook.xml.rels",
       "<Relationships xmlns=\"" + kRels + "\"><Relationship Id=\"rId1\" Type=\"" + kDocument +
           "/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"" +
           kDocument + "/worksheet\" Target=\"/xl/worksheets/sheet2.xml\"/><Relationship "
           "Id=\"rId3\" Type=\"" + kDocument + "/styles\" Target=\"styles.xml\"/></Relationships>"},
      {"xl/worksheets/sheet1.xml",
       "<worksheet xmlns=\"" + kMain + "\"><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v>"
       "</c><c r=\"B1\" t=\"inlineStr\"><is><t>x</t></is></c><c r=\"C1\"><v>1</v></c></row>"
       "</sheetData></worksheet>"},
      {"xl/sharedStrings.xml",
       "<sst xmlns=\"" + kMain + "\"><si><t>s</t></si><si><r><t>r</t></r></si></sst>"},
      {"xl/styles.xml",
       "<styleSheet xmlns=\"" + kMain + "\"><fonts count=\"1\"><font/></fonts><cellXfs "
       "count=\"1\"><xf fontId=\"0\"/></cellXfs></styleSheet>"},
      {"docProps/app.xml",
       "<Properties xmlns:vt=\"vt\"><HeadingPairs><vt:vector><vt:variant><vt:lpstr>Worksheets"
       "</vt:lpstr></vt:variant><vt:variant><vt:i4>2</vt:i4></vt:variant></vt:vector>"
       "</HeadingPairs><TitlesOfParts><vt:vector size=\"2\"><vt:lpstr>A</vt:lpstr><vt:lpstr>B b"
       "</vt:lpstr></vt:vector></TitlesOfParts></Properties>"},
  }};
}

std::optional<std::string> Package(const uint8_t* data, size_t size) {
  if (size == 0) return std::nullopt;
  const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  auto parts = BaseParts();
  if (data[0] >= parts.size()) return rest;  // a whole package
  parts[data[0]].second = rest;
  ZipWriter writer;
  for (const auto& [name, bytes] : parts) writer.AddPart(name, bytes);
  writer.AddPart("xl/worksheets/sheet2.xml", parts[3].second);
  return writer.Finish();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::optional<std::string> bytes = Package(data, size);
  if (!bytes) return 0;
  std::string why;
  const std::optional<ZipPackage> package = ZipPackage::FromBytes(std::move(*bytes), why);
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
