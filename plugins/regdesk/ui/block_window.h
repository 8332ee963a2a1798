// The OSD window (dialog 1018, "OSD Window") and the USB window (dialog 1021, "USB Window"): one
// window class for both blocks. The entries of the session's description in a grid, Read reads
// every entry through the progress window, a click reads one byte, a cell edit or the bit boxes
// write one. A thin window over block_window_rules.h; it follows the session's controller.
// Closing the USB window tells the page (message 1209).
#pragma once

#include <QLabel>
#include <QPushButton>
#include <functional>
#include <optional>

#include "plugins/regdesk/core/windows/block_window_rules.h"
#include "plugins/regdesk/ui/access_window_parts.h"

namespace vorlik::regdesk {

class BlockWindow : public AccessWindow {
 public:
  BlockWindow(QWidget* page, Block block, RegisterSession& session, std::function<CLxComm*()> comm,
              ResultSink& results, platform::UserPrompt& prompt);

  void SessionChanged(unsigned parts) override;

  Block Kind() const { return block_; }
  // The grid row of an entry; -1 when the section has no such entry.
  int RowOf(uint16_t entry) const;
  void ReadAll();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void OnNotify(int32_t code, int32_t row, int32_t col) override;

 private:
  // The grid's rows and the data label from the session's description.
  void Rebuild();
  // The entry and byte of a cell; none for the header row and column.
  std::optional<std::pair<uint16_t, int>> EntryByteOf(int row, int col) const;
  void ReadByte(int row, int col);
  // Writes the cell's text; false (the result posted) when it failed.
  bool CommitCell(int row, int col);
  void OnBitClicked(int bit, bool on);

  const Block block_;
  std::vector<uint16_t> entries_;

  QLabel* dataAddress_;
  QPushButton* read_;
};

}  // namespace vorlik::regdesk
