// The field edit window (dialog 143), one for the register tool: the bit fields of the register
// selected on the 8/16-bit or the 32-bit page, as the controller's register database (or 32-bit
// register database) describes them, with their values taken from the register's value; a field
// edit writes the register through that page's write path. Beside them
// the combined fields of the register's IP, read and written as one number each, and a name
// search over the controller's registers and fields that selects a register on the page. Thin
// over the core's field rules (field_value.h, field_register.h, combined_value.h,
// register_search.h) and the session the page shares.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "libs/grid/binding/cd_lx_grid.h"
#include "platform/core/user_prompt.h"
#include "plugins/regdesk/core/fields/combined_value.h"
#include "plugins/regdesk/core/fields/field_register.h"
#include "plugins/regdesk/core/session/register32_session.h"
#include "plugins/regdesk/core/session/register_session.h"
#include "plugins/regdesk/ui/host_results.h"

namespace vorlik::regdesk {

class FieldEditWindow : public QDialog, public RegisterSessionListener {
 public:
  // `tool` is the register tool's window: this one goes away with it and comes back with it.
  FieldEditWindow(QWidget* tool, QWidget* host, RegisterSession& session,
                  Register32Session& session32, std::function<CLxComm*()> comm,
                  platform::UserPrompt& prompt);
  ~FieldEditWindow() override;

  // What a page does for the window: select a register a search result names, show a register
  // written here, untick its box when the window was closed.
  struct Follower {
    std::function<void(uint32_t address)> selectRegister;
    std::function<void(uint32_t address)> registerWritten;
    std::function<void()> closed;
  };
  // The 8/16-bit page (`is32Bit` false) and the 32-bit page each follow the window.
  void Follow(bool is32Bit, Follower follower);
  // What "Watch" does with the shown register and the selected field (empty: the whole register).
  void SetWatch(std::function<void(const FieldRegisterKey&, const std::string& field)> watch) {
    watch_ = std::move(watch);
  }

  // The register a page selected: its fields, its other addresses read when it spans several,
  // and its IP's combined fields read from the device.
  void ShowRegister(uint16_t address);
  void ShowRegister32(uint32_t address);

  void SessionChanged(unsigned parts) override;

  grid::CDLXGrid& FieldGrid() { return *grid_; }

 protected:
  bool event(QEvent* event) override;
  // The window goes away with the register page and comes back with it.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void done(int result) override;

 private:
  void BuildControls();
  void Show(const FieldRegisterKey& key);
  // The register's value from its page's image, low byte first.
  uint64_t Value() const;
  // The page the shown register is on.
  Follower& Page() { return followers_[shown_ && shown_->key.is32Bit ? 1 : 0]; }
  // The registers of the shown register's space, for the combined fields.
  void WithRegisters(CLxComm& comm, const std::function<void(const CombinedRegisters&)>& use);
  // Writes the register through its page; the page's result.
  int32_t WriteRegister(CLxComm& comm, uint64_t before, uint64_t after);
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
  Register32Session& session32_;
  std::function<CLxComm*()> comm_;
  platform::UserPrompt& prompt_;
  HostResults results_;
  std::optional<FieldRegister> shown_;
  std::array<Follower, 2> followers_;
  std::function<void(const FieldRegisterKey&, const std::string&)> watch_;
  // The controller's registers for the search (of the shown register's space), read on its first
  // use.
  std::optional<std::vector<CLxReg>> allRegisters_;
  bool searched32_ = false;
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
  QPushButton* watchButton_;
};

}  // namespace vorlik::regdesk
