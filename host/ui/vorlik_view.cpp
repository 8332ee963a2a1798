/*
 * Hosts the plug-in pages in the main frame's view. Page switching goes to switcher_, which is
 * built on this view and given the frame's plug-in entries and the last selected IC type, while
 * each small method below does one step on a page or on the frame. Window messages that arrive as
 * Qt events are passed to OnMessage, which hands five kinds to the frame's services.
 */
#include "host/ui/vorlik_view.h"

#include "host/ui/main_frame.h"

namespace vorlik::host {

CVorlikView::CVorlikView(CMainFrame& frame, platform::UserPrompt& prompt)
    : frame_(frame), switcher_(*this, prompt) {
  setObjectName("CVorlikView");
}

void CVorlikView::OnInitialUpdate() {
  // Page 0 is the first plug-in in list order.
  ShowPage(0);
}

void CVorlikView::ShowPage(int index) {
  switcher_.ShowPage(frame_.PlugIns().Entries(), index, frame_.Comm().selections.lastIcType);
}

void CVorlikView::HidePage(QWidget* page) {
  // A null page is ignored.
  if (page) page->hide();
}

void CVorlikView::ShowPageAtTopLeft(QWidget* page) {
  // Moving first puts the page at the view's top-left corner before it becomes visible.
  page->move(0, 0);
  page->show();
}

void CVorlikView::FitWindowToPage(QWidget* page) {
  frame_.FitToPage(page->size());
}

void CVorlikView::SelectTreeNode(int index) {
  frame_.ShowSelectedPlugIn(index);
}

platform::LRESULT CVorlikView::Send(QWidget* page, platform::UINT message, platform::WPARAM wParam,
                                    platform::LPARAM lParam) {
  return platform::SendMessage(page, message, wParam, lParam);
}

bool CVorlikView::event(QEvent* event) {
  // When the helper takes the event as a window message, the event is consumed; anything else gets
  // Qt's default handling.
  if (platform::HandleWindowMessage(
          event, [this](platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) {
            return OnMessage(message, wParam, lParam);
          }))
    return true;
  return QWidget::event(event);
}

platform::LRESULT CVorlikView::OnMessage(platform::UINT message, platform::WPARAM wParam,
                                         platform::LPARAM) {
  switch (message) {
    case platform::kMsgShowResult:
      frame_.ShowResult(static_cast<int32_t>(wParam));
      break;
    case platform::kMsgApplyDebugMode:
      frame_.GetConnection().ApplyDebugMode();
      break;
    case platform::kMsgSaveBusSettings:
      frame_.BusSettings().Save(frame_.Comm());
      break;
    case platform::kMsgRestoreBusSettings:
      frame_.BusSettings().Restore(frame_.Comm());
      break;
    case platform::kMsgDebugMessageNotice:
      frame_.DebugMessages().PostNotice();
      break;
    default:
      // Other messages are the pages' own business.
      break;
  }
  // Every message, whether handled or not, returns 0.
  return 0;
}

}  // namespace vorlik::host
