#include "host/core/page_switcher.h"

namespace vorlik::host {

void PageSwitcher::ShowPage(std::span<const PlugInEntry> entries, int index, int icType) {
  if (index == shown_) return;
  if (entries.empty()) {
    prompt_.Message("No PlugIn");
    return;
  }
  if (index < 0 || static_cast<size_t>(index) >= entries.size()) return;

  const PlugInExports& exports = entries[static_cast<size_t>(index)].exports;
  QWidget* page = exports.getPIHWnd();
  if (!page) {
    exports.initinal(view_.ViewWindow());
    page = exports.getPIHWnd();
  }
  // Checked before the shown page is hidden: hiding it first would leave an empty view that
  // the "already shown" rule then keeps empty.
  if (!page) return;

  if (shown_ >= 0) view_.HidePage(entries[static_cast<size_t>(shown_)].exports.getPIHWnd());
  view_.ShowPageAtTopLeft(page);
  view_.FitWindowToPage(page);
  view_.SelectTreeNode(index);
  auto send = [this](QWidget* w, platform::UINT m, platform::WPARAM wp, platform::LPARAM lp) {
    return view_.Send(w, m, wp, lp);
  };
  SendChipType(send, page, icType);
  view_.Send(page, platform::kMsgPageShowing, 0, 0);
  view_.Send(page, platform::kMsgPageShown, plugin::kPageShownWParam, 0);
  shown_ = index;
}

}  // namespace vorlik::host
