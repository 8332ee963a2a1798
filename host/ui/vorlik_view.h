// CVorlikView: the parent of every plug-in page. It shows one page at a time and answers the
// messages pages send to it.
#pragma once

#include <QWidget>

#include "host/core/page_switcher.h"
#include "platform/qt/window_message.h"

namespace vorlik::host {

class CMainFrame;

class CVorlikView : public QWidget, public PageView {
 public:
  CVorlikView(CMainFrame& frame, platform::UserPrompt& prompt);

  // Shows page 0, as a new view does.
  void OnInitialUpdate();
  void ShowPage(int index);
  int ShownIndex() const { return switcher_.ShownIndex(); }

  QWidget* ViewWindow() override { return this; }
  void HidePage(QWidget* page) override;
  void ShowPageAtTopLeft(QWidget* page) override;
  void FitWindowToPage(QWidget* page) override;
  void SelectTreeNode(int index) override;
  platform::LRESULT Send(QWidget* page, platform::UINT message, platform::WPARAM wParam,
                         platform::LPARAM lParam) override;

 protected:
  bool event(QEvent* event) override;

 private:
  platform::LRESULT OnMessage(platform::UINT message, platform::WPARAM wParam,
                              platform::LPARAM lParam);

  CMainFrame& frame_;
  PageSwitcher switcher_;
};

}  // namespace vorlik::host
