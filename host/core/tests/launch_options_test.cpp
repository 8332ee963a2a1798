#include "launch_options.h"

#include <gtest/gtest.h>

#include "case_printer.h"

namespace vorlik::host {
namespace {

using platform::testing::PrintTo;

struct OptionsCase {
  const char* name;
  std::vector<std::string> arguments;
  bool valid;
  std::optional<std::string> screenshot;
  std::optional<int> page;
  std::vector<std::string> presses = {};
};

class LaunchOptionsTest : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(LaunchOptionsTest, ParsesScreenshotPageAndPresses) {
  const OptionsCase& c = GetParam();
  std::string error;
  auto options = ParseLaunchOptions(c.arguments, &error);
  ASSERT_EQ(options.has_value(), c.valid) << error;
  if (!c.valid) {
    EXPECT_FALSE(error.empty());
    return;
  }
  EXPECT_EQ(options->screenshot, c.screenshot);
  EXPECT_EQ(options->page, c.page);
  EXPECT_EQ(options->presses, c.presses);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LaunchOptionsTest,
    ::testing::Values(
        OptionsCase{"None", {}, true, std::nullopt, std::nullopt},
        OptionsCase{"Screenshot", {"--screenshot", "a.png"}, true, "a.png", std::nullopt},
        OptionsCase{
            "ScreenshotAndPage", {"--page", "2", "--screenshot", "a.png"}, true, "a.png", 2},
        OptionsCase{"MissingFile", {"--screenshot"}, false, {}, {}},
        OptionsCase{"PressesInOrder",
                    {"--press", "6018", "--page", "0", "--press", "6011"},
                    true,
                    std::nullopt,
                    0,
                    {"6018", "6011"}},
        OptionsCase{"PressWithoutButton", {"--press"}, false, {}, {}},
        OptionsCase{"NegativePage", {"--page", "-1"}, false, {}, {}},
        OptionsCase{"PageNotANumber", {"--page", "2x"}, false, {}, {}},
        OptionsCase{"UnknownOption", {"--fullscreen"}, false, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LaunchOptions, HelpIsFoundAnywhereButAsAnOptionsValue) {
  struct Case {
    std::vector<std::string> arguments;
    bool help;
  };
  const Case cases[] = {
      {{"--help"}, true},
      {{"-h"}, true},
      {{"--page", "1", "--help"}, true},
      {{"--fullscreen", "--help"}, true},
      {{"--screenshot", "--help"}, false},
      {{"--press", "-h"}, false},
      {{}, false},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& argument : c.arguments) shown += argument + " ";
    EXPECT_EQ(AsksForHelp(c.arguments), c.help) << shown;
  }
  auto options = ParseLaunchOptions({"--page", "0", "--help"}, nullptr);
  ASSERT_TRUE(options.has_value());
  EXPECT_TRUE(options->help);
}

}  // namespace
}  // namespace vorlik::host
