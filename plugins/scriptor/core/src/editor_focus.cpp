#include "plugins/scriptor/core/editor_focus.h"

namespace vorlik::scriptor {

// Advances focus cyclically. Stops below kEditorFirstButtonStop are parameter fields, and those
// past parameterCount jump to the first button: with 2 parameters, leaving stop 1 lands on the
// first button.
int NextEditorFocus(int current, size_t parameterCount) {
  int next = (current + 1) % kEditorFocusStops;
  if (next < kEditorFirstButtonStop && static_cast<size_t>(next) >= parameterCount)
    next = kEditorFirstButtonStop;
  return next;
}

}  // namespace vorlik::scriptor
