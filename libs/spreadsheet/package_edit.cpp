// Adding sheets to a workbook package without touching what it holds: the few parts that list
// sheets are edited in place (pugixml keeps their whitespace and everything it does not know),
// the new sheets' styles are appended after the file's own, and every other part is copied with
// its stored bytes.
#include "libs/spreadsheet/package_edit.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <sstream>

#include "libs/spreadsheet/package_sheets.h"

namespace vorlik::spreadsheet {

namespace {

// Part names as stored in the package, without the leading slash that AddContentType puts on its
// overrides.
constexpr char kContentTypesPart[] = "[Content_Types].xml";
constexpr char kAppPart[] = "docProps/app.xml";
// The relationship and content types that the added parts are declared with.
constexpr char kWorksheetType[] =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
constexpr char kStylesType[] =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";
constexpr char kWorksheetContent[] =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
constexpr char kStylesContent[] =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml";

// Every edited or new XML part passes through here before it goes back into the package.
std::string Serialized(pugi::xml_document& document) {
  // The part is written in UTF-8 whatever it was read in, and says so.
  for (pugi::xml_node node : document.children())
    if (node.type() == pugi::node_declaration && node.attribute("encoding"))
      node.attribute("encoding").set_value("UTF-8");
  std::ostringstream out;
  // A declaration the part had is kept as it was; none is added.
  document.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
  return out.str();
}

// Takes element children only, so text, comments and whitespace between elements are skipped. An
// empty `local` takes every element.
std::vector<pugi::xml_node> Elements(const pugi::xml_node& parent, std::string_view local = {}) {
  std::vector<pugi::xml_node> elements;
  for (const pugi::xml_node n : parent.children())
    if (n.type() == pugi::node_element && (local.empty() || LocalName(n) == local))
      elements.push_back(n);
  return elements;
}

// Returns the first matching element, or a null node. pugixml's null node has no children, so
// Child calls chain through parts that lack a level.
pugi::xml_node Child(const pugi::xml_node& parent, std::string_view local) {
  const std::vector<pugi::xml_node> found = Elements(parent, local);
  return found.empty() ? pugi::xml_node() : found.front();
}

// Bytes a sheet name may hold when written without quotes. Any byte of 0x80 or above passes, so
// names written in UTF-8 letters stay plain.
bool PlainNameChar(unsigned char c) { return std::isalnum(c) || c == '_' || c == '.' || c >= 0x80; }

// Writes a sheet name as a formula prefix. "Sales" gives "Sales!" and "Q 1" gives "'Q 1'!". A name
// starting with a digit is quoted, and apostrophes are doubled, so "It's" gives "'It''s'!".
// `quoted` forces quotes, keeping a reference quoted as the formula had it.
std::string Reference(const std::string& name, bool quoted) {
  const bool plain = !name.empty() && !std::isdigit(static_cast<unsigned char>(name[0])) &&
                     std::ranges::all_of(name, [](char c) { return PlainNameChar(c); });
  if (plain && !quoted) return name + "!";
  std::string out = "'";
  for (char c : name) out += c == '\'' ? std::string("''") : std::string(1, c);
  return out + "'!";
}

// The styles the added sheets use, appended after the file's own; the position of the first
// appended cell format.
class StyleMerge {
 public:
  // Sections in the order a styles part has them.
  static constexpr const char* kSections[] = {"numFmts", "fonts", "fills", "borders",
                                              "cellStyleXfs", "cellXfs"};

  // Fonts, fills and borders are copied first, so the copied cell formats' fontId, fillId and
  // borderId can be moved past the file's entries. With 3 fonts in the file, an added fontId 1
  // becomes 4. The return value is the file's count of cell formats, which the added sheets' style
  // indexes are shifted by.
  size_t Append(pugi::xml_node to, const pugi::xml_node& from) {
    const size_t fonts = Copy(to, from, "fonts");
    const size_t fills = Copy(to, from, "fills");
    const size_t borders = Copy(to, from, "borders");
    pugi::xml_node target = Section(to, "cellXfs");
    const size_t first = Elements(target, "xf").size();
    for (const pugi::xml_node xf : Elements(Child(from, "cellXfs"), "xf")) {
      pugi::xml_node copy = target.append_copy(xf);
      Shift(copy, "fontId", fonts);
      Shift(copy, "fillId", fills);
      Shift(copy, "borderId", borders);
      // The file's own normal style is the base of every added format.
      if (pugi::xml_attribute base = copy.attribute("xfId")) base.set_value(0);
    }
    Count(target);
    return first;
  }

