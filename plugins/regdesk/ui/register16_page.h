// The 8/16-bit register page (dialog 1023): a thin window over the RegisterSession. The grid shows
// 16 rows of 16 registers per listed page; clicks, edits, bit boxes, the slider and the buttons
// become session calls and device operations, and the page shows what the session reports as
// changed. Every device result goes to the host as message 1127.
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "auto_combo_box.h"
#include "cd_lx_grid.h"
#include "field_edit_window.h"
#include "host_results.h"
#include "lx_aes_encrypt_comm.h"
#include "mdio_window.h"
#include "register_session.h"
#include "user_prompt.h"
#include "window_messages.h"

namespace vorlik::regdesk {

class AccessWindows;
class CheckWindow;

class Register16Page : public QWidget, public RegisterSessionListener {
 public:
  // `comm` gives the host's communication object (null until the host set it); results go to
  // `host` as message 1127.
  Register16Page(QWidget* parent, QWidget* host, RegisterSession& session,
                 std::function<CLxComm*()> comm, platform::UserPrompt& prompt);
  ~Register16Page() override;

  void SessionChanged(unsigned parts) override;

  grid::CDLXGrid& Grid() { return *grid_; }
  // The port, OSD and USB windows.
  AccessWindows& Windows() { return *accessWindows_; }
  MdioWindow& Mdio() { return *mdio_; }

  // The buttons' actions, as a click runs them.
  void Read();
  void ReadAll();
  void ShowOptions();
  void ShowCheckWindow();
  // Section "CtrlReg" written; a failure is shown.
  void SaveSettings();
  // Selects the register's cell and reads it as a click does (the field edit window's search).
  void SelectRegister(uint16_t address);
  FieldEditWindow& FieldEdit() { return *fieldEdit_; }

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  void ConnectControls();
  // The grid rows, the row map, the colours and the page box, from the session.
  void Rebuild();
  // The colours of the cells of first .. last (shades[0] is first's), and with `withValues` their
  // values from the image.
  void PaintCells(uint16_t first, uint16_t last, const std::vector<CellShade>& shades,
                  bool withValues);
  void ShowCell(int row, int col, uint8_t value);

  // The register address of a grid cell; none for the header row or column and rows outside.
  std::optional<uint16_t> AddressOf(int row, int col) const;
  std::optional<uint16_t> SelectedAddress() const;
  // The range "Read" reads from the selected row; "Wrong addr!" and none without one.
  std::optional<AddressRange> SelectedRange();
  // The grid row of an address; -1 when the grid does not list its page.
  int RowOf(uint16_t address) const;

  void OnNotify(int32_t code, int32_t row, int32_t col);
  void OnCellClicked(int row, int col);
  void OnCellEdited(int row, int col);
  void OnRowActivated(int row);
  void OnPageChosen(int index);
  void OnBitClicked(int bit, bool on);
  // The slider's value shown in the selected cell, the boxes and the label; with `commit` the
  // 10 ms timer starts that writes it.
  void OnSliderShown(bool commit);
  void CommitSelected();
  void ShowValueControls(uint8_t value);
  void RunScalerCommand(int32_t (CLxComm::*command)());

  QWidget* host_;
  RegisterSession& session_;
  std::function<CLxComm*()> comm_;
  platform::UserPrompt& prompt_;
  HostResults results_;
  crypto::CLxAESEncryptComm aes_;
  // The grid row (from 1) of the first row of each page; -1 for pages not listed.
  std::array<int, kPageCount> rowMap_{};
  bool builtHideReserve_ = true;
  QTimer sliderCommit_;

  grid::CDLXGrid* grid_;
  AutoComboBox* pageBox_;
  QPushButton *read_, *readAll_, *stop_, *run_, *compare_, *option_, *checkReg_, *debugMode_,
      *sliderDown_, *sliderUp_;
  QCheckBox *portWin1_, *portWin2_, *usbWin_, *fieldEditWin_;
  std::array<QCheckBox*, 8> bits_{};
  QLabel* decimal_;
  QSlider* slider_;
  FieldEditWindow* fieldEdit_;
  std::unique_ptr<AccessWindows> accessWindows_;
  CheckWindow* checkWindow_;  // modeless, hidden until "CheckReg"
  MdioWindow* mdio_;
};

}  // namespace vorlik::regdesk
