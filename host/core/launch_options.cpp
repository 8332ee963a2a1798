#include "launch_options.h"

#include <charconv>

namespace vorlik::host {

namespace {

bool TakesValue(const std::string& option) {
  return option == "--screenshot" || option == "--page" || option == "--press";
}

bool IsHelp(const std::string& option) {
  return option == "--help" || option == "-h";
}

}  // namespace

std::optional<GridCellPress> GridCellPressOf(std::string_view press) {
  const size_t at = press.find('@');
  const size_t comma = press.find(',', at == std::string_view::npos ? 0 : at);
  if (at == std::string_view::npos || comma == std::string_view::npos || at == 0 ||
      comma == at + 1 || comma + 1 == press.size())
    return std::nullopt;
  return GridCellPress{std::string(press.substr(0, at)),
                       std::string(press.substr(at + 1, comma - at - 1)),
                       std::string(press.substr(comma + 1))};
}

bool AsksForHelp(const std::vector<std::string>& arguments) {
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (IsHelp(arguments[i])) return true;
    if (TakesValue(arguments[i])) ++i;
  }
  return false;
}

std::optional<LaunchOptions> ParseLaunchOptions(const std::vector<std::string>& arguments,
                                                std::string* error) {
  LaunchOptions options;
  auto fail = [&](std::string reason) -> std::optional<LaunchOptions> {
    if (error) *error = std::move(reason);
    return std::nullopt;
  };
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& option = arguments[i];
    if (IsHelp(option)) {
      options.help = true;
      continue;
    }
    if (!TakesValue(option)) return fail("unknown option " + option);
    if (i + 1 >= arguments.size() || arguments[i + 1].empty())
      return fail(option + " needs a value");
    const std::string& value = arguments[++i];
    if (option == "--screenshot") {
      options.screenshot = value;
      continue;
    }
    if (option == "--press") {
      if (value.find('@') != std::string::npos && !GridCellPressOf(value))
        return fail("--press " + value + ": a grid cell is GRID@ROW,COL");
      options.presses.push_back(value);
      continue;
    }
    int page = 0;
    auto [end, result] = std::from_chars(value.data(), value.data() + value.size(), page);
    if (result != std::errc() || end != value.data() + value.size() || page < 0)
      return fail("--page needs a page number from 0, not " + value);
    options.page = page;
  }
  return options;
}

}  // namespace vorlik::host
