// The 32-bit register page (dialog 1024): a thin window over the Register32Session. The grid shows
// 16 rows of four 32-bit registers per page of the controller's 32-bit map; clicks, edits, the 32
// bit boxes, the slider (half the value) and the buttons become session calls and device
// operations. Every device result goes to the host as message 1127.
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "auto_combo_box.h"
#include "cd_lx_grid.h"
#include "host_results.h"
#include "lx_aes_encrypt_comm.h"
#include "register32_session.h"
#include "user_prompt.h"

namespace vorlik::regdesk {

// The 32-bit page's notify id of its grid (the grid's control id).
inline constexpr uint32_t kGrid32NotifyId = 1103;

class Register32Page : public QWidget, public RegisterSessionListener {
 public:
  Register32Page(QWidget* parent, QWidget* host, Register32Session& session,
                 std::function<CLxComm*()> comm, platform::UserPrompt& prompt);
  ~Register32Page() override;

  void SessionChanged(unsigned parts) override;

  grid::CDLXGrid& Grid() { return *grid_; }

  // The buttons' actions, as a click runs them.
  void Read();
  void ReadAll();
  // "Compare": the compare window in 32-bit mode. The button stays disabled until that window
  // is part of the tool.
  void OpenCompare();

 protected:
  bool event(QEvent* event) override;

 private:
  void BuildControls();
  void ConnectControls();
  // The grid rows, the colours and the page box, from the session.
  void Rebuild();
  void FillPageBox();
  void Paint(const std::vector<Cell32Shade>& shades, bool withValues);
  void ShowCell(int row, int col, uint32_t value);
  void ShowValueControls(uint32_t value);

  std::optional<uint32_t> AddressOf(int row, int col) const;
  std::optional<uint32_t> SelectedAddress() const;
  std::optional<AddressRange32> SelectedRange();
  // The grid row of a register; -1 when the grid does not list its page.
  int RowOf(uint32_t address) const;

  void OnNotify(int32_t code, int32_t row, int32_t col);
  void OnCellClicked(int row, int col);
  void OnCellEdited(int row, int col);
  void OnRowActivated(int row);
  void OnPageChosen(int index);
  void OnBitClicked(int bit, bool on);
  void OnSliderShown(bool commit);
  void CommitSelected();
  void RunScalerCommand(int32_t (CLxComm::*command)());

  QWidget* host_;
  Register32Session& session_;
  std::function<CLxComm*()> comm_;
  platform::UserPrompt& prompt_;
  HostResults results_;
  crypto::CLxAESEncryptComm aes_;
  QTimer sliderCommit_;

  grid::CDLXGrid* grid_;
  AutoComboBox* pageBox_;
  QPushButton *read_, *readAll_, *stop_, *run_, *compare_, *sliderDown_, *sliderUp_;
  QCheckBox* fieldEditWin_;
  std::array<QCheckBox*, 32> bits_{};
  QLabel* decimal_;
  QSlider* slider_;
};

}  // namespace vorlik::regdesk
