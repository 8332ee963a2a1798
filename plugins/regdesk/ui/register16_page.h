// The 8/16-bit register page (dialog 1023): a thin window over the RegisterSession. The grid shows
// 16 rows of 16 registers per listed page; clicks, edits, bit boxes, the slider and the buttons
// become session calls and device operations, and the page shows what the session reports as
// changed. Every device result goes to the host as message 1127.
#pragma once

#include <QCheckBox>
#include <QPushButton>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "field_edit_window.h"
#include "mdio_window.h"
#include "register_page_base.h"
#include "register_session.h"
#include "window_messages.h"

namespace vorlik::regdesk {

class AccessWindows;
class CheckWindow;

class Register16Page : public RegisterPageBase {
 public:
  // `fieldEdit` is the tool's field edit window, which this page's box shows.
  Register16Page(QWidget* parent, QWidget* host, RegisterSession& session,
                 std::function<CLxComm*()> comm, platform::UserPrompt& prompt,
                 FieldEditWindow& fieldEdit);
  ~Register16Page() override;

  void SessionChanged(unsigned parts) override;

  // The port, OSD and USB windows.
  AccessWindows& Windows() { return *accessWindows_; }
  MdioWindow& Mdio() { return *mdio_; }

  void Read() override;
  void ReadAll() override;
  void OpenCompare() override;
  void ShowOptions();
  void ShowCheckWindow();
  // Section "CtrlReg" written; a failure is shown.
  void SaveSettings();
  // Selects the register's cell and reads it as a click does (the field edit window's search).
  void SelectRegister(uint16_t address);
  FieldEditWindow& FieldEdit() { return *fieldEdit_; }
  // What "Watch" does with the selected register (none when no register cell is selected).
  void SetWatch(std::function<void(std::optional<uint16_t>)> watch) { watch_ = std::move(watch); }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void HandleMessage(platform::UINT message, platform::WPARAM wParam) override;
  void OnCellClicked(int row, int col) override;
  void OnCellEdited(int row, int col) override;
  void OnBitClicked(int bit, bool on) override;
  QString CellValueText(uint32_t value) const override;
  int EntryOfRow(std::span<const std::string> entries, int row) const override;
  std::optional<int> FirstRowOfEntry(const std::string& entry) const override;

 private:
  void BuildControls();
  void ConnectControls();
  // The grid rows, the row map, the colours and the page box, from the session.
  void Rebuild();
  // The colours of the cells of first .. last (shades[0] is first's), and with `withValues` their
  // values from the image.
  void PaintCells(uint16_t first, uint16_t last, const std::vector<CellShade>& shades,
                  bool withValues);

  // The register address of a grid cell; none for the header row or column and rows outside.
  std::optional<uint16_t> AddressOf(int row, int col) const;
  std::optional<uint16_t> SelectedAddress() const;
  // The grid row of an address; -1 when the grid does not list its page.
  int RowOf(uint16_t address) const;
  // The register's cell becomes the selected one; false when the grid does not list the
  // register. Every action finds its register's cell by address afterwards: the ScalerStop that
  // begins it may have identified another controller and rebuilt the grid under the cell that
  // was clicked.
  bool SelectRegisterCell(uint16_t address);
  // That, and the cell and the value controls show `value`.
  bool ShowRegisterValue(uint16_t address, uint8_t value);
  // The same with what the image holds, and the field edit window follows.
  void ShowRegister(uint16_t address);
  // The port, OSD and MDIO windows a click on the register opens or hands the register to.
  void OpenToolWindows(uint16_t address);

  RegisterSession& session_;
  // The grid row (from 1) of the first row of each page; -1 for pages not listed.
  std::array<int, kPageCount> rowMap_{};
  bool builtHideReserve_ = true;
  uint64_t rebuilds_ = 0;  // grids built so far: a change tells that a controller was selected

  QPushButton *option_, *checkReg_, *debugMode_, *watchButton_;
  std::function<void(std::optional<uint16_t>)> watch_;
  QCheckBox *portWin1_, *portWin2_, *usbWin_, *fieldEditWin_;
  FieldEditWindow* fieldEdit_;
  std::unique_ptr<AccessWindows> accessWindows_;
  CheckWindow* checkWindow_;  // modeless, hidden until "CheckReg"
  MdioWindow* mdio_;
};

}  // namespace vorlik::regdesk
