// The Watch window against the simulated monitor of controller 65 and its generated register
// database: opened from the register page's "Watch" on the selected register and from the field
// edit window's "Watch" on a field, it shows a value the monitor takes meanwhile, pauses, clears
// and saves its samples as CSV.
#include <gmock/gmock.h>

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <functional>

#include "plugins/regdesk/ui/field_edit_window.h"
#include "plugins/regdesk/ui/tests/regdesk_page_fixture.h"
#include "plugins/regdesk/ui/watch_window.h"

namespace vorlik::regdesk::testing {
namespace {

using ::testing::IsEmpty;
using ::testing::StartsWith;

// SYS_GATE of every controller: CORE_GATE bit 0, DIV bits 3..1, bits 7..4 reserved.
constexpr uint16_t kGate = 0x01E5;

class WatchWindowTest : public RegDeskPageTest {
 protected:
  void SetUp() override {
    RegDeskPageTest::SetUp();
    LinkDatabases(65);
  }

  WatchWindow& Window() { return *dialog->findChild<WatchWindow*>("watchWindow"); }
  QTreeWidget& List() { return *Window().findChild<QTreeWidget*>("watchItems"); }
  QString Cell(int row, int column) { return List().topLevelItem(row)->text(column); }
  void Press(const char* id) { QTest::mouseClick(Window().findChild<QPushButton*>(id), Qt::LeftButton); }
  // Lets the worker sample and the window refresh until `done`.
  bool WaitFor(const std::function<bool()>& done) {
    return QTest::qWaitFor([&] {
      Window().Refresh();
      return done();
    }, 5000);
  }
};

TEST_F(WatchWindowTest, ThePageWatchesTheSelectedRegisterAndShowsWhatTheMonitorTakes) {
  DeviceWrite(kGate, 0x03);
  ClickCell(kGate);
  QTest::mouseClick(Find<QPushButton>("1401"), Qt::LeftButton);
  ASSERT_TRUE(Window().isVisible());
  EXPECT_EQ(Window().findChild<QLabel*>("watchNote")->text(), kWatchFirmwareNote);
  ASSERT_EQ(List().topLevelItemCount(), 1);
  EXPECT_EQ(Cell(0, 0), "0x01E5 SYS_GATE");
  ASSERT_TRUE(WaitFor([&] { return Cell(0, 1) == "0x3"; }));

  DeviceWrite(kGate, 0x0B);  // the firmware, as far as the watch can tell
  ASSERT_TRUE(WaitFor([&] { return Cell(0, 1) == "0xB"; }));
  EXPECT_EQ(Cell(0, 2), "0x3");
  EXPECT_EQ(Cell(0, 3), "0xB");
  EXPECT_EQ(Cell(0, 4), "1");
  EXPECT_EQ(Cell(0, 5), "0");
  // One step line, from 3 up to 11.
  const auto points = Window().Session().PlotPoints(0, 0, 1e9, 100);
  ASSERT_GE(points.size(), 3u);
  EXPECT_EQ(points.front().value, 3);
  EXPECT_EQ(points.back().value, 11);
  EXPECT_THAT(prompt.MessageTexts(), IsEmpty());
}

TEST_F(WatchWindowTest, TheFieldEditWindowWatchesTheSelectedField) {
  DeviceWrite(kGate, 0x0B);  // DIV 5
  ClickCell(kGate);
  Find<QCheckBox>("1144")->setChecked(true);
  FieldEditWindow& fields = Page().FieldEdit();
  int divRow = 0;
  for (int row = 1; row < fields.FieldGrid().GetRowCount(); ++row)
    if (fields.FieldGrid().GetCellText(row, 1) == "DIV") divRow = row;
  ASSERT_GT(divRow, 0);
  fields.FieldGrid().SelectCell(divRow, 1);
  QTest::mouseClick(fields.findChild<QPushButton*>("1402"), Qt::LeftButton);
  ASSERT_TRUE(Window().isVisible());
  ASSERT_EQ(List().topLevelItemCount(), 1);
  EXPECT_EQ(Cell(0, 0), "0x01E5 SYS_GATE.DIV[3:1]");
  ASSERT_TRUE(WaitFor([&] { return Cell(0, 1) == "0x5"; }));
  DeviceWrite(kGate, 0x0D);  // DIV 6
  ASSERT_TRUE(WaitFor([&] { return Cell(0, 1) == "0x6"; }));
}

TEST_F(WatchWindowTest, PausesClearsAndSavesItsSamplesAsCsv) {
  ClickCell(kGate);
  QTest::mouseClick(Find<QPushButton>("1401"), Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return Window().Session().Size() >= 3; }));

  Press("1404");
  EXPECT_EQ(Window().findChild<QPushButton*>("1404")->text(), "Resume");
  QTest::qWait(50);  // a sample being read as the pause came is still recorded
  const uint64_t paused = Window().Session().NextSequence();
  QTest::qWait(300);
  EXPECT_EQ(Window().Session().NextSequence(), paused);
  Press("1404");
  EXPECT_EQ(Window().findChild<QPushButton*>("1404")->text(), "Pause");

  const std::string csv = folder.Path("watch.csv");
  prompt.QueueFile(platform::FileChoice{csv, 0});
  Press("1406");
  const std::string text = folder.Read("watch.csv").value_or("");
  EXPECT_THAT(text, StartsWith("time,0x01E5 SYS_GATE\n"));
  EXPECT_GE(std::count(text.begin(), text.end(), '\n'), 4);

  Press("1405");
  EXPECT_LE(Window().Session().Size(), 1u);  // at most a sample read as the clear came
  EXPECT_EQ(Window().Session().Stats().at(0).changes, 0u);
  EXPECT_THAT(prompt.MessageTexts(), IsEmpty());
}

TEST_F(WatchWindowTest, CopiesThePlotAndSavesItAsPng) {
  ClickCell(kGate);
  QTest::mouseClick(Find<QPushButton>("1401"), Qt::LeftButton);
  Press("1407");
  const QImage copied = QGuiApplication::clipboard()->image();
  EXPECT_EQ(copied.size(), Window().Plot().grab().size());

  prompt.QueueFile(platform::FileChoice{folder.Path("plot.png"), 0});
  Press("1408");
  QImage saved;
  ASSERT_TRUE(saved.load(QString::fromStdString(folder.Path("plot.png")), "PNG"));
  EXPECT_EQ(saved.size(), copied.size());
  // A folder that does not exist: said, and nothing written.
  prompt.QueueFile(platform::FileChoice{folder.Path("missing/plot.png"), 0});
  Press("1408");
  ASSERT_EQ(prompt.MessageTexts().size(), 1u);
  EXPECT_THAT(prompt.MessageTexts()[0], StartsWith("Cannot save " + folder.Path("missing/plot.png")));
}

}  // namespace
}  // namespace vorlik::regdesk::testing
