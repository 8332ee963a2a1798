// Editing the script in command mode: the command editor's Add, Insert and Edit, and the page's
// Del, Up, Down and Clear. The result row of an index belongs to the instruction row of the same
// index, so every change moves both; every change sets `modified` except Clear, which clears it.
#pragma once

#include <string>

#include "platform/core/user_prompt.h"
#include "plugins/scriptor/core/script_document.h"

namespace vorlik::scriptor {

inline constexpr char kDeleteQuestion[] = "Are you sure to delete it?";
inline constexpr char kClearQuestion[] = "Are you sure to clear all?";
inline constexpr char kSelectPositionMessage[] = "Select a position to insert first!";
inline constexpr char kSelectCmdMessage[] = "Select a Cmd first!";

enum class Placement { Add, Insert, Edit };

// Add appends the line; Insert puts it before the selected row, which stays selected; Edit
// replaces the selected row. False, after the message, when Insert or Edit has no selected row.
bool PlaceRow(ScriptDocument& document, Placement placement, const std::string& line,
              platform::UserPrompt& prompt);

// Del: after an OK to kDeleteQuestion removes the selected row. The same index stays selected,
// so nothing is selected after the last row went. False without a selection or on Cancel.
bool DeleteSelectedRow(ScriptDocument& document, platform::UserPrompt& prompt);

// Up (delta -1) and Down (+1): the selected row moves one place and stays selected; Up on the
// first row moves it to the end, Down on the last row to the start. False without a selection.
bool MoveSelectedRow(ScriptDocument& document, int delta);

// Clear: the rows (command mode) or the text (text mode) and the results, after an OK to
// kClearQuestion. Nothing to clear asks nothing. False when nothing was cleared.
bool ClearScript(ScriptDocument& document, platform::UserPrompt& prompt);

}  // namespace vorlik::scriptor
