/*
 * Lists a workbook package's sheets in the order xl/workbook.xml gives them, each with the part
 * that holds it. Both workbook parts are parsed within one inflate budget, and the relationship
 * ids are mapped to their targets. Each sheet's id is then resolved through that map to a part
 * name the package must hold. The helpers beside it parse a part, resolve a target, find the
 * relationship prefix and drop a prefix; the package's other readers and editors use them too.
 */
#include "libs/spreadsheet/package_sheets.h"

#include <map>

namespace vorlik::spreadsheet {

bool ParsePart(const ZipPackage& package, const std::string& name, InflateBudget& budget,
               pugi::xml_document& document, std::string& why) {
  const std::optional<std::string> bytes = package.Part(name, budget, why);
  if (!bytes) return false;
  // Whitespace and comments are kept, so a part written back differs only where it was changed.
  if (!document.load_buffer(bytes->data(), bytes->size(), pugi::parse_full)) {
    why = "the part " + name + " is no XML";
    return false;
  }
  return true;
}

// Absolute targets drop their slash, and other targets are relative to xl/, with each leading
// "../" climbing out of it. For example, "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml",
// "/xl/a.xml" gives "xl/a.xml", and "../a.xml" gives "a.xml".
std::string PartOfTarget(std::string_view target) {
  if (target.starts_with('/')) return std::string(target.substr(1));
  std::string folder = "xl/";
  while (target.starts_with("../")) {
    target.remove_prefix(3);
    folder.clear();
  }
  return folder + std::string(target);
}

std::string RelationshipAttribute(const pugi::xml_node& root) {
  // The prefix is found by the namespace it is bound to, not by its spelling, so xmlns:x bound to
  // the relationships namespace gives "x:id".
  for (const pugi::xml_attribute a : root.attributes()) {
    const std::string_view name = a.name();
    if (name.starts_with("xmlns:") && std::string_view(a.value()) == kRelationshipNamespace)
      return std::string(name.substr(6)) + ":id";
  }
  return "r:id";
}

std::string_view LocalName(const pugi::xml_node& node) {
  const std::string_view name = node.name();
  const size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

std::optional<std::vector<PackageSheet>> PackageSheets(const ZipPackage& package,
                                                       InflateBudget& budget, std::string& why) {
  pugi::xml_document book, rels;
  if (!package.Has(kWorkbookPart) || !package.Has(kWorkbookRelsPart)) {
    why = "it is not a workbook (no workbook part)";
    return std::nullopt;
  }
  if (!ParsePart(package, kWorkbookPart, budget, book, why) ||
      !ParsePart(package, kWorkbookRelsPart, budget, rels, why))
    return std::nullopt;
  // The comparator is transparent, so the lookup below takes the attribute's C string without
  // building a std::string.
  std::map<std::string, std::string, std::less<>> targets;
  for (const pugi::xml_node r : rels.child("Relationships").children("Relationship"))
    targets[r.attribute("Id").value()] = r.attribute("Target").value();
  const pugi::xml_node root = book.child("workbook");
  const std::string idAttribute = RelationshipAttribute(root);
  std::vector<PackageSheet> sheets;
  for (const pugi::xml_node s : root.child("sheets").children("sheet")) {
    PackageSheet sheet{s.attribute("name").value(), {}};
    const auto target = targets.find(s.attribute(idAttribute.c_str()).value());
    // A single sheet without a relationship or without its part fails the whole list rather than
    // being skipped.
    if (target == targets.end() || !package.Has(PartOfTarget(target->second))) {
      why = "the sheet \"" + sheet.name + "\" has no part";
      return std::nullopt;
    }
    sheet.part = PartOfTarget(target->second);
    sheets.push_back(std::move(sheet));
  }
  if (sheets.empty()) {
    why = "it is not a workbook (no sheets)";
    return std::nullopt;
  }
  return sheets;
}

}  // namespace vorlik::spreadsheet
