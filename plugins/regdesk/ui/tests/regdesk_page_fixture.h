// The register tool's main dialog and page on the offscreen platform, against the simulated
// monitor of Comm.so, with a host window that records the messages it is sent and a
// ScriptedPrompt that answers the page's questions.
#pragma once

#include <gtest/gtest.h>

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "common/comm/lx_comm.h"
#include "libs/grid/binding/cd_lx_grid.h"
#include "platform/core/tests/temp_folder.h"
#include "platform/core/user_prompt.h"
#include "platform/core/window_messages.h"
#include "plugins/regdesk/ui/regdesk_dialog.h"
#include "plugins/regdesk/ui/register16_page.h"

namespace vorlik::regdesk::testing {

// The host's view as the plug-in sees it: every message it gets, in order.
class RecordingHost : public QWidget {
 public:
  struct Received {
    platform::UINT message;
    platform::WPARAM wParam;
  };
  std::vector<Received> received;
  // The result codes of the 1127 messages received so far, after the posted ones arrived.
  std::vector<int32_t> Results();
  int TabsChangedCount() const;
  // Lets posted messages arrive, then forgets every message.
  void Forget();

 protected:
  bool event(QEvent* event) override;
};

// Comm.so, loaded once per process as the host loads it.
CLxComm& SimComm();

inline constexpr int32_t kNoAck = 0x0B0E;  // "I2C no ack!"

// The device of the simulated monitor, until `healthyReads` register reads have gone through;
// every read after them fails as a bus without an acknowledge does.
class FailingDevice : public CLxComm {
 public:
  explicit FailingDevice(int healthyReads);
  int32_t ReadRegEx(uint32_t address, uint8_t* value) override;

 private:
  int healthyReads_;
  int reads_ = 0;
};

class RegDeskPageTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

  // Tells the dialog, as the host does, that controller `icType` was identified.
  void Identify(int icType);
  // Makes the register databases the build generated for `icType` visible where the session
  // looks for them.
  void LinkDatabases(int icType);
  // Plays chip `icType` from its reset state; `parameters` are more of the monitor's
  // ("delay-us=50").
  void Connect(int icType, const std::string& parameters = "");

  Register16Page& Page() { return dialog->Page16(); }
  grid::CDLXGrid& Grid() { return Page().Grid(); }
  // The 32-bit page and the tool windows share some ids with the register page: its own first,
  // then those in its group boxes.
  template <typename Widget>
  Widget* Find(const char* id) {
    auto* widget = Page().findChild<Widget*>(id, Qt::FindDirectChildrenOnly);
    for (Widget* candidate : Page().findChildren<Widget*>(id))
      if (!widget && candidate->window() == Page().window()) widget = candidate;
    if (!widget) widget = dialog->findChild<Widget*>(id);
    EXPECT_NE(widget, nullptr) << id;
    return widget;
  }
  // The grid row and column of an address; the page must be listed.
  std::pair<int, int> CellOf(uint16_t address);
  QString CellText(uint16_t address);
  // Clicks, edits and activates as the grid tells its owner.
  void Notify(int32_t code, int row, int col);
  void ClickCell(uint16_t address);
  void EditCell(uint16_t address, const QString& text);
  // The register as the device holds it now.
  uint8_t DeviceValue(uint16_t address);
  void DeviceWrite(uint16_t address, uint8_t value);

  platform::testing::TempFolder folder;
  platform::ScriptedPrompt prompt;
  RecordingHost host;
  // What the page's accesses go through; a test may put a failing device in front.
  CLxComm* device = nullptr;
  RegDeskDialog* dialog = nullptr;  // a child of host
};

}  // namespace vorlik::regdesk::testing
