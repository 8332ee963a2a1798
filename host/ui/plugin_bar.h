// The "PlugIn" bar on the left: a tree tab and a large-button tab, one entry per plug-in in list
// order, each carrying its command id (50001 + index).
#pragma once

#include <QButtonGroup>
#include <QDockWidget>
#include <QTreeWidget>
#include <functional>
#include <span>

#include "host/core/plugin_loader.h"

namespace vorlik::host {

class PlugInBar : public QDockWidget {
 public:
  using CommandHandler = std::function<void(int commandId)>;

  PlugInBar(std::span<const PlugInEntry> entries, QWidget* parent);
  ~PlugInBar() override;

  // Called with the command id of a clicked button or of a tree node the user selected.
  void OnButton(CommandHandler handler) { onButton_ = std::move(handler); }
  void OnTreeSelection(CommandHandler handler) { onTree_ = std::move(handler); }

  // Shows entry `index` as selected in the tree and checked among the buttons, without calling
  // the handlers; -1 selects nothing.
  void Select(int index);

 private:
  QWidget* CreateButtonPane(std::span<const PlugInEntry> entries);

  QTreeWidget* tree_;
  QButtonGroup* buttons_;
  CommandHandler onButton_;
  CommandHandler onTree_;
};

}  // namespace vorlik::host
