// report show: a workbook's sheets as tab-separated text, read by the project's own reader, so a
// check report can be looked at without an office suite.
#include <algorithm>
#include <iostream>
#include <memory>

#include "commands.h"
#include "input_file.h"
#include "workbook.h"

namespace vorlik::cli {

namespace {

struct ShowArguments {
  std::string path, sheet;
};

void PrintSheet(const spreadsheet::Sheet& sheet) {
  int lastRow = 0, lastColumn = 0;
  for (const auto& [position, cell] : sheet.cells) {
    if (cell.text.empty()) continue;
    lastRow = std::max(lastRow, position.first);
    lastColumn = std::max(lastColumn, position.second);
  }
  std::cout << '[' << sheet.name << "]\n";
  for (int row = 1; row <= lastRow; ++row) {
    for (int column = 1; column <= lastColumn; ++column) {
      const auto cell = sheet.cells.find({row, column});
      if (column > 1) std::cout << '\t';
      if (cell != sheet.cells.end()) std::cout << cell->second.text;
    }
    std::cout << '\n';
  }
}

int Show(const ShowArguments& args) {
  if (!CheckInputFile(args.path)) return 1;
  std::string why;
  const std::optional<spreadsheet::Workbook> book = spreadsheet::ReadWorkbook(args.path, why);
  if (!book) {
    std::cerr << "vorlik-cli: " << args.path << ": " << why << '\n';
    return 1;
  }
  bool shown = false;
  for (const spreadsheet::Sheet& sheet : book->sheets) {
    if (!args.sheet.empty() && sheet.name != args.sheet) continue;
    if (shown) std::cout << '\n';
    PrintSheet(sheet);
    shown = true;
  }
  if (!shown && !args.sheet.empty()) {
    std::cerr << "vorlik-cli: " << args.path << " has no sheet \"" << args.sheet << "\"\n";
    return 1;
  }
  return 0;
}

}  // namespace

void AddReportCommands(CLI::App& app, CommandContext& context) {
  auto* report = app.add_subcommand("report", "Check report workbooks");
  report->require_subcommand(1);
  auto args = std::make_shared<ShowArguments>();
  auto* show = report->add_subcommand(
      "show",
      "Print a workbook's sheets (.xlsx) as text: per sheet the line \"[NAME]\", then one line per "
      "row up to the last row with text, its cells separated by tabs; an empty line between "
      "sheets");
  show->add_option("FILE", args->path, "The workbook")->required();
  show->add_option("--sheet", args->sheet, "Print only the sheet of this name");
  show->callback([args, &context] { context.exitCode = Show(*args); });
}

}  // namespace vorlik::cli
