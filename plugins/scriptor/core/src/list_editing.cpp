/*
 * Edits a ScriptDocument's instruction rows together with its parallel results list, keeping
 * selectedRow and the modified flag in step. The results list may be shorter than the
 * instructions, so each operation touches a result only when its index is in range. Inserting and
 * editing need a selection; deleting and clearing ask for confirmation first.
 */
#include "plugins/scriptor/core/list_editing.h"

#include <cstddef>
#include <optional>

namespace vorlik::scriptor {

namespace {

using platform::PromptAnswer;
using platform::PromptButtons;

template <typename Rows>
auto At(Rows& rows, size_t index) {
  return rows.begin() + static_cast<std::ptrdiff_t>(index);
}

// The selected row when there is one in range.
std::optional<size_t> Selected(const ScriptDocument& document) {
  // A stored selection past the last row counts as no selection.
  if (!document.selectedRow || *document.selectedRow >= document.instructions.size())
    return std::nullopt;
  return document.selectedRow;
}

}  // namespace

bool PlaceRow(ScriptDocument& document, Placement placement, const std::string& line,
              platform::UserPrompt& prompt) {
  std::optional<size_t> row = Selected(document);
  auto& rows = document.instructions;
  auto& results = document.results;
  switch (placement) {
    case Placement::Add:
      // Add ignores any selection and appends an empty result for the new row.
      rows.push_back(line);
      results.emplace_back();
      break;
    case Placement::Insert:
      if (!row) {
        prompt.Message(kSelectPositionMessage);
        return false;
      }
      rows.insert(At(rows, *row), line);
      if (*row <= results.size()) results.insert(At(results, *row), std::string());
      // The selection moves down one so it stays on the row it was on before the insert.
      document.selectedRow = *row + 1;
      break;
    case Placement::Edit:
      if (!row) {
        prompt.Message(kSelectCmdMessage);
        return false;
      }
      rows[*row] = line;
      break;
  }
  document.modified = true;
  return true;
}

bool DeleteSelectedRow(ScriptDocument& document, platform::UserPrompt& prompt) {
  std::optional<size_t> row = Selected(document);
  if (!row || prompt.Message(kDeleteQuestion, PromptButtons::OkCancel) != PromptAnswer::Ok)
    return false;
  document.instructions.erase(At(document.instructions, *row));
  if (*row < document.results.size()) document.results.erase(At(document.results, *row));
  // The selection clears only when the deleted row was the last one; otherwise it falls on the row
  // that moved up into its place.
  if (*row >= document.instructions.size()) document.selectedRow.reset();
  document.modified = true;
  return true;
}

bool MoveSelectedRow(ScriptDocument& document, int delta) {
  std::optional<size_t> row = Selected(document);
  if (!row) return false;
  auto count = static_cast<std::ptrdiff_t>(document.instructions.size());
  // Wraps around both ends: with 5 rows, row 0 with delta -1 goes to 4, and row 4 with +1 goes to
  // 0.
  auto target =
      static_cast<size_t>(((static_cast<std::ptrdiff_t>(*row) + delta) % count + count) % count);
  for (auto* rows : {&document.instructions, &document.results}) {
    // A results list too short for either index is left untouched, while the instructions still
    // move.
    if (*row >= rows->size() || target >= rows->size()) continue;
    std::string moved = std::move((*rows)[*row]);
    rows->erase(At(*rows, *row));
    rows->insert(At(*rows, target), std::move(moved));
  }
  document.selectedRow = target;
  document.modified = true;
  return true;
}

bool ClearScript(ScriptDocument& document, platform::UserPrompt& prompt) {
  bool command = document.mode == EditMode::Command;
  // Command mode looks at the rows and text mode at the free text; with nothing to clear it
  // returns false without asking.
  if (command ? document.instructions.empty() : document.text.empty()) return false;
  if (prompt.Message(kClearQuestion, PromptButtons::OkCancel) != PromptAnswer::Ok) return false;
  if (command) {
    document.instructions.clear();
    document.selectedRow.reset();
  } else {
    document.text.clear();
    document.caret = TextCaret{};
  }
  document.results.clear();
  // Clearing resets `modified`, unlike the other edits, and results are cleared in both modes.
  document.modified = false;
  return true;
}

}  // namespace vorlik::scriptor