 private:
  static void Shift(pugi::xml_node node, const char* name, size_t by) {
    // An attribute that is absent stays absent.
    if (pugi::xml_attribute a = node.attribute(name)) a.set_value(a.as_ullong() + by);
  }
  static void Count(pugi::xml_node section) {
    // Sets `count` to the number of element children after the copy, adding the attribute when it
    // is missing.
    const size_t count = Elements(section).size();
    if (pugi::xml_attribute a = section.attribute("count")) a.set_value(count);
    else section.append_attribute("count").set_value(count);
  }
  // The section of `to`, made where the order asks when the file has none.
  static pugi::xml_node Section(pugi::xml_node to, const char* name) {
    if (pugi::xml_node found = Child(to, name)) return found;
    // `before` ends on the last present section that precedes `name` in kSections. A file with
    // fonts and cellXfs but no fills gets fills right after fonts; with no earlier section
    // present, the new one goes first.
    pugi::xml_node before;
    for (const char* section : kSections) {
      if (std::string_view(section) == name) break;
      if (pugi::xml_node n = Child(to, section)) before = n;
    }
    return before ? to.insert_child_after(name, before) : to.prepend_child(name);
  }
  // Appends the entries of one section; the number `to` had before.
  static size_t Copy(pugi::xml_node to, const pugi::xml_node& from, const char* name) {
    pugi::xml_node target = Section(to, name);
    // The count before copying is the index the first copied entry gets.
    const size_t first = Elements(target).size();
    for (const pugi::xml_node entry : Elements(Child(from, name))) target.append_copy(entry);
    Count(target);
    return first;
  }
};

// docProps/app.xml's count of worksheets and their names, as a spreadsheet program keeps them;
// left alone when the file does not list them the usual way.
bool RetitleSheets(pugi::xml_document& app, size_t oldCount, const std::vector<std::string>& names) {
  const pugi::xml_node root = app.document_element();
  pugi::xml_node headings = Child(Child(root, "HeadingPairs"), "vector");
  pugi::xml_node titles = Child(Child(root, "TitlesOfParts"), "vector");
  const std::vector<pugi::xml_node> variants = Elements(headings, "variant");
  std::vector<pugi::xml_node> entries = Elements(titles);
  // offset counts the titles of the groups listed before Worksheets. After a pair ("Named Ranges",
  // 2), the worksheet titles start at entry 2.
  size_t offset = 0;
  // HeadingPairs alternates a name variant and a count variant, so pairs are read two at a time;
  // an odd trailing variant is ignored.
  for (size_t pair = 0; pair + 1 < variants.size(); pair += 2) {
    pugi::xml_node count = Child(variants[pair + 1], "i4");
    if (std::string_view(Child(variants[pair], "lpstr").text().get()) != "Worksheets") {
      offset += count.text().as_ullong();
      continue;
    }
    // The list is rewritten only when it holds exactly the old sheets. Otherwise the function
    // returns false, and the caller keeps the part as the file has it.
    if (count.text().as_ullong() != oldCount || offset + oldCount > entries.size() ||
        entries.empty())
      return false;
    // New entries copy the element name of the first entry, including any prefix.
    const std::string entryName = entries.front().name();
    // The new titles go after the entry that precedes the worksheet group, or at the front when
    // that group is first, so the other groups keep their place.
    pugi::xml_node anchor = offset == 0 ? pugi::xml_node() : entries[offset - 1];
    for (size_t k = 0; k < oldCount; ++k) titles.remove_child(entries[offset + k]);
    for (const std::string& name : names) {
      anchor = anchor ? titles.insert_child_after(entryName.c_str(), anchor)
                      : titles.prepend_child(entryName.c_str());
      anchor.text().set(name.c_str());
    }
    count.text().set(names.size());
    if (pugi::xml_attribute size = titles.attribute("size"))
      size.set_value(Elements(titles).size());
    return true;
  }
  return false;
}

// Returns the first name, counting from 1, that `taken` lacks. With rId1, rId2 and rId5 taken, it
// returns rId3.
std::string Unused(const std::string& prefix, const std::string& suffix,
                   const std::set<std::string>& taken) {
  for (size_t n = 1;; ++n) {
    std::string candidate = prefix + std::to_string(n) + suffix;
    if (!taken.contains(candidate)) return candidate;
  }
}

class PackageEdit {
 public:
  // `opened` and `why` are held by reference and must outlive the object. parts_ starts with every
  // part name, so the names of new parts avoid them.
  PackageEdit(const ZipPackage& opened, std::string& why) : opened_(opened), why_(why) {
    for (const std::string& name : opened.PartNames()) parts_.insert(name);
  }

