// The 32-bit register page (dialog 1024): a thin window over the Register32Session. The grid shows
// 16 rows of four 32-bit registers per page of the controller's 32-bit map; clicks, edits, the 32
// bit boxes, the slider (half the value) and the buttons become session calls and device
// operations. Every device result goes to the host as message 1127.
#pragma once

#include <QCheckBox>
#include <functional>
#include <optional>
#include <vector>

#include "field_edit_window.h"
#include "register32_session.h"
#include "register_page_base.h"

namespace vorlik::regdesk {

// The 32-bit page's notify id of its grid (the grid's control id).
inline constexpr uint32_t kGrid32NotifyId = 1103;

class Register32Page : public RegisterPageBase {
 public:
  // `fieldEdit` is the tool's field edit window, which this page's box shows.
  Register32Page(QWidget* parent, QWidget* host, Register32Session& session,
                 std::function<CLxComm*()> comm, platform::UserPrompt& prompt,
                 FieldEditWindow& fieldEdit);
  ~Register32Page() override;

  void SessionChanged(unsigned parts) override;

  void Read() override;
  void ReadAll() override;
  // "Compare": the compare window in 32-bit mode.
  void OpenCompare() override;

 protected:
  void OnCellClicked(int row, int col) override;
  void OnCellEdited(int row, int col) override;
  void OnBitClicked(int bit, bool on) override;
  QString CellValueText(uint32_t value) const override;
  int EntryOfRow(std::span<const std::string> entries, int row) const override;
  std::optional<int> FirstRowOfEntry(const std::string& entry) const override;

 private:
  void BuildControls();
  void FollowFieldEdit();
  // Selects the register's cell and reads it as a click does (the field edit window's search).
  void SelectRegister(uint32_t address);
  // The grid rows, the colours and the page box, from the session.
  void Rebuild();
  void Paint(const std::vector<Cell32Shade>& shades, bool withValues);

  std::optional<uint32_t> AddressOf(int row, int col) const;
  std::optional<uint32_t> SelectedAddress() const;
  // The grid row of a register; -1 when the grid does not list its page.
  int RowOf(uint32_t address) const;
  // The register's cell becomes the selected one; false when the grid does not list the
  // register. Every action finds its register's cell by address afterwards: the ScalerStop that
  // begins it may have identified another controller and rebuilt the grid under the cell that
  // was clicked.
  bool SelectRegisterCell(uint32_t address);
  // That, and the cell and the value controls show `value`.
  bool ShowRegisterValue(uint32_t address, uint32_t value);
  // The same with what the image holds, and the field edit window follows.
  void ShowRegister(uint32_t address);

  Register32Session& session_;
  FieldEditWindow& fieldEdit_;
  QCheckBox* fieldEditWin_;
};

}  // namespace vorlik::regdesk
