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