  std::optional<std::string> Run(const Workbook& workbook, const ZipPackage* added) {
    // Parts of the opened file share budget_, while each read from the added package uses an
    // InflateBudget of its own.
    if (!ParsePart(opened_, kWorkbookPart, budget_, book_, why_) ||
        !ParsePart(opened_, kWorkbookRelsPart, budget_, rels_, why_) ||
        !ParsePart(opened_, kContentTypesPart, budget_, types_, why_))
      return std::nullopt;
    pugi::xml_node root = book_.document_element();
    pugi::xml_node sheetList = Child(root, "sheets");
    const std::vector<pugi::xml_node> oldSheets = Elements(sheetList, "sheet");
    std::vector<std::string> oldNames;
    // Names and elements are read before any sheet moves, indexed by their position in the file.
    for (const pugi::xml_node s : oldSheets) oldNames.push_back(s.attribute("name").value());
    for (const pugi::xml_node r : Elements(rels_.document_element())) ids_.insert(r.attribute("Id").value());
    unsigned sheetId = 0;
    // New sheets count up from the highest existing sheetId. With ids 1, 2 and 7, the next added
    // sheet gets 8.
    for (const pugi::xml_node s : oldSheets) sheetId = std::max(sheetId, s.attribute("sheetId").as_uint());

    std::vector<PackageSheet> addedSheets;
    size_t firstStyle = 0;
    if (added) {
      InflateBudget own;
      const auto listed = PackageSheets(*added, own, why_);
      // Styles are merged before any sheet part is added, because AddSheetPart needs firstStyle.
      if (!listed || !AddStyles(*added, firstStyle)) return std::nullopt;
      addedSheets = *listed;
    }

    std::map<size_t, size_t> newIndex;
    std::map<std::string, std::string> renames;
    std::vector<std::string> names;
    size_t nextAdded = 0;
    // Rebuilds the list in workbook order. Each kept sheet's element is moved to the end and each
    // new sheet's element is appended, so afterwards the sheet elements run in workbook order.
    for (const Sheet& sheet : workbook.sheets) {
      names.push_back(sheet.name);
      if (sheet.kept) {
        // A kept index past the file's sheets, or one seen twice, stops the edit.
        if (*sheet.kept >= oldSheets.size() || newIndex.contains(*sheet.kept)) return Fail("a sheet is listed twice");
        pugi::xml_node element = sheetList.append_move(oldSheets[*sheet.kept]);
        if (sheet.name != oldNames[*sheet.kept]) {
          // renames maps an old name to its new one, for rewriting defined names.
          renames[oldNames[*sheet.kept]] = sheet.name;
          // A sheet the file left without a name gets one.
          pugi::xml_attribute name = element.attribute("name");
          if (!name) name = element.append_attribute("name");
          name.set_value(sheet.name.c_str());
        }
        // newIndex maps a sheet's position in the file to its position in the workbook.
        newIndex[*sheet.kept] = names.size() - 1;
        continue;
      }
      // New sheets take the added package's sheets in order, so that package must list the fresh
      // sheets in workbook order, as WorkbookBytes builds it.
      if (nextAdded >= addedSheets.size()) return Fail("a new sheet was not written");
      const std::string part = AddSheetPart(*added, addedSheets[nextAdded++].part, firstStyle);
      if (part.empty()) return std::nullopt;
      const std::string id = AddRelationship(kWorksheetType, part);
      // New elements copy the element name of the file's first sheet, including any prefix.
      const std::string element = oldSheets.empty() ? std::string("sheet") : oldSheets[0].name();
      pugi::xml_node s = sheetList.append_child(element.c_str());
      s.append_attribute("name").set_value(sheet.name.c_str());
      s.append_attribute("sheetId").set_value(++sheetId);
      const std::string idAttribute = RelationshipAttribute(root);
      const std::string prefix = idAttribute.substr(0, idAttribute.find(':'));
      // The relationship attribute's prefix is declared on the new element only when the root does
      // not declare it.
      if (!root.attribute(("xmlns:" + prefix).c_str()))
        s.append_attribute(("xmlns:" + prefix).c_str()).set_value(kRelationshipNamespace);
      s.append_attribute(idAttribute.c_str()).set_value(id.c_str());
    }
    // Every old sheet must have been placed, so no sheet of the file is lost.
    if (newIndex.size() != oldSheets.size()) return Fail("a sheet of the file was dropped");
    ReferToSheets(root, newIndex, renames);
    changed_[kWorkbookPart] = Serialized(book_);
    changed_[kWorkbookRelsPart] = Serialized(rels_);
    changed_[kContentTypesPart] = Serialized(types_);
    // app.xml is optional. When it cannot be parsed, or RetitleSheets declines, it is copied as it
    // was.
    if (opened_.Has(kAppPart)) {
      pugi::xml_document app;
      if (ParsePart(opened_, kAppPart, budget_, app, why_) && RetitleSheets(app, oldSheets.size(), names))
        changed_[kAppPart] = Serialized(app);
    }
    return Write();
  }

