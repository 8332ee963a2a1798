// Which plug-in page the view shows, and what showing one means.
#pragma once

#include <span>

#include "host/core/page_messages.h"
#include "host/core/plugin_loader.h"
#include "platform/core/user_prompt.h"

namespace vorlik::host {

// What the view does for the switcher.
class PageView {
 public:
  virtual ~PageView() = default;
  // The parent of every page.
  virtual QWidget* ViewWindow() = 0;
  virtual void HidePage(QWidget* page) = 0;
  // Puts the page at the top-left corner of the view and shows it.
  virtual void ShowPageAtTopLeft(QWidget* page) = 0;
  // Resizes the main window so the view takes the page's size.
  virtual void FitWindowToPage(QWidget* page) = 0;
  virtual void SelectTreeNode(int index) = 0;
  virtual platform::LRESULT Send(QWidget* page, platform::UINT message, platform::WPARAM wParam,
                                 platform::LPARAM lParam) = 0;
};

class PageSwitcher {
 public:
  PageSwitcher(PageView& view, platform::UserPrompt& prompt) : view_(view), prompt_(prompt) {}

  // Shows page `index` of `entries`, creating it on first use, and tells it the IC type. Does
  // nothing when it is shown already; "No PlugIn" when the list is empty. When the page cannot
  // be created the page shown before stays shown.
  void ShowPage(std::span<const PlugInEntry> entries, int index, int icType);

  // -1 while none is shown.
  int ShownIndex() const { return shown_; }

 private:
  PageView& view_;
  platform::UserPrompt& prompt_;
  int shown_ = -1;
};

}  // namespace vorlik::host
