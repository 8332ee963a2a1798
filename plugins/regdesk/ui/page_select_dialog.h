// The page-select dialog (1007 "Page select") of Read All, for either register page: the boxes of
// the session's pages in screens, each captioned with its page's number or id, a row of them led
// by an "All/None" button; "Last Page" and "Next Page" move between screens where a map needs
// more than one. Every click changes the session's page flags at once, so ticks made before
// Cancel stay; OK starts the Read All.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <vector>

#include "plugins/regdesk/core/session/register_page_session.h"

namespace vorlik::regdesk {

class PageSelectDialog : public QDialog, public RegisterSessionListener {
 public:
  PageSelectDialog(QWidget* parent, RegisterPageSession& session);
  ~PageSelectDialog() override;

  void SessionChanged(unsigned parts) override;

 private:
  // The boxes and row buttons of the current screen.
  void ShowScreen();

  RegisterPageSession& session_;
  const PageSelectLayout layout_;
  PageScreen screen_;
  std::vector<QCheckBox*> boxes_;
  std::vector<QPushButton*> rowButtons_;
};

}  // namespace vorlik::regdesk
