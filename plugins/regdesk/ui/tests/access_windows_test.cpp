// The access port, OSD and USB windows on the register page, against the simulated monitor of
// chip 65: opened from the page's boxes and clicks, the hand-over of ports between the two port
// windows, whole reads, one-byte reads and writes, and device errors.
#include <gmock/gmock.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTableView>

#include "libs/grid/lx_grid.h"
#include "platform/core/code_page.h"
#include "platform/qt/tests/test_application.h"
#include "platform/qt/window_message.h"
#include "platform/qt/window_notify.h"
#include "plugins/regdesk/ui/access_windows.h"
#include "plugins/regdesk/ui/regdesk_messages.h"
#include "plugins/regdesk/ui/tests/regdesk_page_fixture.h"

namespace vorlik::regdesk::testing {
namespace {

using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Chip 65's colour matrix port: index register 0x0250 (index in bits 7..2), data register 0x0251.
constexpr uint16_t kMatrixIndex = 0x0250;
constexpr uint16_t kMatrixData = 0x0251;
constexpr uint16_t kOtherPort = 0x0241;  // an indexed port whose index 0 keeps what is written
constexpr uint16_t kOsdRegister = 0x0092;
constexpr int32_t kNoAck = 0x0B0E;  // "I2C no ack!"

QString Hex(unsigned value) {
  return QString("%1").arg(value, 2, 16, QChar('0')).toUpper();
}

// The simulated monitor, whose register reads fail as an unacknowledged bus once `healthyReads`
// have gone through.
class FailingDevice : public CLxComm {
 public:
  explicit FailingDevice(int healthyReads) : healthyReads_(healthyReads) {
    Load(platform::Utf8ToWide(VORLIK_BIN_DIR "Comm.so").c_str());
  }
  int32_t ReadRegEx(uint32_t address, uint8_t* value) override {
    if (reads_++ >= healthyReads_) return kNoAck;
    return CLxComm::ReadRegEx(address, value);
  }

 private:
  int healthyReads_;
  int reads_ = 0;
};

// The simulated monitor, counting the calls that reach it.
class CountingDevice : public CLxComm {
 public:
  CountingDevice() { Load(platform::Utf8ToWide(VORLIK_BIN_DIR "Comm.so").c_str()); }
  int32_t ScalerStop() override {
    ++calls;
    return CLxComm::ScalerStop();
  }
  int32_t ReadRegEx(uint32_t address, uint8_t* value) override {
    ++calls;
    return CLxComm::ReadRegEx(address, value);
  }
  int32_t WriteRegEx(uint32_t address, uint32_t value) override {
    ++calls;
    return CLxComm::WriteRegEx(address, value);
  }
  int32_t WriteRegBitEx(uint32_t address, uint32_t keepMask, uint32_t setBits) override {
    ++calls;
    return CLxComm::WriteRegBitEx(address, keepMask, setBits);
  }
  int calls = 0;
};

class AccessWindowsTest : public RegDeskPageTest {
 protected:
  AccessWindows& Windows() { return Page().Windows(); }
  PortWindow& Port(int number) { return Windows().Port(number); }

