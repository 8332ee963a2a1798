// The field edit window (dialog 143): the bit fields of the register selected on the register
// page, as the controller's register database describes them, with their values taken from the
// register's value; a field edit writes the register through the page's write path. Beside them
// the combined fields of the register's IP, read and written as one number each, and a name
// search over the controller's registers and fields that selects a register on the page. Thin
// over the core's field rules (field_value.h, field_register.h, combined_value.h,
// register_search.h) and the session the page shares.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>
#include <functional>
#include <optional>
#include <vector>

#include "cd_lx_grid.h"
#include "field_register.h"
#include "host_results.h"
#include "register_session.h"
#include "user_prompt.h"

namespace vorlik::regdesk {

class FieldEditWindow : public QDialog, public RegisterSessionListener {
 public:
  FieldEditWindow(QWidget* page, QWidget* host, RegisterSession& session,
                  std::function<CLxComm*()> comm, platform::UserPrompt& prompt);
  ~FieldEditWindow() override;

  // The register the page selected: its fields, its other addresses read when it spans several,
  // and its IP's combined fields read from the device.
  void ShowRegister(uint16_t address);

  // Set by the page: a search result was chosen; a register was written here (the page shows its
  // new value); the window was closed.
  std::function<void(uint16_t address)> selectRegister;
  std::function<void(uint16_t address)> registerWritten;
  std::function<void()> closed;

  void SessionChanged(unsigned parts) override;

  grid::CDLXGrid& FieldGrid() { return *grid_; }

 protected:
  bool event(QEvent* event) override;
  // The window goes away with the register page and comes back with it.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void done(int result) override;

 private:
  void BuildControls();
  // The register's value from the page's image, low byte first.
  uint64_t Value() const;
  void FillFields();
  void ReadCombined();
  void OnFieldEdited(int row, int col);
  void OnCombinedEdited(QTreeWidgetItem* item, int column);
  void OnCombinedSelected();
  void OnSearch(const QString& text);
  void OnMatchChosen(QListWidgetItem* item);
  // A refused edit: the message, and 519 to the host.
  void Refuse(const std::string& message);

  RegisterSession& session_;
  std::function<CLxComm*()> comm_;
  platform::UserPrompt& prompt_;
  HostResults results_;
  std::optional<FieldRegister> shown_;
  // The controller's registers for the search, read on its first use.
  std::optional<std::vector<CLxReg>> allRegisters_;
  bool filling_ = false;  // the lists are being filled, not edited
  bool hiddenWithPage_ = false;

  QLabel* keyLabel_;
  QLabel* valueLabel_;
  grid::CDLXGrid* grid_;
  QWidget* combinedPanel_;
  QTreeWidget* combined_;
  QLabel* combinedParts_;
  QLineEdit* search_;
  QListWidget* matches_;
};

}  // namespace vorlik::regdesk
