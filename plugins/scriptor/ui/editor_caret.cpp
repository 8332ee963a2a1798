/*
 * Converts between the editor's caret, counted in UTF-16 characters per block, and TextCaret
 * places in the document text with "\r\n" line ends. EditorCaret turns the column into UTF-8 bytes
 * and lets CaretAtLine find the offset. ShowCaret goes the other way and decodes the line's bytes
 * up to the offset. Editor block numbers and document line numbers are taken as the same count.
 */
#include "plugins/scriptor/ui/editor_caret.h"

#include <QTextBlock>
#include <algorithm>

namespace vorlik::scriptor {

TextCaret EditorCaret(const QPlainTextEdit& editor, std::string_view documentText) {
  int start = editor.textCursor().selectionStart();
  QTextBlock block = editor.document()->findBlock(start);
  // The block's text before the caret, re-encoded as UTF-8, gives the byte column: with "é" before
  // the caret, that is one character but a column of 2.
  auto column = static_cast<size_t>(block.text().left(start - block.position()).toUtf8().size());
  return CaretAtLine(documentText, static_cast<size_t>(block.blockNumber()), column);
}

void ShowCaret(QPlainTextEdit& editor, std::string_view documentText, TextCaret caret) {
  // An offset past the end is pulled back to the end, so the byte span decoded below stays inside
  // documentText.
  caret.offset = std::min(caret.offset, documentText.size());
  size_t lineStart = LineStart(documentText, caret.offset);
  QTextBlock block = editor.document()->findBlockByNumber(static_cast<int>(caret.line));
  if (!block.isValid()) block = editor.document()->lastBlock();
  QString before = QString::fromUtf8(documentText.data() + lineStart,
                                     static_cast<qsizetype>(caret.offset - lineStart));
  // block.length() counts the line end too, so the column stops at the line's last place.
  int column = std::min(static_cast<int>(before.size()), block.length() - 1);
  QTextCursor cursor = editor.textCursor();
  cursor.setPosition(block.position() + column);
  editor.setTextCursor(cursor);
  editor.ensureCursorVisible();
}

void MarkLine(QPlainTextEdit& editor, size_t line) {
  QTextBlock block = editor.document()->findBlockByNumber(static_cast<int>(line));
  if (!block.isValid()) block = editor.document()->lastBlock();
  // The caret at the line's start, so the view shows its beginning.
  QTextCursor cursor = editor.textCursor();
  // The anchor goes to just before the line end and the position back to the line's start, so the
  // line is selected without its end.
  cursor.setPosition(block.position() + block.length() - 1);
  cursor.setPosition(block.position(), QTextCursor::KeepAnchor);
  editor.setTextCursor(cursor);
  editor.ensureCursorVisible();
}

}  // namespace vorlik::scriptor
