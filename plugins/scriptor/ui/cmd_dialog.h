// The command editor ("Edit Cmd", dialog 6000): a catalogue command and up to five parameter
// fields make one catalogue line, which Add, Insert and Edit put into the page's list. The
// line-building rules are the core's BuildCatalogueLine.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/user_prompt.h"
#include "plugins/scriptor/core/list_editing.h"

namespace vorlik::scriptor {

class CmdDialog : public QDialog {
 public:
  // Puts the line into the list; false (after its message) when the placement needs a selection.
  using PlaceLine = std::function<bool(Placement, const std::string&)>;

  CmdDialog(QWidget* page, platform::UserPrompt& prompt, std::function<int32_t()> i2cPageLength,
            PlaceLine place);

  // Loads a row of the list (double click): its command and one text per field.
  void LoadRow(const std::string& row);
  // Message 1264: the keyboard focus goes to the next field or button of the cycle.
  void FocusNextField();

 protected:
  void closeEvent(QCloseEvent* event) override;
  // Escape closes the editor like its close box, so the page hears of it.
  void reject() override { close(); }
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Tab goes round the cycle through the page, as message 1264.
  bool focusNextPrevChild(bool next) override;

 private:
  void ShowCommand(int opcode);
  void Place(Placement placement);

  platform::UserPrompt& prompt_;
  std::function<int32_t()> i2cPageLength_;
  PlaceLine place_;
  QComboBox* command_;
  std::array<QLabel*, 5> prompts_{};
  // Line edits, except the multi-line field of the data lists (kDataListField).
  std::array<QWidget*, 5> fields_{};
  std::array<QLabel*, 5> units_{};
  std::vector<QWidget*> focusCycle_;  // the fields, then Add, Insert and Edit
  int focusIndex_ = 0;
};

}  // namespace vorlik::scriptor
