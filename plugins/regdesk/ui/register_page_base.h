// What the 8/16-bit and the 32-bit register pages have alike, driven through the page's
// RegisterPageSession whatever the width of its registers: the grid and its notices, the page box
// (a chosen page is selected and read, an activated row shows its page), "Read", "Read All" with
// its page-select dialog, "Stop", "Run" and "Compare", clicks, edits and bit boxes of a cell, the
// value controls of the selected cell, the field edit window's box, the scaler stop before a
// read, and the saving of a Read All's text. Each page lays these out and adds its own controls.
#pragma once

#include <QCheckBox>
#include <QPushButton>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/crypto/lx_aes_encrypt_comm.h"
#include "libs/grid/binding/cd_lx_grid.h"
#include "platform/core/user_prompt.h"
#include "plugins/regdesk/core/session/register_page_session.h"
#include "plugins/regdesk/ui/auto_combo_box.h"
#include "plugins/regdesk/ui/field_edit_window.h"
#include "plugins/regdesk/ui/host_results.h"
#include "plugins/regdesk/ui/value_controls.h"

namespace vorlik::regdesk {

// The ids of a page's own controls and the widths of its grid's columns.
struct RegisterPageIds {
  const char* page;
  uint32_t grid;
  int pageBox;
  int read;
  ValueControlIds values;
  int bitsPerRow;
  int fieldEditBox;
  const char* fieldEditText;
  bool map32;  // which of the field edit window's two pages this is
  int headerWidth;
  int cellWidth;
};

class RegisterPageBase : public QWidget, public RegisterSessionListener {
 public:
  ~RegisterPageBase() override;

  grid::CDLXGrid& Grid() { return *grid_; }
  void SessionChanged(unsigned parts) override;

  // The buttons' actions, as a click runs them.
  void Read();
  void ReadAll();
  virtual void OpenCompare() = 0;
  // Selects the register's cell and reads it as a click does (the field edit window's search).
  void SelectRegister(uint32_t address);
  // How often a register's value has been written into a cell.
  uint64_t CellPaints() const { return cellPaints_; }

 protected:
  // `comm` gives the host's communication object (null until the host set it); results go to
  // `host` as message 1127. `fieldEdit` is the tool's field edit window, which the page's box
  // shows. The page calls Start() once its controls exist.
  RegisterPageBase(QWidget* parent, QWidget* host, RegisterPageSession& session,
                   std::function<CLxComm*()> comm, platform::UserPrompt& prompt,
                   const RegisterPageIds& ids, const ValueScale& scale, FieldEditWindow& fieldEdit);

  bool event(QEvent* event) override;
  // A message to the page other than the grid's notices.
  virtual void HandleMessage(platform::UINT /*message*/, platform::WPARAM /*wParam*/) {}
  // What a click on a register does before it is read; again after the read when the read's
  // ScalerStop selected another controller.
  virtual void RegisterClicked(uint32_t /*address*/) {}
  // "Hide reserve", "Read reserve" or "Block reads" changed.
  virtual void OptionsChanged() = 0;

  // The grid built and the session followed.
  void Start();

  // The grid rows, the colours and the page box, from the session; the first register selected,
  // so that Read reads the first page.
  void Rebuild();
  void FillPageBox(const std::vector<std::string>& entries);
  std::optional<uint32_t> SelectedAddress() const;

  QWidget* host_;
  std::function<CLxComm*()> comm_;
  platform::UserPrompt& prompt_;
  HostResults results_;

  grid::CDLXGrid* grid_;
  AutoComboBox* pageBox_;
  QPushButton *read_, *readAll_, *stop_, *run_, *compare_;
  ValueControls values_;
  QCheckBox* fieldEditWin_;
  FieldEditWindow& fieldEdit_;

 private:
  void OnCellClicked(int row, int col);
  void OnCellEdited(int row, int col);
  void OnBitClicked(int bit, bool on);
  void OnRowActivated(int row);
  void OnPageChosen(int index);
  void ShowTooltip(const std::string& entry);
  void FollowFieldEdit(bool map32);

  void PaintCell(GridCell cell, CellShade shade);
  void ShowCell(GridCell cell, uint32_t value);
  // The colours of the registers, and with `withValues` their values from the image.
  void Paint(const std::vector<RegisterShade>& shades, bool withValues);
  // The grid row of the selection counted from 0 (none: a value past every row).
  size_t SelectedRowIndex() const;
  // ScalerStop before a read, its result posted; false when it failed.
  bool StopScaler(CLxComm& comm);
  // The register's cell becomes the selected one; false when the grid does not list the
  // register. Every action finds its register's cell by address afterwards: the ScalerStop that
  // begins it may have identified another controller and rebuilt the grid under the cell that
  // was clicked.
  bool SelectRegisterCell(uint32_t address);
  // That, and the cell and the value controls show `value`.
  bool ShowRegisterValue(uint32_t address, uint32_t value);
  // The same with what the image holds, and the field edit window follows.
  void ShowRegister(uint32_t address);
  void ShowInFieldEdit(uint32_t address);
  // Asks for the file a Read All's text goes to and saves it there (or, when the Read All did not
  // finish, beside it); what happened is said.
  void SaveReadAll(const std::string& text, bool complete);

  RegisterPageSession& session_;
  crypto::CLxAESEncryptComm aes_;
  const uint32_t gridId_;
  const bool map32_;
  const int headerWidth_, cellWidth_;
  uint64_t rebuilds_ = 0;  // grids built so far: a change tells that a controller was selected
  uint64_t cellPaints_ = 0;
  // A click, an edit or a bit box is running: it shows its register itself when it is done.
  bool cellAction_ = false;
};

}  // namespace vorlik::regdesk
