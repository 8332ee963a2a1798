// Run Step on the GT page: the step is the line at the start of the editor's selection, and the
// caret goes on to the next line, whatever the lines before take in bytes.
#include <gmock/gmock.h>
#include <QTextBlock>
#include <QTextCursor>

#include "plugins/scriptor/ui/tests/scriptor_page_fixture.h"

namespace vorlik::scriptor::testing {
namespace {

using ScriptorPageRunTest = ScriptorPageTest;

TEST_F(ScriptorPageRunTest, RunStepRunsTheSelectedLineAfterNonAsciiText) {
  SetText(
      "// \u4E2D\u6587\u6CE8\u91CA\n"
      "// 25 \u00B0C\n"
      "4, _AUTOINC, 0x10, 0x11,\n"
      "4, _AUTOINC, 0x10, 0x22, // \u5199\n"
      "//READ(0x10)\n");
  auto* text = Find<QPlainTextEdit>("6032");
  // A selection from the middle of line 3 into line 4: its start names the step.
  QTextCursor selection = text->textCursor();
  selection.setPosition(text->document()->findBlockByNumber(3).position() + 5);
  selection.setPosition(text->document()->findBlockByNumber(4).position() + 3,
                        QTextCursor::KeepAnchor);
  text->setTextCursor(selection);

  Click("6017");  // writes 0x22
  EXPECT_EQ(text->textCursor().blockNumber(), 4);
  EXPECT_EQ(text->textCursor().positionInBlock(), 0);
  Click("6017");  // reads it back
  QStringList results = Rows("6006");
  ASSERT_EQ(results.size(), 5);
  EXPECT_EQ(results[4], "0x22,");
  EXPECT_EQ(text->textCursor().blockNumber(), 5);
}

}  // namespace
}  // namespace vorlik::scriptor::testing
