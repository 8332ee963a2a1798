// The main window's choice of plug-in page through its buttons (commands 50001 to 50040) and its
// tree.
#pragma once

#include <optional>

namespace vorlik::host {

inline constexpr int kFirstPlugInCommand = 50001;
inline constexpr int kLastPlugInCommand = 50040;

class PlugInSelection {
 public:
  // The page to show for a button's command: nothing for the page selected already, for a
  // command outside 50001..50040 or past the end of the list.
  std::optional<int> OnCommand(int commandId, int count);
  // The page to show for a tree node's command; reselecting is left to the view, which ignores
  // the page already shown.
  std::optional<int> OnTreeSelection(int commandId, int count);

  int Selected() const { return selected_; }

 private:
  int selected_ = 0;
};

}  // namespace vorlik::host
