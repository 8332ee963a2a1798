/*
 * Implements the fixture's helpers: a host widget that records the messages it is sent, one shared
 * Comm.so playing the simulated monitor, a device that fails after a set number of reads, and the
 * page fixture. SetUp connects chip 65 from reset before the dialog is built, then tells the
 * dialog the controller was identified. Grid helpers turn a register address into a grid cell and
 * drive the page through the notifications the grid would send, while DeviceValue and DeviceWrite
 * reach the device directly.
 */
#include "plugins/regdesk/ui/tests/regdesk_page_fixture.h"

#include <QCoreApplication>
#include <cstdlib>
#include <filesystem>

#include "common/comm/ic_types.h"
#include "host/plugin_sdk/vorlik_plugin.h"
#include "libs/grid/lx_grid.h"
#include "platform/core/code_page.h"
#include "platform/qt/tests/test_application.h"
#include "platform/qt/window_message.h"
#include "platform/qt/window_notify.h"
#include "plugins/regdesk/ui/regdesk_messages.h"

namespace vorlik::regdesk::testing {

bool RecordingHost::event(QEvent* event) {
  if (platform::HandleWindowMessage(
          event, [this](platform::UINT message, platform::WPARAM wParam, platform::LPARAM) {
            // Only the message and wParam are kept; each recorded message is answered with 0.
            received.push_back({message, wParam});
            return platform::LRESULT{0};
          }))
    return true;
  return QWidget::event(event);
}

std::vector<int32_t> RecordingHost::Results() {
  // Posted messages arrive only once events are processed, so they are delivered before the codes
  // are filtered.
  QCoreApplication::processEvents();
  std::vector<int32_t> results;
  for (const Received& r : received)
    if (r.message == platform::kMsgShowResult) results.push_back(static_cast<int32_t>(r.wParam));
  return results;
}

void RecordingHost::Forget() {
  QCoreApplication::processEvents();
  received.clear();
}

int RecordingHost::TabsChangedCount() const {
  int count = 0;
  // Counts only messages already delivered; unlike Results it processes no events first.
  for (const Received& r : received) count += r.message == platform::kMsgTabsChanged;
  return count;
}

CLxComm& SimComm() {
  // A function-local static, so every test shares one loaded Comm.so; Load runs only while no
  // module is held.
  static CLxComm comm;
  if (!comm.module) comm.Load(platform::Utf8ToWide(VORLIK_BIN_DIR "Comm.so").c_str());
  return comm;
}

FailingDevice::FailingDevice(int healthyReads) : healthyReads_(healthyReads) {
  Load(platform::Utf8ToWide(VORLIK_BIN_DIR "Comm.so").c_str());
}

int32_t FailingDevice::ReadRegEx(uint32_t address, uint8_t* value) {
  // Every call counts, failed ones included: with healthyReads 2, the first two reads reach the
  // device and every later one returns kNoAck.
  if (reads_++ >= healthyReads_) return kNoAck;
  return CLxComm::ReadRegEx(address, value);
}

void RegDeskPageTest::SetUpTestSuite() {
  setenv("VORLIK_SIM_STATE", "none", 1);
  platform::testing::EnsureTestApplication();
  // The page loads LXGrid.so and AESEncrypt/ from the running program's folder, as in the real
  // program.
  namespace fs = std::filesystem;
  std::error_code error;
  // The error_code overloads do not throw if a link is already there; any error is ignored.
  fs::create_symlink(VORLIK_BIN_DIR "LXGrid.so", VORLIK_TEST_DIR "LXGrid.so", error);
  fs::create_directory_symlink(VORLIK_BIN_DIR "AESEncrypt", VORLIK_TEST_DIR "AESEncrypt", error);
}

void RegDeskPageTest::SetUp() {
  ASSERT_NE(SimComm().module, nullptr) << "Comm.so did not load";
  Connect(65);
  device = &SimComm();
  // The device lambda returns the current value of the device field, so a test may swap in a
  // FailingDevice after the dialog exists.
  dialog = new RegDeskDialog(&host, [this] { return device; }, prompt, folder.Path("Setting.ini"),
                             folder.Path(""));
  ASSERT_TRUE(Grid().IsLoaded());
  Identify(65);
}

void RegDeskPageTest::TearDown() {
  // The dialog goes before the host it is a child of, and the events its deletion posted are then
  // processed.
  delete dialog;
  QCoreApplication::processEvents();
}

void RegDeskPageTest::Connect(int icType, const std::string& parameters) {
  // Connect(65, "delay-us=50") gives "sim:65,delay-us=50 sim-reset"; with no parameters it gives
  // "sim:65 sim-reset".
  const std::string connection =
      "sim:" + std::to_string(icType) + (parameters.empty() ? "" : "," + parameters) + " sim-reset";
  ASSERT_EQ(SimComm().SetCmdLine(platform::Utf8ToWide(connection).c_str()), 0) << connection;
  ASSERT_EQ(SimComm().SetDebugMode(3), 0);
}

void RegDeskPageTest::LinkDatabases(int icType) {
  const std::string name(comm::ModelNameOf(icType));
  std::error_code error;
  // The link is named after the model, inside the temp folder; if it cannot be made the error is
  // ignored.
  std::filesystem::create_directory_symlink(VORLIK_BIN_DIR + name, folder.Path(name), error);
}

void RegDeskPageTest::Identify(int icType) {
  const std::wstring name = platform::Utf8ToWide(std::string(comm::ModelNameOf(icType)));
  const plugin::ModelNameText text{name.c_str()};
  platform::SendMessage(dialog, platform::kMsgChipIdentified, static_cast<platform::WPARAM>(icType),
                        reinterpret_cast<platform::LPARAM>(&text));
}

std::pair<int, int> RegDeskPageTest::CellOf(uint16_t address) {
  const std::vector<uint32_t>& rows = dialog->Session().Rows();
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i] == (address & 0xFFF0)) return {static_cast<int>(i) + 1, (address & 0xF) + 1};
  // An address with no row, for example a hidden reserved line, fails the test and yields -1, -1.
  ADD_FAILURE() << "no row for " << address;
  return {-1, -1};
}

QString RegDeskPageTest::CellText(uint16_t address) {
  auto [row, col] = CellOf(address);
  return Grid().GetCellText(row, col);
}

void RegDeskPageTest::Notify(int32_t code, int row, int col) {
  // The cell is selected first so that the page, on receiving the notification, finds the same
  // selection a user's action would leave.
  Grid().SelectCell(row, col);
  const LXGridNotify notify{{Grid().Grid(), kGridNotifyId, code}, row, col};
  platform::SendNotify(&Page(), notify.hdr);
}

void RegDeskPageTest::ClickCell(uint16_t address) {
  auto [row, col] = CellOf(address);
  Notify(kLXGridCellClicked, row, col);
}

void RegDeskPageTest::EditCell(uint16_t address, const QString& text) {
  auto [row, col] = CellOf(address);
  Grid().SelectCell(row, col);
  Grid().SetCellText(row, col, text);
  Notify(kLXGridCellEdited, row, col);
}

uint8_t RegDeskPageTest::DeviceValue(uint16_t address) {
  uint8_t value = 0;
  // Goes through SimComm, not the device field, so a failing device in front never affects what a
  // test reads back.
  EXPECT_EQ(SimComm().ReadRegEx(address, &value), 0) << address;
  return value;
}

void RegDeskPageTest::DeviceWrite(uint16_t address, uint8_t value) {
  EXPECT_EQ(SimComm().WriteRegEx(address, value), 0) << address;
}

}  // namespace vorlik::regdesk::testing
