/*
 * Tests the free list-editing functions that change a command document's rows: placing an editor
 * line, deleting, moving and clearing. Each case starts from three rows with a parallel results
 * list and checks the rows, results, selection and modified mark together.
 * platform::ScriptedPrompt records every message shown and answers from a queue, giving Cancel
 * when the queue is empty, so each test states which confirmations were asked and how they were
 * answered.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "plugins/scriptor/core/list_editing.h"

namespace vorlik::scriptor {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using platform::PromptAnswer;

// Rows "A", "B", "C" with results "a", "b", "c", the given row selected.
ScriptDocument ThreeRows(std::optional<size_t> selected) {
  // The document starts unmodified; the tests rely on this when they check that a refused edit
  // leaves modified false.
  ScriptDocument document;
  document.mode = EditMode::Command;
  document.instructions = {"A", "B", "C"};
  document.results = {"a", "b", "c"};
  document.selectedRow = selected;
  return document;
}

// Add and Insert put an empty result beside the new row so the results stay aligned with the rows,
// while Edit keeps the replaced row's result. An Insert at 1 pushes B to index 2, and the
// selection follows B there.
TEST(ListEditing, EditorLinesGoWhereThePlacementSays) {
  struct Case {
    const char* name;
    Placement placement;
    std::optional<size_t> selected;
    std::vector<std::string> rows, results;
    std::optional<size_t> selectedAfter;
  } cases[] = {
      {"AddAppends", Placement::Add, std::nullopt, {"A", "B", "C", "N"}, {"a", "b", "c", ""},
       std::nullopt},
      {"AddKeepsTheSelection", Placement::Add, 1, {"A", "B", "C", "N"}, {"a", "b", "c", ""}, 1},
      {"InsertGoesBeforeTheSelectedRowWhichStaysSelected", Placement::Insert, 1,
       {"A", "N", "B", "C"}, {"a", "", "b", "c"}, 2},
      {"EditReplacesTheSelectedRow", Placement::Edit, 2, {"A", "B", "N"}, {"a", "b", "c"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptDocument document = ThreeRows(c.selected);
    platform::ScriptedPrompt prompt;
    EXPECT_TRUE(PlaceRow(document, c.placement, "N", prompt));
    EXPECT_EQ(document.instructions, c.rows);
    EXPECT_EQ(document.results, c.results);
    EXPECT_EQ(document.selectedRow, c.selectedAfter);
    EXPECT_TRUE(document.modified);
    // Placing a line asks nothing, even when it replaces a row.
    EXPECT_THAT(prompt.MessageTexts(), IsEmpty());
  }
}

// Without a selection, each placement is refused with its own message and the document is left
// untouched.
TEST(ListEditing, InsertAndEditNeedASelectedRow) {
  for (auto [placement, message] : {std::pair{Placement::Insert, kSelectPositionMessage},
                                    std::pair{Placement::Edit, kSelectCmdMessage}}) {
    ScriptDocument document = ThreeRows(std::nullopt);
    platform::ScriptedPrompt prompt;
    EXPECT_FALSE(PlaceRow(document, placement, "N", prompt));
    EXPECT_THAT(prompt.MessageTexts(), ElementsAre(message));
    EXPECT_THAT(document.instructions, ElementsAre("A", "B", "C"));
    EXPECT_FALSE(document.modified);
  }
}

// After a delete the same index stays selected, and it now names the next row. Deleting the last
// row leaves no row at that index, so the selection is cleared.
TEST(ListEditing, DelRemovesBothRowsAndKeepsTheIndexSelected) {
  struct Case {
    size_t selected;
    std::vector<std::string> rows, results;
    std::optional<size_t> selectedAfter;
  } cases[] = {
      {0, {"B", "C"}, {"b", "c"}, 0},
      {1, {"A", "C"}, {"a", "c"}, 1},
      {2, {"A", "B"}, {"a", "b"}, std::nullopt},  // that index is gone
  };
  for (const Case& c : cases) {
    ScriptDocument document = ThreeRows(c.selected);
    platform::ScriptedPrompt prompt;
    // The delete asks for confirmation, and the queued Ok lets it go ahead.
    prompt.QueueAnswer(PromptAnswer::Ok);
    EXPECT_TRUE(DeleteSelectedRow(document, prompt)) << c.selected;
    EXPECT_THAT(prompt.MessageTexts(), ElementsAre(kDeleteQuestion));
    EXPECT_EQ(document.instructions, c.rows);
    EXPECT_EQ(document.results, c.results);
    EXPECT_EQ(document.selectedRow, c.selectedAfter);
    EXPECT_TRUE(document.modified);
  }
}

TEST(ListEditing, DelDoesNothingWithoutASelectionOrOnCancel) {
  ScriptDocument unselected = ThreeRows(std::nullopt);
  platform::ScriptedPrompt prompt;
  EXPECT_FALSE(DeleteSelectedRow(unselected, prompt));
  EXPECT_THAT(prompt.MessageTexts(), IsEmpty());  // nothing to ask about

  // The prompt is reused; its history from the check above is empty, so the message list
  // afterwards holds only this delete's question.
  ScriptDocument cancelled = ThreeRows(1);
  EXPECT_FALSE(DeleteSelectedRow(cancelled, prompt));  // an empty queue answers Cancel
  EXPECT_THAT(prompt.MessageTexts(), ElementsAre(kDeleteQuestion));
  EXPECT_THAT(cancelled.instructions, ElementsAre("A", "B", "C"));
  EXPECT_FALSE(cancelled.modified);
}

// A move at either end wraps by rotation, not by a swap. Up on row 0 of A, B, C sends A to the end
// and shifts B and C up, giving B, C, A with index 2 selected.
TEST(ListEditing, UpAndDownMoveTheSelectedRowAndWrapAround) {
  struct Case {
    size_t selected;
    int delta;
    std::vector<std::string> rows, results;
    size_t selectedAfter;
  } cases[] = {
      {1, -1, {"B", "A", "C"}, {"b", "a", "c"}, 0},
      {0, -1, {"B", "C", "A"}, {"b", "c", "a"}, 2},  // Up on the first row: to the end
      {1, +1, {"A", "C", "B"}, {"a", "c", "b"}, 2},
      {2, +1, {"C", "A", "B"}, {"c", "a", "b"}, 0},  // Down on the last row: to the start
  };
  for (const Case& c : cases) {
    ScriptDocument document = ThreeRows(c.selected);
    EXPECT_TRUE(MoveSelectedRow(document, c.delta)) << c.selected << " " << c.delta;
    EXPECT_EQ(document.instructions, c.rows);
    EXPECT_EQ(document.results, c.results);
    EXPECT_EQ(document.selectedRow, c.selectedAfter);
    EXPECT_TRUE(document.modified);
  }
  // Without a selection nothing moves and the call returns false.
  ScriptDocument unselected = ThreeRows(std::nullopt);
  EXPECT_FALSE(MoveSelectedRow(unselected, -1));
  EXPECT_THAT(unselected.instructions, ElementsAre("A", "B", "C"));
}

// Results may be shorter than rows. Moving C from index 2 to the start touches no result, since
// index 2 has none. The selection follows C to index 0, so the delete that follows removes C
// together with the one result "a".
TEST(ListEditing, ResultRowsThatAreMissingStayMissing) {
  ScriptDocument document = ThreeRows(2);
  document.results = {"a"};
  EXPECT_TRUE(MoveSelectedRow(document, +1));
  EXPECT_THAT(document.instructions, ElementsAre("C", "A", "B"));
  EXPECT_THAT(document.results, ElementsAre("a"));
  platform::ScriptedPrompt prompt;
  prompt.QueueAnswer(PromptAnswer::Ok);
  EXPECT_TRUE(DeleteSelectedRow(document, prompt));
  EXPECT_THAT(document.instructions, ElementsAre("A", "B"));
  EXPECT_THAT(document.results, IsEmpty());
}

// Clearing also resets the selection and the modified mark, and every clear asks the same
// question.
TEST(ListEditing, ClearEmptiesTheScriptOfTheModeAfterAnOk) {
  ScriptDocument rows = ThreeRows(1);
  rows.modified = true;
  platform::ScriptedPrompt prompt;
  prompt.QueueAnswer(PromptAnswer::Ok);
  EXPECT_TRUE(ClearScript(rows, prompt));
  EXPECT_THAT(rows.instructions, IsEmpty());
  EXPECT_THAT(rows.results, IsEmpty());
  EXPECT_EQ(rows.selectedRow, std::nullopt);
  EXPECT_FALSE(rows.modified);

  // A default document, whose script is its text rather than its rows, so the clear empties the
  // text.
  ScriptDocument text;
  text.text = "//READ(0x10)\r\n";
  text.results = {"0x5A,"};
  prompt.QueueAnswer(PromptAnswer::Ok);
  EXPECT_TRUE(ClearScript(text, prompt));
  EXPECT_EQ(text.text, "");
  EXPECT_THAT(text.results, IsEmpty());
  EXPECT_THAT(prompt.MessageTexts(), ElementsAre(kClearQuestion, kClearQuestion));
}

// Whether there is anything to clear is judged by the mode: rows in text mode with empty text
// raise no question, and a Cancel keeps both the rows and the results.
TEST(ListEditing, ClearAsksNothingWhenTheModeHasNothingAndKeepsAllOnCancel) {
  platform::ScriptedPrompt prompt;
  ScriptDocument emptyText = ThreeRows(0);  // rows, but text mode shows the empty text
  emptyText.mode = EditMode::Text;
  EXPECT_FALSE(ClearScript(emptyText, prompt));
  EXPECT_THAT(prompt.MessageTexts(), IsEmpty());

  ScriptDocument rows = ThreeRows(0);
  EXPECT_FALSE(ClearScript(rows, prompt));
  EXPECT_THAT(prompt.MessageTexts(), ElementsAre(kClearQuestion));
  EXPECT_THAT(rows.instructions, ElementsAre("A", "B", "C"));
  EXPECT_THAT(rows.results, ElementsAre("a", "b", "c"));
}

}  // namespace
}  // namespace vorlik::scriptor
