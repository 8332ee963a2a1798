// Places in the GT text: byte offsets with their lines, and the editor's line and UTF-8 column.
#include <gtest/gtest.h>

#include "plugins/scriptor/core/script_document.h"

namespace vorlik::scriptor {
namespace {

// Line 0 "ab", line 1 "中c" (the character is three bytes), line 2 empty, line 3 "d".
constexpr std::string_view kText =
    "ab\r\n\xE4\xB8\xAD"
    "c\r\n\r\nd";

TEST(TextCaret, AnOffsetKnowsItsLine) {
  struct Case {
    size_t offset;
    TextCaret caret;
  } cases[] = {{0, {0, 0}},   {3, {3, 0}},   {4, {4, 1}},  {7, {7, 1}},
               {11, {11, 2}}, {12, {12, 3}}, {99, {13, 3}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    EXPECT_EQ(CaretAtOffset(kText, c.offset), c.caret);
    // Moving there from anywhere gives the same place, forwards and backwards.
    for (size_t from : {0, 4, 13})
      EXPECT_EQ(MoveCaret(kText, CaretAtOffset(kText, from), c.offset), c.caret);
  }
}

TEST(TextCaret, ALineAndAByteColumnGiveTheSamePlace) {
  struct Case {
    size_t line, column;
    TextCaret caret;
  } cases[] = {
      {0, 0, {0, 0}},  {0, 2, {2, 0}},  {1, 3, {7, 1}},   // after the three bytes of the character
      {1, 99, {8, 1}},                                    // the line's end, before its "\r\n"
      {2, 0, {10, 2}}, {3, 1, {13, 3}}, {9, 0, {13, 3}},  // beyond the text: its end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.line << ":" << c.column);
    EXPECT_EQ(CaretAtLine(kText, c.line, c.column), c.caret);
  }
}

TEST(TextCaret, TheLineStartIsFoundFromAnyOffsetInTheLine) {
  EXPECT_EQ(LineStart(kText, 0), 0u);
  EXPECT_EQ(LineStart(kText, 3), 0u);
  EXPECT_EQ(LineStart(kText, 4), 4u);
  EXPECT_EQ(LineStart(kText, 8), 4u);
  EXPECT_EQ(LineStart(kText, 10), 10u);
  EXPECT_EQ(LineStart(kText, 99), 12u);
}

TEST(ScriptDocument, TheNextStepIsTheSelectedRowOrTheCaretsLine) {
  ScriptDocument document;
  EXPECT_EQ(NextStepRow(document), std::nullopt);  // text mode without a caret
  document.text = std::string(kText);
  document.caret = CaretAtOffset(kText, 12);
  document.selectedRow = 0;  // a row of command mode has no say in text mode
  EXPECT_EQ(NextStepRow(document), 3u);

  document.mode = EditMode::Command;
  document.instructions = {"ReadReg, 0x10", "ReadReg, 0x11"};
  document.selectedRow = 1;
  EXPECT_EQ(NextStepRow(document), 1u);
  document.selectedRow = 2;  // beyond the rows: after the last step
  EXPECT_EQ(NextStepRow(document), std::nullopt);
  document.selectedRow.reset();
  EXPECT_EQ(NextStepRow(document), std::nullopt);
}

}  // namespace
}  // namespace vorlik::scriptor
