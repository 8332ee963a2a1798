// The program's own command-line options:
//   vorlik [--screenshot FILE.png] [--page N] [--press ID ...]
// --screenshot renders the main window to FILE.png once it is up and exits; --page shows plug-in
// page N (from 0) after page 0; --press clicks the button with that control ID on the shown page,
// in the order given, so that a picture can show what a page does (a script run and its results).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vorlik::host {

struct LaunchOptions {
  std::optional<std::string> screenshot;
  std::optional<int> page;
  std::vector<std::string> presses;
};

inline constexpr const char* kLaunchUsage = "usage: vorlik [--screenshot FILE.png] [--page N] [--press ID ...]";

// nullopt, with the reason in *error, for an unknown option, a missing value or a page that is
// not a number from 0.
std::optional<LaunchOptions> ParseLaunchOptions(const std::vector<std::string>& arguments,
                                                std::string* error);

}  // namespace vorlik::host
