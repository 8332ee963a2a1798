// The program's own command-line options:
//   vorlik [--screenshot FILE.png] [--page N] [--press ID ...] [--help] [--version]
// --screenshot renders the main window to FILE.png once it is up and exits; --page shows plug-in
// page N (from 0) after page 0; --press clicks the button with that control ID on the shown page,
// chooses the tab of the page with that ID, or (GRID@ROW,COL) clicks a cell of a grid control, in
// the order given, so that a picture can show what a page does (a script run and its results, a
// window a click on a register opens). Parsed as Qt programs parse theirs (--page=2 works too).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlik::host {

struct LaunchOptions {
  std::optional<std::string> screenshot;
  std::optional<int> page;
  std::vector<std::string> presses;
  bool help = false;
  bool version = false;
};

// What --help prints: the usage line, the description and every option.
std::string LaunchHelp();
// The usage line a bad option is answered with.
inline constexpr const char* kLaunchUsage =
    "Usage: vorlik [--screenshot FILE.png] [--page N] [--press ID ...] [--help] [--version]";

// A press of a grid cell: the grid's control ID and the texts of the cell's row and column
// headers, from "GRID@ROW,COL". Nothing for a press of a button or tab (no "@"), or for a cell
// press that lacks one of the three.
struct GridCellPress {
  std::string grid;
  std::string row;
  std::string col;
};
std::optional<GridCellPress> GridCellPressOf(std::string_view press);

// Whether --help (-h) or --version (-v) is among the arguments, other than as an option's value,
// whatever else is wrong with them. Asked before anything else, so that both work without a
// display.
struct ImmediateAnswer {
  bool help = false;
  bool version = false;
};
ImmediateAnswer AsksForHelpOrVersion(const std::vector<std::string>& arguments);

// nullopt, with the reason in *error, for an unknown option, a missing or empty value, an
// argument that is no option, a page that is not a number from 0 or a grid cell press that is
// not GRID@ROW,COL.
std::optional<LaunchOptions> ParseLaunchOptions(const std::vector<std::string>& arguments,
                                                std::string* error);

}  // namespace vorlik::host
