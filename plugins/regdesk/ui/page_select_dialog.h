// The page-select dialog (1007 "Page select") of Read All on the 8/16-bit page: one box per
// 16-bit page, captioned with its number, 16 to a row, each row led by an "All/None" button. Every
// click changes the session's page flags at once, so ticks made before Cancel stay; OK starts the
// Read All.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <array>

#include "register_session.h"

namespace vorlik::regdesk {

class PageSelectDialog : public QDialog, public RegisterSessionListener {
 public:
  PageSelectDialog(QWidget* parent, RegisterSession& session);
  ~PageSelectDialog() override;

  void SessionChanged(unsigned parts) override;

 private:
  void ShowFlags();
  void ToggleRow(int row);

  RegisterSession& session_;
  std::array<QCheckBox*, kPageCount> boxes_{};
};

}  // namespace vorlik::regdesk
