// The page's small rules: its number fields, the command editor's focus cycle and the layout of
// the result panel.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "plugins/scriptor/core/editor_focus.h"
#include "plugins/scriptor/core/page_fields.h"
#include "plugins/scriptor/core/result_panel.h"

namespace vorlik::scriptor {
namespace {

TEST(PageFields, AFieldHoldsAWholeSigned32BitNumber) {
  struct Case {
    const char* text;
    std::optional<int32_t> value;
  } cases[] = {
      {"200", 200},
      {" -5 ", -5},
      {"0", 0},
      {"+7", 7},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"2147483648", std::nullopt},  // out of range
      {"-2147483649", std::nullopt},
      {"abc", std::nullopt},
      {"12x", std::nullopt},
      {"0x10", std::nullopt},
      {"1 2", std::nullopt},
      {"", std::nullopt},
      {"  ", std::nullopt},
      {"-", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(FieldNumber(c.text), c.value) << '"' << c.text << '"';
}

TEST(EditorFocus, TheCycleRunsThroughTheUsedFieldsAndTheThreeButtons) {
  auto cycle = [](int from, size_t parameters, int steps) {
    std::vector<int> stops;
    for (int i = 0; i < steps; ++i) stops.push_back(from = NextEditorFocus(from, parameters));
    return stops;
  };
  EXPECT_THAT(cycle(0, 5, 8), ::testing::ElementsAre(1, 2, 3, 4, 5, 6, 7, 0));
  EXPECT_THAT(cycle(0, 2, 5), ::testing::ElementsAre(1, 5, 6, 7, 0));
  EXPECT_THAT(cycle(7, 0, 4), ::testing::ElementsAre(5, 6, 7, 5));  // no fields at all
  // A stop left from a command with more fields goes on at the buttons.
  EXPECT_EQ(NextEditorFocus(3, 1), kEditorFirstButtonStop);
}

TEST(ResultPanel, NarrowPlacesTheThreeSideBySideOverTheWholeArea) {
  ResultPanel narrow = NarrowResultPanel(800, 300, 20);
  EXPECT_EQ(narrow.instruction, (PanelBox{0, 0, 576, 300}));
  EXPECT_EQ(narrow.button, (PanelBox{584, 0, 20, 300}));
  EXPECT_EQ(narrow.results, (PanelBox{608, 0, 192, 300}));
  EXPECT_EQ(LayOutResultPanel(false, narrow), narrow);
}

TEST(ResultPanel, WideSplitsTheDistanceInHalfAndTheResultListTakesTheButtonsHeight) {
  ResultPanel narrow;
  narrow.instruction = {6, 40, 401, 200};
  narrow.button = {415, 50, 16, 120};
  narrow.results = {435, 60, 172, 180};  // right edge 607
  ResultPanel wide = LayOutResultPanel(true, narrow);
  // w = (607 - 6) / 2, truncated.
  EXPECT_EQ(wide.instruction, (PanelBox{6, 40, 300, 200}));
  EXPECT_EQ(wide.button, (PanelBox{308, 50, 16, 120}));
  EXPECT_EQ(wide.results, (PanelBox{328, 50, 601 - 300 - 16 - 12, 120}));
  // Narrow again: the recorded sizes, placed by the same rule.
  ResultPanel back = LayOutResultPanel(false, narrow);
  EXPECT_EQ(back.instruction, narrow.instruction);
  EXPECT_EQ(back.button, (PanelBox{409, 50, 16, 120}));
  EXPECT_EQ(back.results, (PanelBox{429, 50, 172, 180}));
}

TEST(ResultPanel, TheButtonShowsTheWideStateAfterEachClick) {
  EXPECT_STREQ(ResultPanelButtonText(true), ">");  // the first click leaves ">" in place
  EXPECT_STREQ(ResultPanelButtonText(false), "<");
}

}  // namespace
}  // namespace vorlik::scriptor
