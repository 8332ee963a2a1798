/*
 * Checks how the host reads its command line, mostly through table-driven cases.
 * ParseLaunchOptions turns an argument list into screenshot, page and press values, or fails with
 * an error text. GridCellPressOf splits a GRID@ROW,COL press into its three parts.
 * AsksForHelpOrVersion scans the arguments for a help or version request, and LaunchHelp's text is
 * searched for every option. The parameterised suite names each generated test after its case's
 * name field.
 */
#include "host/core/launch_options.h"

#include <gtest/gtest.h>

#include <array>

#include "platform/core/tests/case_printer.h"

namespace vorlik::host {
namespace {

using platform::testing::PrintTo;

// One row of the parameterised table. When valid is false the other expectations are never
// checked, so invalid rows leave them empty. presses defaults to empty so most rows can omit it.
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
  // The error text is streamed with the assertion, so a row that is wrongly rejected shows the
  // parser's own reason.
  auto options = ParseLaunchOptions(c.arguments, &error);
  ASSERT_EQ(options.has_value(), c.valid) << error;
  // A rejected argument list must still explain itself: an empty error text fails the row.
  if (!c.valid) {
    EXPECT_FALSE(error.empty());
    return;
  }
  EXPECT_EQ(options->screenshot, c.screenshot);
  EXPECT_EQ(options->page, c.page);
  EXPECT_EQ(options->presses, c.presses);
}

// The rows cover several rules. Option order does not matter. Repeated --press values keep their
// order. An option without its value is refused, and so are a page of -1, a page with trailing
// characters, unknown options and bare arguments. The --name=value form is accepted as well as
// --name value.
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
        OptionsCase{"GridCellPress",
                    {"--press", "1008", "--press", "1005@7F50,8"},
                    true,
                    std::nullopt,
                    std::nullopt,
                    {"1008", "1005@7F50,8"}},
        OptionsCase{"GridCellPressWithoutColumn", {"--press", "1005@7F50"}, false, {}, {}},
        OptionsCase{"NegativePage", {"--page", "-1"}, false, {}, {}},
        OptionsCase{"PageNotANumber", {"--page", "2x"}, false, {}, {}},
        OptionsCase{"UnknownOption", {"--fullscreen"}, false, {}, {}},
        OptionsCase{"ValueAfterEquals", {"--page=3", "--screenshot=a.png"}, true, "a.png", 3},
        OptionsCase{"EmptyScreenshot", {"--screenshot", ""}, false, {}, {}},
        OptionsCase{"ArgumentThatIsNoOption", {"a.png"}, false, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A press splits at the @ and the comma into grid, row and column. A press without @ is a plain
// button and also yields nullopt, as does one with an empty part or no comma after the @. The
// column may hold brackets and colons, as in x4[31:0].
TEST(LaunchOptions, AGridCellPressNamesTheGridAndTheCellsHeaders) {
  struct Case {
    const char* press;
    std::optional<std::array<const char*, 3>> cell;
  };
  const Case cases[] = {
      {"1005@7F50,8", std::array{"1005", "7F50", "8"}},
      {"1103@00100010,x4[31:0]", std::array{"1103", "00100010", "x4[31:0]"}},
      {"1008", std::nullopt},
      {"@0010,A", std::nullopt},
      {"1005@,A", std::nullopt},
      {"1005@0010,", std::nullopt},
      {"1005@0010", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<GridCellPress> press = GridCellPressOf(c.press);
    ASSERT_EQ(press.has_value(), c.cell.has_value()) << c.press;
    if (!press) continue;
    EXPECT_EQ(press->grid, (*c.cell)[0]) << c.press;
    EXPECT_EQ(press->row, (*c.cell)[1]) << c.press;
    EXPECT_EQ(press->col, (*c.cell)[2]) << c.press;
  }
}

// Help and version are found wherever they stand, even after an unknown option. They are not found
// in the value slot of an option that takes one, so --screenshot --help and --press -v ask for
// neither.
TEST(LaunchOptions, HelpAndVersionAreFoundAnywhereButAsAnOptionsValue) {
  struct Case {
    std::vector<std::string> arguments;
    bool help;
    bool version;
  };
  const Case cases[] = {
      {{"--help"}, true, false},
      {{"-h"}, true, false},
      {{"--help-all"}, true, false},
      {{"--version"}, false, true},
      {{"-v"}, false, true},
      {{"--page", "1", "--help"}, true, false},
      {{"--fullscreen", "--version"}, false, true},
      {{"--screenshot", "--help"}, false, false},
      {{"--press", "-v"}, false, false},
      {{}, false, false},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& argument : c.arguments) shown += argument + " ";
    const ImmediateAnswer answer = AsksForHelpOrVersion(c.arguments);
    EXPECT_EQ(answer.help, c.help) << shown;
    EXPECT_EQ(answer.version, c.version) << shown;
  }
  // ParseLaunchOptions records help in its result instead of failing, and accepts a null error
  // pointer.
  auto options = ParseLaunchOptions({"--page", "0", "--help"}, nullptr);
  ASSERT_TRUE(options.has_value());
  EXPECT_TRUE(options->help);
}

// The help text must start with the usage line and name each option with its placeholder, the
// grid-cell press form and vorlik-cli.
TEST(LaunchOptions, HelpNamesTheProgramAndEveryOption) {
  const std::string help = LaunchHelp();
  EXPECT_TRUE(help.starts_with("Usage: vorlik [options]")) << help;
  for (const char* option : {"--screenshot <FILE.png>", "--page <N>", "--press <ID>", "--help",
                             "--version", "GRID@ROW,COL", "vorlik-cli"})
    EXPECT_NE(help.find(option), std::string::npos) << option << " in\n" << help;
}

}  // namespace
}  // namespace vorlik::host
