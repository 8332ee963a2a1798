// report show: a workbook's sheets as tab-separated text, read by the project's own reader, so a
// check report can be looked at without an office suite.
#include <algorithm>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/input_file.h"
#include "cli/json_output.h"
#include "libs/spreadsheet/workbook_text.h"

namespace vorlik::cli {

namespace {

struct ShowArguments {
  std::string path, sheet;
  bool json = false;
};

// The rows up to the last row with text, each up to the last column with text; asked only of a
// sheet whose text is within the printing limit, which bounds rows times columns.
std::vector<std::vector<std::string>> SheetRows(const spreadsheet::TextWorkbook& book,
                                                const spreadsheet::TextSheet& sheet) {
  int lastRow = 0, lastColumn = 0;
  for (const spreadsheet::TextCell& cell : sheet.cells) {
    if (book.TextOf(cell).empty()) continue;
    lastRow = std::max(lastRow, cell.row);
    lastColumn = std::max(lastColumn, cell.column);
  }
  std::vector<std::vector<std::string>> rows(lastRow, std::vector<std::string>(lastColumn));
  for (const spreadsheet::TextCell& cell : sheet.cells)
    if (cell.row <= lastRow && cell.column <= lastColumn)
      rows[cell.row - 1][cell.column - 1] = book.TextOf(cell);
  return rows;
}

int Show(const ShowArguments& args) {
  if (!CheckInputFile(args.path)) return 1;
  std::string why;
  const std::optional<spreadsheet::TextWorkbook> book = spreadsheet::ReadWorkbookText(args.path, why);
  if (!book) {
    std::cerr << "vorlik-cli: " << args.path << ": " << why << '\n';
    return 1;
  }
  // Every sheet is made text before any is printed: a sheet too large to print stops the command
  // before it has printed anything.
  std::vector<std::string> texts;
  Json document = JsonDocument();
  document["sheets"] = Json::array();
  for (const spreadsheet::TextSheet& sheet : book->sheets) {
    if (!args.sheet.empty() && sheet.name != args.sheet) continue;
    std::optional<std::string> text = spreadsheet::SheetAsText(*book, sheet, why);
    if (!text) {
      std::cerr << "vorlik-cli: " << args.path << ": " << why << '\n';
      return 1;
    }
    if (args.json)
      document["sheets"].push_back({{"name", sheet.name}, {"rows", SheetRows(*book, sheet)}});
    texts.push_back(std::move(*text));
  }
  if (texts.empty() && !args.sheet.empty()) {
    std::cerr << "vorlik-cli: " << args.path << " has no sheet \"" << args.sheet << "\"\n";
    return 1;
  }
  if (args.json) return PrintJson(document, 0);
  for (size_t k = 0; k < texts.size(); ++k) std::cout << (k ? "\n" : "") << texts[k];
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
      "sheets. A workbook beyond the reader's limits or a sheet of more than 64 MiB of text is "
      "refused, before anything is printed");
  show->add_option("FILE", args->path, "The workbook")->required();
  show->add_option("--sheet", args->sheet, "Print only the sheet of this name");
  AddJsonFlag(*show, args->json);
  show->callback([args, &context] { context.exitCode = Show(*args); });
}

}  // namespace vorlik::cli
