// The command editor's keyboard cycle (message 1264): parameter fields 0 to 4, then "Add",
// "Insert" and "Edit" (stops 5 to 7), then field 0 again.
#pragma once

#include <cstddef>

namespace vorlik::scriptor {

inline constexpr int kEditorFocusStops = 8;
inline constexpr int kEditorFirstButtonStop = 5;

// The stop after `current`. The fields the chosen command does not use (from `parameterCount`
// on) are disabled and passed over.
int NextEditorFocus(int current, size_t parameterCount);

}  // namespace vorlik::scriptor
