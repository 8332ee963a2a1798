// The program's own command-line options:
//   vorlik [--screenshot FILE.png] [--page N]
// --screenshot renders the main window to FILE.png once it is up and exits; --page shows plug-in
// page N (from 0) after page 0.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vorlik::host {

struct LaunchOptions {
  std::optional<std::string> screenshot;
  std::optional<int> page;
};

inline constexpr const char* kLaunchUsage = "usage: vorlik [--screenshot FILE.png] [--page N]";

// nullopt, with the reason in *error, for an unknown option, a missing value or a page that is
// not a number from 0.
std::optional<LaunchOptions> ParseLaunchOptions(const std::vector<std::string>& arguments,
                                                std::string* error);

}  // namespace vorlik::host
