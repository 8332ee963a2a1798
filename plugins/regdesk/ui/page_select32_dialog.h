// The page-select dialog (1007 "Page select") of Read All on the 32-bit page: the pages of the
// 32-bit map in screens of 128, 8 to a row, each box captioned with its page id, each row led by
// an "All/None" button; "Last Page" and "Next Page" move between screens. Every click changes the
// session's page flags at once, so ticks made before Cancel stay; OK starts the Read All.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <array>

#include "register32_session.h"

namespace vorlik::regdesk {

class PageSelect32Dialog : public QDialog, public RegisterSessionListener {
 public:
  PageSelect32Dialog(QWidget* parent, Register32Session& session);
  ~PageSelect32Dialog() override;

  void SessionChanged(unsigned parts) override;

 private:
  // The boxes and row buttons of the current screen.
  void ShowScreen();

  Register32Session& session_;
  Page32Screen screen_;
  std::array<QCheckBox*, kPageSelect32Screen> boxes_{};
  std::array<QPushButton*, kPageSelect32Screen / kPageSelect32Columns> rowButtons_{};
};

}  // namespace vorlik::regdesk
