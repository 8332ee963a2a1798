/*
 * Parses the program's command line with QCommandLineParser: three options that take values, plus
 * Qt's help and version options. Each call builds a fresh Parser, so LaunchHelp,
 * AsksForHelpOrVersion and ParseLaunchOptions all see the same options. ParseLaunchOptions then
 * rejects positional arguments and empty values, checks grid-cell presses with GridCellPressOf,
 * and requires --page to be a whole number from 0.
 */
#include "host/core/launch_options.h"

#include <QCommandLineParser>
#include <QStringList>
#include <charconv>

namespace vorlik::host {

namespace {

const QCommandLineOption kScreenshot(
    "screenshot",
    "Write a picture of the main window to FILE.png, close the window as a user does (the pages "
    "keep their settings) and exit; works without a display; every question is answered Cancel "
    "and its text written to stderr.",
    "FILE.png");
const QCommandLineOption kPage("page", "Show tool page N (from 0) first.", "N");
const QCommandLineOption kPress(
    "press",
    "Click the button or toolbar command with control ID ID on the window, or choose the tab of "
    "the page with that ID, in the order given; GRID@ROW,COL clicks the cell of grid control GRID "
    "whose row header reads ROW and whose column header reads COL (1005@0010,A: register 0x001A "
    "on the register page); ID=TEXT chooses the entry TEXT of drop-down ID (32816=SecondChip).",
    "ID");

// One parser for the options, the help and the version; QCommandLineParser keeps the options it
// is given by reference, so they live as long as the program.
struct Parser {
  QCommandLineParser parser;
  QCommandLineOption help;
  QCommandLineOption version;
  // help and version are declared after parser, so parser is constructed first and addHelpOption
  // and addVersionOption can register -h/--help and -v/--version on it.
  Parser() : help(parser.addHelpOption()), version(parser.addVersionOption()) {
    parser.setApplicationDescription(
        "Opens the main window on the monitor chosen in the toolbar (the built-in simulated one "
        "unless the communication library is told otherwise). Without a display, vorlik-cli "
        "does the same work on the command line.");
    // A single-dash word such as -page is read as --page rather than as a cluster of one-letter
    // options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions({kScreenshot, kPage, kPress});
  }
  // --help-all, which Qt's help adds, answers as --help does.
  bool AsksForHelp() const { return parser.isSet(help) || parser.isSet("help-all"); }
  // False when the arguments are not well formed; what was recognised stays readable.
  bool Parse(const std::vector<std::string>& arguments) {
    // parse() takes the first entry as the program name, so a name is put in front of the user's
    // arguments.
    QStringList list{"vorlik"};
    for (const std::string& argument : arguments) list << QString::fromStdString(argument);
    return parser.parse(list);
  }
};

}  // namespace

std::string LaunchHelp() {
  Parser p;
  std::string text = p.parser.helpText().toStdString();
  // Qt names the program by the application's name, which is not set before it starts.
  if (text.starts_with("Usage: ")) text = "Usage: vorlik" + text.substr(text.find(' ', 7));
  return text;
}

std::optional<GridCellPress> GridCellPressOf(std::string_view press) {
  const size_t at = press.find('@');
  // The comma is looked for only after the '@'. For example, "1005@0010,A" gives at 4 and comma 9,
  // so grid is "1005", row is "0010" and col is "A".
  const size_t comma = press.find(',', at == std::string_view::npos ? 0 : at);
  // Each part must be non-empty: an '@' at 0 leaves no grid, a comma right after the '@' leaves no
  // row, and a comma at the end leaves no col.
  if (at == std::string_view::npos || comma == std::string_view::npos || at == 0 ||
      comma == at + 1 || comma + 1 == press.size())
    return std::nullopt;
  return GridCellPress{std::string(press.substr(0, at)),
                       std::string(press.substr(at + 1, comma - at - 1)),
                       std::string(press.substr(comma + 1))};
}

ImmediateAnswer AsksForHelpOrVersion(const std::vector<std::string>& arguments) {
  Parser p;
  // The result of Parse is not checked, because options recognised before a parse error still
  // report as set.
  p.Parse(arguments);
  return {p.AsksForHelp(), p.parser.isSet(p.version)};
}

std::optional<LaunchOptions> ParseLaunchOptions(const std::vector<std::string>& arguments,
                                                std::string* error) {
  // The reason is stored only when error is non-null, so callers may pass nullptr.
  auto fail = [&](std::string reason) -> std::optional<LaunchOptions> {
    if (error) *error = std::move(reason);
    return std::nullopt;
  };
  Parser p;
  if (!p.Parse(arguments)) return fail(p.parser.errorText().toStdString());
  if (!p.parser.positionalArguments().isEmpty())
    return fail("unexpected argument " + p.parser.positionalArguments().front().toStdString());
  LaunchOptions options;
  options.help = p.AsksForHelp();
  options.version = p.parser.isSet(p.version);
  // An empty value such as --page= would otherwise pass, so every occurrence of each option is
  // checked, not only the last one.
  for (const QCommandLineOption* option : {&kScreenshot, &kPage, &kPress})
    for (const QString& value : p.parser.values(*option))
      if (value.isEmpty())
        return fail("--" + option->names().front().toStdString() + " needs a value");
  if (p.parser.isSet(kScreenshot)) options.screenshot = p.parser.value(kScreenshot).toStdString();
  for (const QString& press : p.parser.values(kPress)) {
    const std::string value = press.toStdString();
    // Only presses containing '@' are grid cells; control IDs and ID=TEXT presses are kept
    // unchecked, in the order given.
    if (value.find('@') != std::string::npos && !GridCellPressOf(value))
      return fail("--press " + value + ": a grid cell is GRID@ROW,COL");
    options.presses.push_back(value);
  }
  if (p.parser.isSet(kPage)) {
    const std::string value = p.parser.value(kPage).toStdString();
    int page = 0;
    // from_chars must consume the whole string. "2x" stops at the x, "-1" parses but fails page <
    // 0, and "99999999999" gives result_out_of_range.
    auto [end, result] = std::from_chars(value.data(), value.data() + value.size(), page);
    if (result != std::errc() || end != value.data() + value.size() || page < 0)
      return fail("--page needs a page number from 0, not " + value);
    options.page = page;
  }
  return options;
}

}  // namespace vorlik::host
