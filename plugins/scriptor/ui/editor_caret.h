// Places in the text editor and in the document are one unit: a line and a UTF-8 byte column
// (TextCaret). The editor counts UTF-16 characters and '\n' line ends, the document UTF-8 bytes
// and "\r\n"; these two functions are the only crossing between them.
#pragma once

#include <QPlainTextEdit>
#include <string_view>

#include "plugins/scriptor/core/script_document.h"

namespace vorlik::scriptor {

// The start of the editor's selection as a place in `documentText`, the editor's text with
// "\r\n" line ends.
TextCaret EditorCaret(const QPlainTextEdit& editor, std::string_view documentText);

// Puts the editor's caret at `caret` of `documentText` and scrolls its line into view.
void ShowCaret(QPlainTextEdit& editor, std::string_view documentText, TextCaret caret);

// Selects line `line` of the editor (the last one when there are fewer), without its line end,
// and scrolls it into view: the mark of the step Run Step runs next, which shows without focus.
void MarkLine(QPlainTextEdit& editor, size_t line);

}  // namespace vorlik::scriptor
