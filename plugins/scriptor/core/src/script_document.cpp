/*
 * Keeps a text caret's offset and line number in step by counting '\n' characters, and finds the
 * next step's row in either editing mode.
 */
#include "plugins/scriptor/core/script_document.h"

#include <algorithm>

namespace vorlik::scriptor {

namespace {

// Counts the newlines in [from, to); callers clamp both ends to the text size first.
size_t CountLines(std::string_view text, size_t from, size_t to) {
  return static_cast<size_t>(std::count(text.begin() + static_cast<std::ptrdiff_t>(from),
                                        text.begin() + static_cast<std::ptrdiff_t>(to), '\n'));
}

}  // namespace

TextCaret CaretAtOffset(std::string_view text, size_t offset) {
  offset = std::min(offset, text.size());
  return {offset, CountLines(text, 0, offset)};
}

TextCaret MoveCaret(std::string_view text, TextCaret from, size_t offset) {
  offset = std::min(offset, text.size());
  from.offset = std::min(from.offset, text.size());
  if (offset >= from.offset) return {offset, from.line + CountLines(text, from.offset, offset)};
  return {offset, from.line - CountLines(text, offset, from.offset)};
}

TextCaret CaretAtLine(std::string_view text, size_t line, size_t column) {
  size_t start = 0;
  for (size_t at = 0; at < line; ++at) {
    size_t end = text.find('\n', start);
    // A line past the last one puts the caret at the end of the text.
    if (end == std::string_view::npos) return CaretAtOffset(text, text.size());
    start = end + 1;
  }
  size_t lineEnd = text.find('\n', start);
  if (lineEnd == std::string_view::npos) lineEnd = text.size();
  // The column stops before a trailing CR, so the caret never lands between '\r' and '\n'.
  if (lineEnd > start && text[lineEnd - 1] == '\r') --lineEnd;
  return {std::min(start + column, lineEnd), line};
}

size_t LineStart(std::string_view text, size_t offset) {
  offset = std::min(offset, text.size());
  size_t newline = offset == 0 ? std::string_view::npos : text.rfind('\n', offset - 1);
  return newline == std::string_view::npos ? 0 : newline + 1;
}

std::optional<size_t> NextStepRow(const ScriptDocument& document) {
  if (document.mode == EditMode::Command) {
    // In command mode only a valid selected row is a step; in text mode the caret's line is.
    if (document.selectedRow && *document.selectedRow < document.instructions.size())
      return document.selectedRow;
    return std::nullopt;
  }
  if (!document.caret) return std::nullopt;
  return document.caret->line;
}

}  // namespace vorlik::scriptor
