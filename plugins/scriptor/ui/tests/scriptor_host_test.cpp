// The GT page inside the real host: the window loads PlugIn_Scriptor.so from PlugIn/, shows the
// page, and runs scripts against the simulated monitor of Comm.so.
#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "host/core/vorlik_comm.h"
#include "host/ui/main_frame.h"
#include "host/ui/vorlik_view.h"
#include "platform/core/tests/temp_folder.h"
#include "platform/core/user_prompt.h"
#include "platform/qt/tests/test_application.h"

namespace vorlik::scriptor {
namespace {

namespace fs = std::filesystem;

class ScriptorHostTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("VORLIK_SIM_STATE", "none", 1);
    platform::testing::EnsureTestApplication();
    // The page binds AESEncrypt/ from the running program's folder, as in the real program.
    std::error_code error;
    fs::create_directory_symlink(std::string(VORLIK_BIN_DIR) + "AESEncrypt",
                                 std::string(VORLIK_TEST_DIR) + "AESEncrypt", error);
  }

  void SetUp() override {
    fs::create_symlink(std::string(VORLIK_BIN_DIR) + "Comm.so", folder.Path("Comm.so"));
    fs::create_directory(folder.Path("PlugIn"));
    fs::create_symlink(std::string(VORLIK_BIN_DIR) + "PlugIn/PlugIn_Scriptor.so",
                       folder.Path("PlugIn/PlugIn_Scriptor.so"));
    frame = std::make_unique<host::CMainFrame>(comm, folder.Path(""), prompt);
    frame->View().OnInitialUpdate();
    page = frame->View().findChild<QWidget*>("6001");
    ASSERT_NE(page, nullptr);
  }

  template <typename Widget>
  Widget* Find(const char* id) {
    auto* widget = page->findChild<Widget*>(id);
    EXPECT_NE(widget, nullptr) << id;
    return widget;
  }
  // Posted results reach the status bar through the event loop.
  QString StatusAfterEvents() {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return frame->findChild<QLabel*>("50043")->text();
  }
  QStringList Results() {
    QStringList rows;
    auto* list = Find<QListWidget>("6006");
    for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
    return rows;
  }

  // The plug-in asks with real message boxes: the next one that opens is answered with `button`
  // and its text kept in `shown`.
  void AnswerNextBox(QMessageBox::StandardButton button, QStringList& shown) {
    auto* timer = new QTimer(frame.get());
    QObject::connect(timer, &QTimer::timeout, timer, [timer, button, &shown] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      timer->stop();  // one box each: deleteLater waits for an event loop of this level
      shown << box->text();
      box->button(button)->click();
      timer->deleteLater();
    });
    timer->start(5);
  }

  platform::testing::TempFolder folder;
  platform::ScriptedPrompt prompt;
  host::CVorlikComm comm;
  std::unique_ptr<host::CMainFrame> frame;
  QWidget* page = nullptr;
};

TEST_F(ScriptorHostTest, TheHostShowsTheGtPageAndRunAllReadsTheMonitor) {
  EXPECT_FALSE(page->isHidden());
  EXPECT_FALSE(Find<QCheckBox>("6037")->isVisible());  // hidden by message 1128 with 4
  Find<QPlainTextEdit>("6032")->setPlainText(
      "4, _AUTOINC, 0x9F, 0x00,\n4, _AUTOINC, 0x10, 0x5A,\n//READ(0x10) 8'b0101XXXX\n"
      "//READ(0x10)\n");
  Find<QPushButton>("6018")->click();
  EXPECT_EQ(StatusAfterEvents(), "OK");
  // The text ends in a line break: its empty last line is a step too, skipped.
  EXPECT_EQ(Results(), QStringList({"", "", "OK", "0x5A,", ""}));
}

TEST_F(ScriptorHostTest, CommandModeTurnsTheTextIntoRowsAndRunsThem) {
  Find<QPlainTextEdit>("6032")->setPlainText("4, _AUTOINC, 0x10, 0x33,\n//READ(0x10)\n");
  Find<QCheckBox>("6029")->click();
  auto* rows = Find<QListWidget>("6004");
  ASSERT_EQ(rows->count(), 2);
  EXPECT_EQ(rows->item(0)->text(), "WriteReg, 0x10, 0x33");
  EXPECT_EQ(rows->item(1)->text(), "ReadReg, 0x10");
  Find<QPushButton>("6018")->click();
  EXPECT_EQ(StatusAfterEvents(), "OK");
  EXPECT_EQ(Results(), QStringList({"", "0x33,"}));

  // Up on the first row makes it the last, in both lists.
  rows->setCurrentRow(0);
  Find<QPushButton>("6020")->click();
  EXPECT_EQ(rows->item(1)->text(), "WriteReg, 0x10, 0x33");
  EXPECT_EQ(Results(), QStringList({"0x33,", ""}));
  EXPECT_EQ(Find<QLabel>("6028")->text(), "Instruction: *");
  EXPECT_FALSE(Find<QCheckBox>("6029")->isEnabled());
}

TEST_F(ScriptorHostTest, ABadStepShowsItsCodeInTheStatusBar) {
  Find<QPlainTextEdit>("6032")->setPlainText("6, _AUTOINC, 0x10,\n1, 2, 3,\n");
  Find<QPushButton>("6018")->click();
  EXPECT_EQ(StatusAfterEvents(), "Values to write is not enough! ErrorCode:0x1602");
}

TEST_F(ScriptorHostTest, CancelOnTheCloseQuestionKeepsTheProgramOpen) {
  QTest::keyClicks(Find<QPlainTextEdit>("6032"), "//READ(0x10)");
  QStringList shown;
  AnswerNextBox(QMessageBox::Cancel, shown);
  EXPECT_FALSE(frame->close());
  EXPECT_EQ(shown, QStringList({"Do you want to save before close?"}));
  EXPECT_FALSE(page->isHidden());

  AnswerNextBox(QMessageBox::No, shown);
  EXPECT_TRUE(frame->close());
  EXPECT_EQ(shown.size(), 2);
}

}  // namespace
}  // namespace vorlik::scriptor