 private:
  std::optional<std::string> Fail(const std::string& why) {
    why_ = why;
    return std::nullopt;
  }

  std::string AddRelationship(const char* type, const std::string& part) {
    const std::string id = Unused("rId", "", ids_);
    ids_.insert(id);
    pugi::xml_node r = rels_.document_element().append_child("Relationship");
    r.append_attribute("Id").set_value(id.c_str());
    r.append_attribute("Type").set_value(type);
    // The target is relative to the workbook part, so "xl/worksheets/sheet4.xml" becomes
    // "worksheets/sheet4.xml". Every part passed here starts with "xl/".
    r.append_attribute("Target").set_value(part.substr(3).c_str());  // from "xl/"
    return id;
  }

  void AddContentType(const std::string& part, const char* type) {
    pugi::xml_node o = types_.document_element().append_child("Override");
    // Override part names are absolute, for example "/xl/worksheets/sheet4.xml".
    o.append_attribute("PartName").set_value(("/" + part).c_str());
    o.append_attribute("ContentType").set_value(type);
  }

  // The added package's styles appended to the file's; the position of the first added format.
  bool AddStyles(const ZipPackage& added, size_t& first) {
    std::string stylesPart;
    // If several relationships have the styles type, the last one wins.
    for (const pugi::xml_node r : Elements(rels_.document_element()))
      if (std::string_view(r.attribute("Type").value()) == kStylesType)
        stylesPart = PartOfTarget(r.attribute("Target").value());
    InflateBudget own;
    if (stylesPart.empty() || !opened_.Has(stylesPart)) {
      // A file without styles takes the added package's whole.
      const std::optional<std::string> styles = added.Part("xl/styles.xml", own, why_);
      if (!styles) return false;
      // Copied whole under a free name, the added styles keep their indexes, so `first` is 0.
      stylesPart = parts_.contains("xl/styles.xml") ? Unused("xl/styles", ".xml", parts_) : "xl/styles.xml";
      parts_.insert(stylesPart);
      new_.emplace_back(stylesPart, *styles);
      AddRelationship(kStylesType, stylesPart);
      AddContentType(stylesPart, kStylesContent);
      first = 0;
      return true;
    }
    pugi::xml_document mine, theirs;
    if (!ParsePart(opened_, stylesPart, budget_, mine, why_) ||
        !ParsePart(added, "xl/styles.xml", own, theirs, why_))
      return false;
    // The file's styles part is replaced by the merged text.
    first = StyleMerge().Append(mine.document_element(), theirs.document_element());
    changed_[stylesPart] = Serialized(mine);
    return true;
  }

