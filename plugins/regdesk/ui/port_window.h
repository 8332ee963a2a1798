// An access port window (dialog 1008, "Access Port Window"): the indexes of the port the register
// page handed it, as a 16 x 16 grid. Read reads the whole port (or the chosen port page), a click
// reads one index, a cell edit, the bit boxes or the slider write one. A thin window over the
// rules and accesses of port_window_rules.h; it follows the session's controller and tells the
// page (messages 1206 and 1207) when the user activates or closes it.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <array>
#include <functional>
#include <optional>

#include "plugins/regdesk/core/windows/port_window_rules.h"
#include "plugins/regdesk/ui/access_window_parts.h"

namespace vorlik::regdesk {

class PortWindow : public AccessWindow {
 public:
  // `page` gets messages 1206 and 1207; `number` (1 or 2) ends the title.
  PortWindow(QWidget* page, int number, RegisterSession& session, std::function<CLxComm*()> comm,
             ResultSink& results, platform::UserPrompt& prompt);

  void SessionChanged(unsigned parts) override;

  int Number() const { return number_; }
  // The port shown; none after a controller change.
  std::optional<uint16_t> ShownPort() const;
  // The page hands over a port of the session's description: labels, port pages, an empty grid.
  void SetPort(const PortInfo& port);
  // No port: labels and grid empty.
  void ClearPort();
  void Read();

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // Moved near the main window's right edge, the window snaps to it.
  void moveEvent(QMoveEvent* event) override;
  void OnNotify(int32_t code, int32_t row, int32_t col) override;

 private:
  void BuildControls();
  std::optional<uint16_t> ChosenPage() const;
  // The grid from `values` (none: empty cells) over the current extent.
  void Fill(const std::vector<uint8_t>* values);
  void OnPageChosen();
  void ReadIndex(int row, int col);
  // Writes the cell's text; the result (kResultNotRun when the scaler did not stop).
  int32_t CommitCell(int row, int col);
  void OnBitClicked(int bit, bool on);
  // The slider's value in the current index's cell; false without one.
  bool ShowSliderValue(uint32_t value);

  const int number_;
  std::optional<PortInfo> port_;
  std::array<uint8_t, kPortIndexes> previous_{};

  QLabel *indexAddress_, *dataAddress_, *length_;
  QPushButton* read_;
  QComboBox* pages_;
};

}  // namespace vorlik::regdesk
