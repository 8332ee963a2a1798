// The 8/16-bit register page and the main dialog against the simulated monitor: reads, edits,
// bit boxes, the slider, the page box, the option dialog and the controller's tabs.
#include <gmock/gmock.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <filesystem>
#include <functional>

#include "common/comm/ic_types.h"
#include "libs/grid/lx_grid.h"
#include "platform/qt/tests/test_application.h"
#include "platform/qt/window_message.h"
#include "plugins/regdesk/ui/auto_combo_box.h"
#include "plugins/regdesk/ui/regdesk_messages.h"
#include "plugins/regdesk/ui/tests/regdesk_page_fixture.h"

namespace vorlik::regdesk::testing {
namespace {

using ::testing::Each;
using ::testing::IsEmpty;

constexpr uint16_t kScratch = 0x0010;  // a plain read-write register of controller 65
// The colour matrix port of controller 65: index register 0x0250 (index in bits 7..2, bits 1..0
// kept), data register 0x0251.
constexpr uint16_t kMatrixIndex = 0x0250;
constexpr uint16_t kMatrixData = 0x0251;

QString Hex(uint8_t value) { return QString("%1").arg(value, 2, 16, QChar('0')).toUpper(); }

TEST_F(RegDeskPageTest, ReadFillsTheFirstPageFromTheDevice) {
  DeviceWrite(kScratch, 0x5A);
  EXPECT_EQ(CellText(kScratch), "");  // nothing read yet
  Find<QPushButton>("1008")->click();
  EXPECT_EQ(host.Results(), (std::vector<int32_t>{0, 0}));  // ScalerStop, then the read
  for (uint16_t address : {uint16_t{0x0000}, kScratch, uint16_t{0x00FF}})
    EXPECT_EQ(CellText(address), Hex(DeviceValue(address))) << address;
  // The first register is selected: its value is in the boxes, the slider and the label.
  EXPECT_EQ(Find<QSlider>("1093")->value(), DeviceValue(0x0000));
  EXPECT_EQ(Find<QLabel>("1088")->text(), QString::number(DeviceValue(0x0000)));
}

// A value a read changed is red; the same value read again has the grid's own colours; reserved
// addresses are grey and index registers take the highlight colour.
TEST_F(RegDeskPageTest, ReadColoursChangedReservedAndIndexRegisters) {
  auto background = [this](uint16_t address) {
    auto [row, col] = CellOf(address);
    auto* view = qobject_cast<QTableView*>(Grid().Grid());
    return view->model()->index(row - 1, col).data(Qt::BackgroundRole);
  };
  const QVariant red(QBrush(QColor(255, 0, 0)));
  DeviceWrite(kScratch, 0x12);
  Find<QPushButton>("1008")->click();
  EXPECT_EQ(background(kScratch), red);
  Find<QPushButton>("1008")->click();
  EXPECT_EQ(background(kScratch), QVariant());
  DeviceWrite(kScratch, 0x13);
  Find<QPushButton>("1008")->click();
  EXPECT_EQ(background(kScratch), red);
  EXPECT_EQ(background(0x00FF), QVariant(QBrush(QColor(0x80, 0x80, 0x80))));
  EXPECT_EQ(background(kMatrixIndex),
            QVariant(QBrush(Page().palette().color(QPalette::Highlight))));
}

TEST_F(RegDeskPageTest, ACellClickReadsItsRegister) {
  DeviceWrite(kScratch, 0xA5);
  ClickCell(kScratch);
  EXPECT_EQ(CellText(kScratch), "A5");
  EXPECT_EQ(host.Results(), (std::vector<int32_t>{0, 0}));
  EXPECT_TRUE(Find<QCheckBox>("1037")->isChecked());   // bit 0
  EXPECT_FALSE(Find<QCheckBox>("1038")->isChecked());  // bit 1
  EXPECT_TRUE(Find<QCheckBox>("1044")->isChecked());   // bit 7
  EXPECT_EQ(Find<QLabel>("1088")->text(), "165");
}

TEST_F(RegDeskPageTest, AnEditWritesTheRegisterAndShowsWhatItHolds) {
  EditCell(kScratch, " 3c ");
  EXPECT_EQ(DeviceValue(kScratch), 0x3C);
  EXPECT_EQ(CellText(kScratch), "3C");
  EXPECT_EQ(host.Results(), std::vector<int32_t>{0});
  EXPECT_THAT(prompt.MessageTexts(), IsEmpty());
}

// The data register of an indexed port is written through its key: the index the index
// register selects, without the bits its mask keeps.
TEST_F(RegDeskPageTest, AnEditOfAPortDataRegisterWritesTheSelectedIndex) {
  DeviceWrite(kMatrixIndex, 4 << 2);
  const uint8_t index4 = DeviceValue(kMatrixData);
  ASSERT_NE(index4, 0x5A);
  EditCell(kMatrixIndex, "15");  // index 5, mode bits 01
  EditCell(kMatrixData, "5A");
  EXPECT_EQ(CellText(kMatrixData), "5A");
  EXPECT_THAT(host.Results(), Each(0));
  // Index 5 holds the value; index 4 kept its own.
  for (auto [index, expected] : {std::pair(5, uint8_t{0x5A}), std::pair(4, index4)}) {
    DeviceWrite(kMatrixIndex, static_cast<uint8_t>(index << 2));
    EXPECT_EQ(DeviceValue(kMatrixData), expected) << index;
  }
}

TEST_F(RegDeskPageTest, AnEditThatIsNoByteIsRefusedAndTheCellShowsTheRegisterAgain) {
  DeviceWrite(kScratch, 0x21);
  ClickCell(kScratch);
  host.Forget();
  for (const char* text : {"zz", "1FF", "12 34"}) {
    prompt = {};
    EditCell(kScratch, text);
    EXPECT_EQ(prompt.MessageTexts(), std::vector<std::string>{"Error value"}) << text;
    EXPECT_EQ(CellText(kScratch), "21") << text;
    EXPECT_EQ(DeviceValue(kScratch), 0x21) << text;
  }
  // No device access, so no result for the host.
  EXPECT_THAT(host.Results(), IsEmpty());
}

TEST_F(RegDeskPageTest, AClearedCellWritesNothing) {
  DeviceWrite(kScratch, 0x21);
  EditCell(kScratch, "");
  EXPECT_EQ(DeviceValue(kScratch), 0x21);
  EXPECT_EQ(CellText(kScratch), "");
  EXPECT_THAT(host.Results(), IsEmpty());
  EXPECT_THAT(prompt.MessageTexts(), IsEmpty());
}

TEST_F(RegDeskPageTest, ABitBoxWritesTheSelectedCellWithThatBitChanged) {
  DeviceWrite(kScratch, 0x01);
  ClickCell(kScratch);
  host.Forget();
  Find<QCheckBox>("1040")->click();  // bit 3 on
  EXPECT_EQ(DeviceValue(kScratch), 0x09);
  EXPECT_EQ(CellText(kScratch), "09");
  EXPECT_EQ(Find<QLabel>("1088")->text(), "9");
  EXPECT_EQ(Find<QSlider>("1093")->value(), 9);
  EXPECT_EQ(host.Results(), (std::vector<int32_t>{0, 0}));
  Find<QCheckBox>("1037")->click();  // bit 0 off
  EXPECT_EQ(DeviceValue(kScratch), 0x08);
}

// A click, an edit (taken or refused) and a bit box each write their register's value into its
// cell once, not once more for the session's notice of the value they stored.
TEST_F(RegDeskPageTest, EachCellActionPaintsItsCellOnce) {
  DeviceWrite(kScratch, 0x01);
  const std::function<void()> actions[] = {
      [&] { ClickCell(kScratch); },
      [&] { EditCell(kScratch, "3c"); },
      [&] { EditCell(kScratch, "zz"); },
      [&] { Find<QCheckBox>("1040")->click(); },  // bit 3 off
  };
  for (size_t i = 0; i < std::size(actions); ++i) {
    const uint64_t before = Page().CellPaints();
    actions[i]();
    EXPECT_EQ(Page().CellPaints() - before, 1u) << "action " << i;
  }
  EXPECT_EQ(CellText(kScratch), "34");
  EXPECT_EQ(DeviceValue(kScratch), 0x34);
}

TEST_F(RegDeskPageTest, TheSliderStepsWriteTheCellAfterTheCommitDelay) {
  DeviceWrite(kScratch, 0x10);
  ClickCell(kScratch);
  Find<QPushButton>("1096")->click();  // ">"
  EXPECT_EQ(CellText(kScratch), "11");
  EXPECT_TRUE(platform::testing::ProcessEventsUntil([&] { return DeviceValue(kScratch) == 0x11; }));
  Find<QPushButton>("1098")->click();  // "<"
  Find<QPushButton>("1098")->click();
  EXPECT_TRUE(platform::testing::ProcessEventsUntil([&] { return DeviceValue(kScratch) == 0x0F; }));
  EXPECT_EQ(CellText(kScratch), "0F");
}

TEST_F(RegDeskPageTest, EveryToolWindowCanBeOpenedFromThePage) {
  for (const char* id : {"1015", "1016", "1017", "1144"})
    EXPECT_TRUE(Find<QCheckBox>(id)->isEnabled()) << id;
  for (const char* id : {"1008", "1010", "1013", "1014", "1026", "1027", "1051", "1052"})
    EXPECT_TRUE(Find<QPushButton>(id)->isEnabled()) << id;
}

TEST_F(RegDeskPageTest, StopAndRunReportTheirResults) {
  Find<QPushButton>("1013")->click();
  Find<QPushButton>("1014")->click();
  EXPECT_EQ(host.Results(), (std::vector<int32_t>{0, 0}));
}

// Debug Mode runs the controller's enabling command tables from its database folder.
TEST_F(RegDeskPageTest, DebugModeRunsTheEnablingTablesOfTheDatabaseFolder) {
  const std::string tables = folder.Path(std::string(comm::ModelNameOf(65)) + "/WD_DB/");
  std::filesystem::create_directories(tables);
  folder.Write(std::string(comm::ModelNameOf(65)) + "/WD_DB/a_enable.bin",
               std::string("\x10\x00\x10\x6B", 4));  // WriteRegEx(0x0010, 0x6B)
  Find<QPushButton>("1052")->click();
  EXPECT_EQ(DeviceValue(kScratch), 0x6B);
  EXPECT_EQ(host.Results(), (std::vector<int32_t>{0, 0}));
}

TEST_F(RegDeskPageTest, TypingInThePageBoxHighlightsWithoutChoosing) {
  auto* box = Find<AutoComboBox>("1012");
  ASSERT_GT(box->count(), 2);
  EXPECT_EQ(box->itemText(0).left(8), "Page00: ");
  const int rows = Grid().GetRowCount();
  box->lineEdit()->clear();
  QTest::keyClicks(box->lineEdit(), "Page02");
  EXPECT_EQ(box->lineEdit()->text(), "Page02");
  EXPECT_EQ(box->itemText(box->HighlightedIndex()).left(6), "Page02");
  QTest::keyClicks(box->lineEdit(), "x");  // "Page02x" is in no entry
  EXPECT_EQ(box->HighlightedIndex(), -1);
  EXPECT_EQ(box->lineEdit()->text(), "Page02x");
  // Nothing was read or chosen.
  EXPECT_THAT(host.Results(), IsEmpty());
  EXPECT_EQ(Grid().GetRowCount(), rows);
  box->hidePopup();
}

// Once the list is open it has the keyboard, as a user finds it: typing still edits the text,
// and Enter chooses the highlighted page.
TEST_F(RegDeskPageTest, TypingWithTheListOpenAndEnterChoosesAPage) {
  dialog->show();
  auto* box = Find<AutoComboBox>("1012");
  box->lineEdit()->clear();
  box->setFocus();
  QTest::keyClick(box->lineEdit(), 'P');
  ASSERT_TRUE(box->view()->isVisible());
  QWidget* keyboard = QApplication::focusWidget();
  ASSERT_EQ(keyboard, box->view());
  QTest::keyClicks(keyboard, "age03x");
  QTest::keyClick(keyboard, Qt::Key_Backspace);
  EXPECT_EQ(box->lineEdit()->text(), "Page03");
  const int entry = box->HighlightedIndex();
  ASSERT_GE(entry, 0);
  EXPECT_TRUE(box->itemText(entry).startsWith("Page03:"));
  QTest::keyClick(keyboard, Qt::Key_Return);
  EXPECT_EQ(box->currentIndex(), entry);
  EXPECT_EQ(Grid().GetCurRow(), CellOf(0x0300).first);
  EXPECT_EQ(host.Results(), (std::vector<int32_t>{0, 0}));  // the page was read
}

TEST_F(RegDeskPageTest, ChoosingAPageSelectsItsFirstRowAndReadsIt) {
  auto* box = Find<AutoComboBox>("1012");
  const int entry = box->findText("Page02", Qt::MatchStartsWith);
  ASSERT_GE(entry, 0);
  DeviceWrite(0x0240, 0x77);  // the first register of the page
  box->setCurrentIndex(entry);
  emit box->activated(entry);
  EXPECT_EQ(Grid().GetCurRow(), CellOf(0x0200).first);
  EXPECT_EQ(Grid().GetCurCol(), 0);
  EXPECT_EQ(CellText(0x0240), "77");
  EXPECT_EQ(box->toolTip(), box->itemText(entry));
  EXPECT_EQ(host.Results(), (std::vector<int32_t>{0, 0}));
}

TEST_F(RegDeskPageTest, ActivatingARowShowsItsPageInThePageBox) {
  auto* box = Find<AutoComboBox>("1012");
  Notify(kLXGridRowActivated, CellOf(0x0230).first, 1);
  EXPECT_TRUE(box->currentText().startsWith("Page02:"));
  EXPECT_THAT(host.Results(), IsEmpty());  // without a read
}

TEST_F(RegDeskPageTest, HideReserveInTheOptionsRebuildsTheGrid) {
  const int hidden = Grid().GetRowCount();
  platform::testing::WhenModalShown([](QWidget* options) {
    options->findChild<QCheckBox*>("1045")->click();  // "Hide reserve" off
    options->findChild<QPushButton*>("2")->click();   // Cancel keeps it
  });
  Find<QPushButton>("1051")->click();
  EXPECT_FALSE(dialog->Session().HideReserve());
  EXPECT_GT(Grid().GetRowCount(), hidden);
  EXPECT_EQ(Grid().GetRowCount(), static_cast<int>(dialog->Session().Rows().size()) + 1);
  EXPECT_EQ(Find<AutoComboBox>("1012")->count(),
            static_cast<int>(dialog->Session().PageBoxEntries().size()));
}

TEST_F(RegDeskPageTest, TheSettingsAreSavedWhenTheProgramCloses) {
  dialog->Session().SetReadReserve(true);
  dialog->close();
  EXPECT_THAT(folder.Read("Setting.ini").value_or(""), ::testing::HasSubstr("bReadReserve=1"));
}

// Message 1144 names the root of the controllers' databases; a folder that does not exist is
// ignored.
TEST_F(RegDeskPageTest, TheRegisterInfoPathMessageMovesTheDatabaseFolder) {
  const std::string name(comm::ModelNameOf(65));
  EXPECT_EQ(dialog->Session().DatabaseFolder(), folder.Path(name + "/"));
  std::filesystem::create_directory(folder.Path("RegInfo"));
  for (const std::string& path : {folder.Path("RegInfo"), folder.Path("Missing")}) {
    const std::wstring wide(path.begin(), path.end());
    platform::SendMessage(dialog, kMsgRegisterInfoPath,
                          reinterpret_cast<platform::WPARAM>(wide.c_str()), 0);
  }
  EXPECT_EQ(dialog->Session().DatabaseFolder(), folder.Path("RegInfo/" + name + "/"));
}

// An unknown IC type comes with an empty model name: there is nothing to load and nothing to
// complain about, and the page keeps its controller.
TEST_F(RegDeskPageTest, AnUnknownControllerChangesNothing) {
  const int rows = Grid().GetRowCount();
  host.Forget();
  Identify(0);
  EXPECT_EQ(dialog->Session().ScalerName(), comm::ModelNameOf(65));
  EXPECT_EQ(Grid().GetRowCount(), rows);
  EXPECT_THAT(prompt.MessageTexts(), IsEmpty());
  EXPECT_EQ(host.TabsChangedCount(), 0);
}

// The second tab comes and goes with the controller's 32-bit map, and the host hears of it.
TEST_F(RegDeskPageTest, TheThirtyTwoBitTabFollowsTheController) {
  auto* tabs = Find<QTabWidget>("1102");
  ASSERT_EQ(tabs->count(), 2);
  EXPECT_EQ(tabs->tabText(0), "Register");
  EXPECT_EQ(tabs->tabText(1), "32Bit Register");
  host.Forget();

  Connect(52);
  Identify(52);
  EXPECT_EQ(tabs->count(), 1);
  EXPECT_EQ(dialog->Session().ScalerName(), comm::ModelNameOf(52));
  EXPECT_GE(host.TabsChangedCount(), 1);
  EXPECT_EQ(Grid().GetRowCount(), static_cast<int>(dialog->Session().Rows().size()) + 1);

  // The same controller again changes nothing and tells nobody.
  host.Forget();
  Identify(52);
  EXPECT_EQ(host.TabsChangedCount(), 0);

  Connect(65);
  Identify(65);
  EXPECT_EQ(tabs->count(), 2);
  EXPECT_EQ(tabs->currentIndex(), 0);
  EXPECT_GE(host.TabsChangedCount(), 1);
}

}  // namespace
}  // namespace vorlik::regdesk::testing
