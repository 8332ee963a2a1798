// The sheets a workbook package lists (xl/workbook.xml), in order, with the part that holds each
// (xl/_rels/workbook.xml.rels), and the pugixml helpers the package's readers and editors share.
#pragma once

#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "libs/spreadsheet/zip_package.h"

namespace vorlik::spreadsheet {

inline constexpr char kWorkbookPart[] = "xl/workbook.xml";
inline constexpr char kWorkbookRelsPart[] = "xl/_rels/workbook.xml.rels";
inline constexpr char kRelationshipNamespace[] =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

struct PackageSheet {
  std::string name;
  std::string part;  // "xl/worksheets/sheet1.xml"
};

// Parses a part read within `budget`; false (and `why`) when it is missing or no XML.
bool ParsePart(const ZipPackage& package, const std::string& name, InflateBudget& budget,
               pugi::xml_document& document, std::string& why);

// The part a relationship target of xl/workbook.xml names.
std::string PartOfTarget(std::string_view target);

// The attribute naming a relationship with the prefix the document's root declares; "r:id" when
// the root declares none (files that declare it on each element).
std::string RelationshipAttribute(const pugi::xml_node& root);

// The element's name without its namespace prefix.
std::string_view LocalName(const pugi::xml_node& node);

std::optional<std::vector<PackageSheet>> PackageSheets(const ZipPackage& package,
                                                       InflateBudget& budget, std::string& why);

}  // namespace vorlik::spreadsheet