  // A click, an edit or the end of an edit in a tool window's grid, as the grid tells it.
  void NotifyWindow(QWidget& window, grid::CDLXGrid& grid, int32_t code, int row, int col) {
    grid.SelectCell(row, col);
    const LXGridNotify notify{{grid.Grid(), grid.objectName().toUInt(), code}, row, col};
    platform::SendNotify(&window, notify.hdr);
  }
  void EditWindowCell(QWidget& window, grid::CDLXGrid& grid, int row, int col,
                      const QString& text) {
    grid.SelectCell(row, col);
    grid.SetCellText(row, col, text);
    NotifyWindow(window, grid, kLXGridCellEdited, row, col);
  }
  QString PortCell(int number, uint8_t index) {
    auto [row, col] = PortCellOf(index);
    return Port(number).Grid().GetCellText(row, col);
  }
  QVariant PortBackground(int number, uint8_t index) {
    auto [row, col] = PortCellOf(index);
    auto* view = qobject_cast<QTableView*>(Port(number).Grid().Grid());
    return view->model()->index(row - 1, col).data(Qt::BackgroundRole);
  }
  uint8_t MatrixValue(uint8_t index) {
    DeviceWrite(kMatrixIndex, static_cast<uint8_t>(index << 2));
    return DeviceValue(kMatrixData);
  }
  template <typename Widget>
  Widget* In(QWidget& window, const char* id) {
    auto* widget = window.findChild<Widget*>(id);
    EXPECT_NE(widget, nullptr) << id;
    return widget;
  }
  bool PassShown(QWidget& window, const char* pass, const char* fail) {
    return !In<QLabel>(window, pass)->isHidden() && In<QLabel>(window, fail)->isHidden();
  }
  uint8_t BlockByte(Block block, uint16_t entry, int byte) {
    const RegisterAccess access(dialog->Session().Description(), {}, SimComm());
    uint8_t value = 0;
    EXPECT_EQ(ReadBlockByte(access, block, entry, byte, value), 0);
    return value;
  }
};

TEST_F(AccessWindowsTest, ABoxShowsItsWindowAndAClickOnAPortRegisterHandsItThePort) {
  Find<QCheckBox>("1015")->click();
  EXPECT_TRUE(Port(1).isVisible());
  EXPECT_EQ(Port(1).windowTitle(), "Access Port Window1");
  ClickCell(kMatrixIndex);
  EXPECT_EQ(Port(1).ShownPort(), kMatrixData);
  EXPECT_EQ(In<QLabel>(Port(1), "1017")->text(), "0250");
  EXPECT_EQ(In<QLabel>(Port(1), "1019")->text(), "0251");
  EXPECT_FALSE(In<QLabel>(Port(1), "1049")->text().isEmpty());
  EXPECT_EQ(PortCell(1, 5), "");  // nothing read yet
  // The page reads the clicked register as always.
  EXPECT_EQ(CellText(kMatrixIndex), Hex(DeviceValue(kMatrixIndex)));
}

// A port window moved near the main window's right edge snaps to it; farther away it stays.
TEST_F(AccessWindowsTest, APortWindowMovedNearTheMainWindowsRightEdgeSnapsToIt) {
  Find<QCheckBox>("1015")->click();
  const QRect owner = Page().window()->frameGeometry();
  const int ownerRight = owner.left() + owner.width();
  for (auto [moved, placed] :
       {std::pair(ownerRight + 60, ownerRight), std::pair(ownerRight + 150, ownerRight + 150),
        std::pair(ownerRight - 99, ownerRight)}) {
    Port(1).move(moved, 40);
    QCoreApplication::processEvents();
    EXPECT_EQ(Port(1).frameGeometry().left(), placed) << moved;
    EXPECT_EQ(Port(1).frameGeometry().top(), 40) << moved;
  }
}

// Read fills the grid from the device; a second read marks in red what changed since the first.
TEST_F(AccessWindowsTest, ReadFillsThePortAndASecondReadMarksChanges) {
  Find<QCheckBox>("1015")->click();
  ClickCell(kMatrixData);
  host.Forget();
  In<QPushButton>(Port(1), "1008")->click();
  EXPECT_THAT(host.Results(), ElementsAre(0));
  EXPECT_TRUE(PassShown(Port(1), "1023", "1022"));
  const uint8_t index5 = MatrixValue(5);
  EXPECT_EQ(PortCell(1, 5), Hex(index5));
  EXPECT_EQ(PortCell(1, 0xFF), "");  // beyond the port
  EXPECT_EQ(PortBackground(1, 0xFF), QVariant(QBrush(QColor(0x80, 0x80, 0x80))));

  In<QPushButton>(Port(1), "1008")->click();
  EXPECT_EQ(PortBackground(1, 5), QVariant());
  // A value index 5 keeps whole.
  const uint8_t changed = index5 == 0x5A ? 0x5C : 0x5A;
  DeviceWrite(kMatrixIndex, 5 << 2);
  DeviceWrite(kMatrixData, changed);
  In<QPushButton>(Port(1), "1008")->click();
  EXPECT_EQ(PortCell(1, 5), Hex(changed));
  EXPECT_EQ(PortBackground(1, 5), QVariant(QBrush(QColor(255, 0, 0))));
}

TEST_F(AccessWindowsTest, OneIndexIsReadOnAClickAndWrittenByEditBitBoxAndSlider) {
  Find<QCheckBox>("1015")->click();
  ClickCell(kMatrixData);
  auto [row, col] = PortCellOf(5);
  DeviceWrite(kMatrixIndex, 5 << 2);
  DeviceWrite(kMatrixData, 0x5A);
  host.Forget();
  NotifyWindow(Port(1), Port(1).Grid(), kLXGridCellClicked, row, col);
  EXPECT_EQ(PortCell(1, 5), "5A");
  EXPECT_EQ(In<QLabel>(Port(1), "1091")->text(), "90");
  EXPECT_TRUE(In<QCheckBox>(Port(1), "1038")->isChecked());  // bit 1

  EditWindowCell(Port(1), Port(1).Grid(), row, col, " 5c ");
  EXPECT_EQ(MatrixValue(5), 0x5C);
  EXPECT_EQ(PortCell(1, 5), "5C");
  In<QCheckBox>(Port(1), "1038")->click();  // bit 1 on
  EXPECT_EQ(MatrixValue(5), 0x5E);
  EXPECT_EQ(PortCell(1, 5), "5E");
  In<QPushButton>(Port(1), "1096")->click();  // ">" after the bit box set the slider to 0x5E
  EXPECT_EQ(PortCell(1, 5), "5F");
  EXPECT_TRUE(platform::testing::ProcessEventsUntil([&] { return MatrixValue(5) == 0x5F; }));
  EXPECT_THAT(host.Results(), Each(0));
  EXPECT_TRUE(PassShown(Port(1), "1023", "1022"));
  // A text that is no byte writes nothing and fails.
  EditWindowCell(Port(1), Port(1).Grid(), row, col, "zz");
  EXPECT_EQ(MatrixValue(5), 0x5F);
  EXPECT_FALSE(In<QLabel>(Port(1), "1022")->isHidden());
}

// An index beyond the port's length is refused with 526 before the scaler is stopped or the port
// touched: a click, an edit, and a bit box, which only goes back.
TEST_F(AccessWindowsTest, AnIndexBeyondThePortIsRefusedWithoutDeviceTraffic) {
  Find<QCheckBox>("1015")->click();
  ClickCell(kMatrixData);
  const uint8_t beyond = 0xFF;
  ASSERT_EQ(PortBackground(1, beyond), QVariant(QBrush(QColor(0x80, 0x80, 0x80))));
  auto [row, col] = PortCellOf(beyond);
  CountingDevice counting;
  device = &counting;
  host.Forget();
  NotifyWindow(Port(1), Port(1).Grid(), kLXGridCellClicked, row, col);
  EditWindowCell(Port(1), Port(1).Grid(), row, col, "12");
  EXPECT_THAT(host.Results(), ElementsAre(kResultOutOfPortRange, kResultOutOfPortRange));
  EXPECT_FALSE(In<QLabel>(Port(1), "1022")->isHidden());
  host.Forget();
  In<QCheckBox>(Port(1), "1037")->click();
  EXPECT_FALSE(In<QCheckBox>(Port(1), "1037")->isChecked());
  EXPECT_THAT(host.Results(), IsEmpty());
  EXPECT_EQ(counting.calls, 0);
  device = &SimComm();
}

// A click hands its port to the window the user last opened or activated; the other keeps its own.
TEST_F(AccessWindowsTest, TheActiveWindowTakesTheClickedPort) {
  Find<QCheckBox>("1015")->click();
  Find<QCheckBox>("1016")->click();
  EXPECT_EQ(Windows().ActivePort(), 2);
  ClickCell(kOtherPort);
  EXPECT_EQ(Port(2).ShownPort(), kOtherPort);
  EXPECT_EQ(Port(1).ShownPort(), std::nullopt);
  platform::SendMessage(&Page(), kMsgPortWindowActive, reinterpret_cast<platform::WPARAM>(&Port(1)),
                        0);
  EXPECT_EQ(Windows().ActivePort(), 1);
  ClickCell(kMatrixIndex);
  EXPECT_EQ(Port(1).ShownPort(), kMatrixData);
  EXPECT_EQ(Port(2).ShownPort(), kOtherPort);
  // A plain register hands nothing over.
  ClickCell(0x0010);
  EXPECT_EQ(Port(1).ShownPort(), kMatrixData);
}

TEST_F(AccessWindowsTest, ClosingAPortWindowUnticksItsBoxAndHandsTheClicksToTheOther) {
  Find<QCheckBox>("1015")->click();
  Find<QCheckBox>("1016")->click();
  Port(2).close();
  EXPECT_FALSE(Port(2).isVisible());
  EXPECT_FALSE(Find<QCheckBox>("1016")->isChecked());
  EXPECT_TRUE(Find<QCheckBox>("1015")->isChecked());
  ClickCell(kOtherPort);
  EXPECT_EQ(Port(1).ShownPort(), kOtherPort);
  EXPECT_EQ(Port(2).ShownPort(), std::nullopt);
}

// A data register without a port section says so; the window keeps its port and still reads.
TEST_F(AccessWindowsTest, ADataRegisterWithoutItsPortSectionIsExplainedAndTheWindowStaysUsable) {
  Find<QCheckBox>("1015")->click();
  ClickCell(kMatrixData);
  // The description as a damaged file would give it: the port's section is missing.
  const_cast<ScalerInfo&>(dialog->Session().Description()).ports.erase(kOtherPort);
  ClickCell(kOtherPort);
  ASSERT_EQ(prompt.MessageTexts().size(), 1u);
  EXPECT_EQ(prompt.MessageTexts()[0], UndescribedPortMessage(kOtherPort));
  EXPECT_EQ(Port(1).ShownPort(), kMatrixData);
  host.Forget();
  In<QPushButton>(Port(1), "1008")->click();
  EXPECT_THAT(host.Results(), ElementsAre(0));
  EXPECT_EQ(PortCell(1, 5), Hex(MatrixValue(5)));
}

TEST_F(AccessWindowsTest, AnotherControllerEmptiesThePortWindows) {
  Find<QCheckBox>("1015")->click();
  ClickCell(kMatrixData);
  Connect(52);
  Identify(52);
  EXPECT_EQ(Port(1).ShownPort(), std::nullopt);
  EXPECT_EQ(In<QLabel>(Port(1), "1019")->text(), "");
}

// A click on the OSD register opens the OSD window; Read reads every entry through the progress
// window, a cell edit writes one byte and a click reads it.
TEST_F(AccessWindowsTest, TheOsdWindowOpensFromItsRegisterReadsAllAndWritesAByte) {
  BlockWindow& osd = Windows().Osd();
  EXPECT_FALSE(osd.isVisible());
  ClickCell(kOsdRegister);
  ASSERT_TRUE(osd.isVisible());
  EXPECT_EQ(osd.windowTitle(), "OSD Window");
  EXPECT_EQ(In<QLabel>(osd, "1068")->text(), "0092");
  const int row = osd.RowOf(0x0100);
  ASSERT_GT(row, 0);
  const uint8_t written = BlockByte(Block::kOsd, 0x0100, 0) ^ 0x06;
  EditWindowCell(osd, osd.Grid(), row, 1, Hex(written).toLower());
  EXPECT_EQ(BlockByte(Block::kOsd, 0x0100, 0), written);
  EXPECT_EQ(osd.Grid().GetCellText(row, 1), Hex(written));

  host.Forget();
  In<QPushButton>(osd, "1008")->click();
  EXPECT_THAT(host.Results(), Each(0));
  EXPECT_TRUE(PassShown(osd, "1071", "1072"));
  for (int r = 1; r < osd.Grid().GetRowCount(); ++r) {
    const uint16_t entry = static_cast<uint16_t>(osd.Grid().GetCellText(r, 0).toUInt(nullptr, 16));
    for (int byte = 0; byte < 3; ++byte)
      EXPECT_EQ(osd.Grid().GetCellText(r, byte + 1), Hex(BlockByte(Block::kOsd, entry, byte)))
          << r << "," << byte;
  }
  EXPECT_EQ(osd.Grid().GetCellText(row, 1), Hex(written));
  // An emptied cell writes 0: at least the bits the byte keeps are cleared.
  EditWindowCell(osd, osd.Grid(), row, 1, "");
  EXPECT_EQ(BlockByte(Block::kOsd, 0x0100, 0) & 0x06, 0);
  EXPECT_EQ(osd.Grid().GetCellText(row, 1), Hex(BlockByte(Block::kOsd, 0x0100, 0)));
}

TEST_F(AccessWindowsTest, TheUsbWindowFollowsItsBoxReadsAByteAndWritesByBitBox) {
  Find<QCheckBox>("1017")->click();
  BlockWindow& usb = Windows().Usb();
  ASSERT_TRUE(usb.isVisible());
  EXPECT_EQ(usb.windowTitle(), "USB Window");
  EXPECT_EQ(usb.Grid().GetCellText(0, 4), "Byte3");
  const int row = usb.RowOf(0x0081);
  ASSERT_GT(row, 0);
  const uint8_t before = BlockByte(Block::kUsb, 0x0081, 0);
  NotifyWindow(usb, usb.Grid(), kLXGridCellClicked, row, 1);
  EXPECT_EQ(usb.Grid().GetCellText(row, 1), Hex(before));
  const bool bit1 = (before & 0x02) != 0;
  In<QCheckBox>(usb, "1038")->click();  // bit 1 flipped
  EXPECT_EQ(BlockByte(Block::kUsb, 0x0081, 0), before ^ 0x02);
  EXPECT_EQ(In<QCheckBox>(usb, "1038")->isChecked(), !bit1);
  usb.close();
  EXPECT_FALSE(Find<QCheckBox>("1017")->isChecked());
}

// A device error during Read ends it with the error's code for the host and the fail icon; the
// grid keeps what it showed and the window reads again once the device answers.
TEST_F(AccessWindowsTest, ADeviceErrorDuringReadAllIsReportedAndTheWindowStaysUsable) {
  Find<QCheckBox>("1017")->click();
  BlockWindow& usb = Windows().Usb();
  In<QPushButton>(usb, "1008")->click();
  const QString shown = usb.Grid().GetCellText(1, 1);
  ASSERT_FALSE(shown.isEmpty());
  FailingDevice failing(5);  // the read handshake and the first entry
  device = &failing;
  host.Forget();
  In<QPushButton>(usb, "1008")->click();
  EXPECT_THAT(host.Results(), ElementsAre(0, kNoAck));  // ScalerStop, then the read
  EXPECT_FALSE(In<QLabel>(usb, "1072")->isHidden());
  EXPECT_EQ(usb.Grid().GetCellText(1, 1), shown);
  device = &SimComm();
  host.Forget();
  In<QPushButton>(usb, "1008")->click();
  EXPECT_THAT(host.Results(), ElementsAre(0, 0));
  EXPECT_TRUE(PassShown(usb, "1071", "1072"));
}

}  // namespace
}  // namespace vorlik::regdesk::testing