  // The added sheet's part under a name the file does not use, its formats moved past the file's.
  std::string AddSheetPart(const ZipPackage& added, const std::string& from, size_t firstStyle) {
    InflateBudget own;
    pugi::xml_document sheet;
    if (!ParsePart(added, from, own, sheet, why_)) return {};
    const pugi::xml_node root = sheet.document_element();
    // With firstStyle 12, s="3" becomes 15; cells without an s attribute are left without one.
    const auto shift = [firstStyle](pugi::xml_node node, const char* name) {
      if (pugi::xml_attribute a = node.attribute(name)) a.set_value(a.as_ullong() + firstStyle);
    };
    for (const pugi::xml_node col : Elements(Child(root, "cols"), "col")) shift(col, "style");
    for (const pugi::xml_node row : Elements(Child(root, "sheetData"), "row")) {
      shift(row, "s");
      for (const pugi::xml_node c : Elements(row, "c")) shift(c, "s");
    }
    // The first sheetN.xml name the package does not hold, counting from 1.
    const std::string part = Unused("xl/worksheets/sheet", ".xml", parts_);
    parts_.insert(part);
    new_.emplace_back(part, Serialized(sheet));
    AddContentType(part, kWorksheetContent);
    return part;
  }

  // Defined names and views that name sheets by position or by name follow them.
  static void ReferToSheets(const pugi::xml_node& root, const std::map<size_t, size_t>& newIndex,
                            const std::map<std::string, std::string>& renames) {
    // Moves an old sheet position to its new one; a position that newIndex lacks is left as it
    // was.
    const auto move = [&](pugi::xml_node node, const char* name) {
      pugi::xml_attribute a = node.attribute(name);
      const auto to = a ? newIndex.find(a.as_ullong()) : newIndex.end();
      if (to != newIndex.end()) a.set_value(to->second);
    };
    // For example, the file's only sheet, active at tab 0, gets activeTab 2 when two new sheets
    // are placed before it.
    for (const pugi::xml_node view : Elements(Child(root, "bookViews"), "workbookView")) {
      move(view, "activeTab");
      move(view, "firstSheet");
    }
    for (pugi::xml_node name : Elements(Child(root, "definedNames"), "definedName")) {
      move(name, "localSheetId");
      // Formulas are left untouched when no sheet was renamed.
      if (renames.empty()) continue;
      const std::string formula = name.text().get();
      const std::string renamed = RenameSheetReferences(formula, renames);
      if (renamed != formula) name.text().set(renamed.c_str());
    }
  }

  std::optional<std::string> Write() {
    ZipWriter writer;
    // The parts go in the file's order, edited ones from changed_ and the rest copied; the new
    // parts follow.
    for (const std::string& name : opened_.PartNames()) {
      const auto edited = changed_.find(name);
      const bool ok = edited != changed_.end() ? writer.AddPart(name, edited->second)
                                               : writer.CopyPart(opened_, name);
      if (!ok) return Fail("the part " + name + " cannot be written");
    }
    for (const auto& [name, bytes] : new_)
      if (!writer.AddPart(name, bytes)) return Fail("the part " + name + " cannot be written");
    std::optional<std::string> bytes = writer.Finish();
    if (!bytes) return Fail("the workbook cannot be put together");
    return bytes;
  }

