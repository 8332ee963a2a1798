// The program's own command-line options:
//   vorlik [--screenshot FILE.png] [--page N] [--press ID ...] [--help]
// --screenshot renders the main window to FILE.png once it is up and exits; --page shows plug-in
// page N (from 0) after page 0; --press clicks the button with that control ID on the shown page,
// chooses the tab of the page with that ID, or (GRID@ROW,COL) clicks a cell of a grid control, in
// the order given, so that a picture can show what a page does (a script run and its results, a
// window a click on a register opens).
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
};

inline constexpr const char* kLaunchUsage =
    "Usage: vorlik [--screenshot FILE.png] [--page N] [--press ID ...] [--help]";
// What --help prints after the usage line: a blank line, then the description.
inline constexpr const char* kLaunchHelp =
    "\n"
    "Opens the main window on the monitor chosen in the toolbar (the built-in simulated one\n"
    "unless the communication library is told otherwise).\n"
    "  --screenshot FILE.png  write a picture of the main window to FILE.png, close the\n"
    "                         window as a user does (the pages keep their settings) and\n"
    "                         exit; works without a display; every question is answered\n"
    "                         Cancel and its text written to stderr\n"
    "  --page N               show tool page N (from 0) first\n"
    "  --press ID             click the button or toolbar command with control ID ID on the\n"
    "                         window, or choose the tab of the page with that ID, in the\n"
    "                         order given\n"
    "  --press GRID@ROW,COL   click the cell of grid control GRID whose row header reads ROW\n"
    "                         and whose column header reads COL (1005@0010,A: register\n"
    "                         0x001A on the register page)\n"
    "  --help                 this text\n"
    "Without a display, vorlik-cli does the same work on the command line.\n";

// A press of a grid cell: the grid's control ID and the texts of the cell's row and column
// headers, from "GRID@ROW,COL". Nothing for a press of a button or tab (no "@"), or for a cell
// press that lacks one of the three.
struct GridCellPress {
  std::string grid;
  std::string row;
  std::string col;
};
std::optional<GridCellPress> GridCellPressOf(std::string_view press);

// Whether --help (or -h) is among the arguments, other than as an option's value. Asked before
// anything else, so that it works without a display.
bool AsksForHelp(const std::vector<std::string>& arguments);

// nullopt, with the reason in *error, for an unknown option, a missing value, a page that is
// not a number from 0 or a grid cell press that is not GRID@ROW,COL.
std::optional<LaunchOptions> ParseLaunchOptions(const std::vector<std::string>& arguments,
                                                std::string* error);

}  // namespace vorlik::host
