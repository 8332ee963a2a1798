/*
 * Turns a plug-in command into a page index and remembers it as the selection. A button's command
 * for the page already selected yields nothing, while the tree's command is never filtered that
 * way.
 */
#include "host/core/plugin_selection.h"

namespace vorlik::host {

namespace {

std::optional<int> IndexOfCommand(int commandId, int count) {
  if (commandId < kFirstPlugInCommand || commandId > kLastPlugInCommand) return std::nullopt;
  // Example: command 50003 gives index 2, which is kept only when count is at least 3.
  int index = commandId - kFirstPlugInCommand;
  if (index >= count) return std::nullopt;
  return index;
}

}  // namespace

std::optional<int> PlugInSelection::OnCommand(int commandId, int count) {
  auto index = IndexOfCommand(commandId, count);
  if (!index || *index == selected_) return std::nullopt;
  selected_ = *index;
  return index;
}

std::optional<int> PlugInSelection::OnTreeSelection(int commandId, int count) {
  auto index = IndexOfCommand(commandId, count);
  if (index) selected_ = *index;
  return index;
}

}  // namespace vorlik::host