  const ZipPackage& opened_;
  // The caller's string, which receives the reason for any failure.
  std::string& why_;
  InflateBudget budget_;
  pugi::xml_document book_, rels_, types_;
  // parts_ holds every part name in use, including new ones; ids_ holds every relationship Id in
  // use, including new ones.
  std::set<std::string> parts_, ids_;
  // Maps a part name to its replacement bytes.
  std::map<std::string, std::string> changed_;
  // New parts, written after the file's own in the order they were added.
  std::vector<std::pair<std::string, std::string>> new_;
};

}  // namespace

// Rewrites sheet prefixes for renamed sheets. With "Data" renamed "Q 1", "Data!A1+'Data'!B2"
// becomes "'Q 1'!A1+'Q 1'!B2": the plain run "Data" is followed by '!', "A1" is not and is copied,
// and the quoted name is matched after its quotes are read.
std::string RenameSheetReferences(const std::string& formula,
                                  const std::map<std::string, std::string>& renames) {
  std::string out;
  const size_t n = formula.size();
  for (size_t i = 0; i < n;) {
    const char c = formula[i];
    // A text with no closing quote is copied to the end of the formula.
    if (c == '"') {  // a text constant: copied up to its closing quote
      size_t j = i + 1;
      while (j < n && formula[j] != '"') ++j;
      out.append(formula, i, std::min(j + 1, n) - i);
      i = j + 1;
      continue;
    }
    if (c == '\'') {  // 'Sheet name'!
      std::string name;
      size_t j = i + 1;
      for (; j < n; ++j) {
        if (formula[j] != '\'') {
          name += formula[j];
        } else if (j + 1 < n && formula[j + 1] == '\'') {
          name += '\'';
          ++j;
        } else {
          break;
        }
      }
      const auto to = renames.find(name);
      // A name is rewritten only when '!' follows and the name is a key of renames, matched
      // exactly including case.
      if (j + 1 < n && formula[j + 1] == '!' && to != renames.end()) {
        out += Reference(to->second, true);
        i = j + 2;
      } else {
        out.append(formula, i, std::min(j + 1, n) - i);
        i = j + 1;
      }
      continue;
    }
    // Runs are maximal, so "MyData!" is not taken for "Data!".
    if (PlainNameChar(static_cast<unsigned char>(c))) {  // Sheet!
      size_t j = i;
      while (j < n && PlainNameChar(static_cast<unsigned char>(formula[j]))) ++j;
      const auto to = renames.find(formula.substr(i, j - i));
      if (j < n && formula[j] == '!' && to != renames.end()) {
        out += Reference(to->second, false);
        i = j + 1;
      } else {
        out.append(formula, i, j - i);
        i = j;
      }
      continue;
    }
    out += c;
    ++i;
  }
  return out;
}

std::optional<std::string> AddSheets(const Workbook& workbook, const ZipPackage& opened,
                                     const ZipPackage* added, std::string& why) {
  // Each call builds a new PackageEdit, so no state carries from one save to the next.
  return PackageEdit(opened, why).Run(workbook, added);
}

std::optional<std::string> WorkbookBytes(const Workbook& workbook, const ZipPackage* opened,
                                         std::string& why) {
  // Fresh sheets are the ones without a kept index, gathered in workbook order.
  std::vector<const Sheet*> fresh;
  for (const Sheet& sheet : workbook.sheets)
    if (!sheet.kept) fresh.push_back(&sheet);
  // With no opened file, the whole workbook is written as a new package.
  if (!opened) return NewSheetsPackage(fresh, why);
  std::optional<ZipPackage> added;
  // When every sheet is kept, `added` stays empty, and only the order and the names change in the
  // file.
  if (!fresh.empty()) {
    std::optional<std::string> bytes = NewSheetsPackage(fresh, why);
    if (!bytes) return std::nullopt;
    // The new sheets are built as a package of their own and read back, so their parts can be
    // merged into the file's.
    added = ZipPackage::FromBytes(std::move(*bytes), why);
    if (!added) return std::nullopt;
  }
  return AddSheets(workbook, *opened, added ? &*added : nullptr, why);
}

}  // namespace vorlik::spreadsheet
