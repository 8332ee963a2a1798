/*
 * Lays out a row of three boxes (instruction, button, results) from left to right. The narrow
 * layout gives the instruction three quarters of the width left after the button and the gap. The
 * wide layout stretches the instruction to half of the narrow row's full span.
 */
#include "plugins/scriptor/core/result_panel.h"

#include <algorithm>

namespace vorlik::scriptor {

namespace {

ResultPanel Place(int w, const PanelBox& instruction, const PanelBox& button, int resultsWidth,
                  int resultsHeight) {
  ResultPanel panel;
  panel.instruction = {instruction.x, instruction.y, w, instruction.height};
  panel.button = {w + kButtonGap, button.y, button.width, button.height};
  panel.results = {w + button.width + kResultsGap, button.y, resultsWidth, resultsHeight};
  return panel;
}

}  // namespace

ResultPanel NarrowResultPanel(int width, int height, int buttonWidth) {
  int w = std::max(0, width - buttonWidth - kResultsGap) * 3 / 4;
  PanelBox instruction{0, 0, w, height}, button{0, 0, buttonWidth, height};
  return Place(w, instruction, button, std::max(0, width - w - buttonWidth - kResultsGap),
               height);
}

ResultPanel LayOutResultPanel(bool wide, const ResultPanel& narrow) {
  if (!wide)
    return Place(narrow.instruction.width, narrow.instruction, narrow.button,
                 narrow.results.width, narrow.results.height);
  // Example: a span of 800 from the instruction's left edge to the results' right edge gives the
  // instruction 400 and the results 400 less the button width and the gap.
  int distance = narrow.results.Right() - narrow.instruction.x;
  int w = distance / 2;
  return Place(w, narrow.instruction, narrow.button, distance - w - narrow.button.width - kResultsGap,
               narrow.button.height);
}

const char* ResultPanelButtonText(bool wide) { return wide ? ">" : "<"; }

}  // namespace vorlik::scriptor
