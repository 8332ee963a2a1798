// The ">" button (6033) between the instruction control and the result list, and how the three
// are laid out side by side. Coordinates are those of the area that holds them.
//
// One rule places them: the instruction control keeps its place and height and gets the width w;
// the button keeps its top and moves to x = w + 8; the result list takes the button's top and
// moves to x = w + button width + 12. Narrow (the state the page starts in), w and the sizes are
// the narrow layout's. Wide, w is half the distance from the instruction control's left edge to
// the result list's right edge, the button keeps its size, and the result list gets the button's
// height and the rest of that distance.
#pragma once

namespace vorlik::scriptor {

struct PanelBox {
  int x = 0, y = 0, width = 0, height = 0;
  int Right() const { return x + width; }
  bool operator==(const PanelBox&) const = default;
};

struct ResultPanel {
  PanelBox instruction, button, results;
  bool operator==(const ResultPanel&) const = default;
};

inline constexpr int kButtonGap = 8;   // from x = w to the button
inline constexpr int kResultsGap = 12;  // from x = w + button width to the result list

// The narrow layout of an area: the button as tall as the area, the instruction control three
// quarters of what the button leaves.
ResultPanel NarrowResultPanel(int width, int height, int buttonWidth);

// The layout for the state, from the narrow one.
ResultPanel LayOutResultPanel(bool wide, const ResultPanel& narrow);

// The button's text after a click: ">" when the panel is now wide, "<" when narrow, so the first
// click leaves ">" in place.
const char* ResultPanelButtonText(bool wide);

}  // namespace vorlik::scriptor
