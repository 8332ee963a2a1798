// What the 8/16-bit and the 32-bit register pages have alike: the grid and its notices, the page
// box (a chosen page is selected and read, an activated row shows its page), "Read", "Read All",
// "Stop", "Run" and "Compare", the value controls of the selected cell, the scaler stop before a
// read, and the saving of a Read All's text. Each page lays these out and supplies its addresses.
#pragma once

#include <QPushButton>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "auto_combo_box.h"
#include "cd_lx_grid.h"
#include "host_results.h"
#include "lx_aes_encrypt_comm.h"
#include "register_page.h"
#include "register_session.h"
#include "user_prompt.h"
#include "value_controls.h"

namespace vorlik::regdesk {

// The ids of a page's own controls.
struct RegisterPageIds {
  const char* page;
  uint32_t grid;
  int pageBox;
  int read;
  ValueControlIds values;
  int bitsPerRow;
};

class RegisterPageBase : public QWidget, public RegisterSessionListener {
 public:
  ~RegisterPageBase() override;

  grid::CDLXGrid& Grid() { return *grid_; }

  // The buttons' actions, as a click runs them.
  virtual void Read() = 0;
  virtual void ReadAll() = 0;
  virtual void OpenCompare() = 0;

 protected:
  // `comm` gives the host's communication object (null until the host set it); results go to
  // `host` as message 1127.
  RegisterPageBase(QWidget* parent, QWidget* host, std::function<CLxComm*()> comm,
                   platform::UserPrompt& prompt, const RegisterPageIds& ids,
                   const ValueScale& scale);

  bool event(QEvent* event) override;
  // A message to the page other than the grid's notices.
  virtual void HandleMessage(platform::UINT /*message*/, platform::WPARAM /*wParam*/) {}

  virtual void OnCellClicked(int row, int col) = 0;
  virtual void OnCellEdited(int row, int col) = 0;
  virtual void OnBitClicked(int bit, bool on) = 0;
  // How a cell shows `value`.
  virtual QString CellValueText(uint32_t value) const = 0;
  // The page box entry naming the page of grid row `row` (from 1), or -1.
  virtual int EntryOfRow(std::span<const std::string> entries, int row) const = 0;
  // The grid row (from 1) that begins the page an entry names; none for a page not listed.
  virtual std::optional<int> FirstRowOfEntry(const std::string& entry) const = 0;

  // The grid emptied and given its header row: "Addr", then `header(col)` for every column.
  void StartGrid(int columns, int headerWidth, int cellWidth,
                 const std::function<QString(int col)>& header);
  void PaintCell(int row, int col, CellShade shade);
  void ShowCell(int row, int col, uint32_t value);
  void FillPageBox(const std::vector<std::string>& entries);
  // The grid row of the selection counted from 0 (none: a value past every row).
  size_t SelectedRowIndex() const;
  // ScalerStop before a read, its result posted; false when it failed.
  bool StopScaler(CLxComm& comm);
  // Asks for the file a Read All's text goes to and saves it there (or, when the Read All did not
  // finish, beside it); what happened is said.
  void SaveReadAll(const std::string& text, bool complete);

  QWidget* host_;
  std::function<CLxComm*()> comm_;
  platform::UserPrompt& prompt_;
  HostResults results_;
  crypto::CLxAESEncryptComm aes_;

  grid::CDLXGrid* grid_;
  AutoComboBox* pageBox_;
  QPushButton *read_, *readAll_, *stop_, *run_, *compare_;
  ValueControls values_;

 private:
  void OnRowActivated(int row);
  void OnPageChosen(int index);
  void ShowTooltip(const std::string& entry);

  const uint32_t gridId_;
};

}  // namespace vorlik::regdesk
