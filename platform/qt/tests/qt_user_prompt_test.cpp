/*
 * Drives QtUserPrompt against real Qt dialogs in the test application. Each test arms
 * WhenModalShown before the call that opens a dialog, because exec() blocks the test. The poll
 * then runs inside the dialog's event loop, records what the dialog shows, and clicks, closes,
 * accepts or rejects it. The message table covers each button set with every button and with a
 * plain close. Further tests cover a call from a worker thread and the open and save dialogs.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <atomic>
#include <thread>

#include "platform/core/tests/case_printer.h"
#include "platform/core/tests/temp_folder.h"
#include "platform/qt/qt_user_prompt.h"
#include "platform/qt/tests/test_application.h"

namespace vorlik::platform {
namespace {

using testing::PrintTo;

struct MessageCase {
  const char* name;
  PromptButtons buttons;
  PromptIcon icon;
  QMessageBox::StandardButtons shown;
  QMessageBox::StandardButton click;  // NoButton: the box is closed instead
  PromptAnswer expected;
  QMessageBox::Icon shownIcon;
};

constexpr auto kOkCancel = QMessageBox::Ok | QMessageBox::Cancel;
constexpr auto kYesNo = QMessageBox::Yes | QMessageBox::No;
constexpr auto kYesNoCancel = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;

// Closed boxes expect CautiousAnswer: Ok when Ok is the only button, No for YesNo, and Cancel
// wherever a Cancel button exists.
const MessageCase kMessageCases[] = {
    {"OkClicked", PromptButtons::Ok, PromptIcon::None, QMessageBox::Ok, QMessageBox::Ok,
     PromptAnswer::Ok, QMessageBox::NoIcon},
    {"OkClosed", PromptButtons::Ok, PromptIcon::Information, QMessageBox::Ok, QMessageBox::NoButton,
     PromptAnswer::Ok, QMessageBox::Information},
    {"OkCancelOk", PromptButtons::OkCancel, PromptIcon::Warning, kOkCancel, QMessageBox::Ok,
     PromptAnswer::Ok, QMessageBox::Warning},
    {"OkCancelCancel", PromptButtons::OkCancel, PromptIcon::Error, kOkCancel, QMessageBox::Cancel,
     PromptAnswer::Cancel, QMessageBox::Critical},
    {"OkCancelClosed", PromptButtons::OkCancel, PromptIcon::None, kOkCancel, QMessageBox::NoButton,
     PromptAnswer::Cancel, QMessageBox::NoIcon},
    {"YesNoYes", PromptButtons::YesNo, PromptIcon::Question, kYesNo, QMessageBox::Yes,
     PromptAnswer::Yes, QMessageBox::Question},
    {"YesNoNo", PromptButtons::YesNo, PromptIcon::Question, kYesNo, QMessageBox::No,
     PromptAnswer::No, QMessageBox::Question},
    {"YesNoClosed", PromptButtons::YesNo, PromptIcon::Question, kYesNo, QMessageBox::NoButton,
     PromptAnswer::No, QMessageBox::Question},
    {"YesNoCancelYes", PromptButtons::YesNoCancel, PromptIcon::Warning, kYesNoCancel,
     QMessageBox::Yes, PromptAnswer::Yes, QMessageBox::Warning},
    {"YesNoCancelNo", PromptButtons::YesNoCancel, PromptIcon::Warning, kYesNoCancel,
     QMessageBox::No, PromptAnswer::No, QMessageBox::Warning},
    {"YesNoCancelCancel", PromptButtons::YesNoCancel, PromptIcon::Warning, kYesNoCancel,
     QMessageBox::Cancel, PromptAnswer::Cancel, QMessageBox::Warning},
    {"YesNoCancelClosed", PromptButtons::YesNoCancel, PromptIcon::Warning, kYesNoCancel,
     QMessageBox::NoButton, PromptAnswer::Cancel, QMessageBox::Warning},
};

struct ShownBox {
  QString caption;
  QString text;
  QMessageBox::StandardButtons buttons;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Answers the next message box as the case says and records what it showed.
void AnswerNextBox(const MessageCase& c, ShownBox& shown) {
  // The callback runs later, inside exec(), so `c` and `shown` must outlive the Message call the
  // test makes next.
  testing::WhenModalShown([&c, &shown](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    shown = {box->windowTitle(), box->text(), box->standardButtons(), box->icon()};
    // close() sends a close event, as the window's close button does, instead of clicking a
    // standard button.
    if (c.click == QMessageBox::NoButton) {
      box->close();
    } else {
      box->button(c.click)->click();
    }
  });
}

class QtPromptMessage : public ::testing::TestWithParam<MessageCase> {
 protected:
  void SetUp() override { testing::EnsureTestApplication(); }
};

TEST_P(QtPromptMessage, ShowsTheButtonsAndMapsTheAnswer) {
  const MessageCase& c = GetParam();
  QtUserPrompt prompt(nullptr);
  ShownBox shown;
  AnswerNextBox(c, shown);
  // Message blocks in exec() until the poll armed above answers the box.
  EXPECT_EQ(prompt.Message("Write the register?", c.buttons, c.icon), c.expected);
  // The caption is the application name that EnsureTestApplication sets.
  EXPECT_EQ(shown.caption, "VorlikTest");
  EXPECT_EQ(shown.text, "Write the register?");
  EXPECT_EQ(shown.buttons, c.shown);
  EXPECT_EQ(shown.icon, c.shownIcon);
}

INSTANTIATE_TEST_SUITE_P(Cases, QtPromptMessage, ::testing::ValuesIn(kMessageCases));

class QtPrompt : public ::testing::Test {
 protected:
  void SetUp() override { testing::EnsureTestApplication(); }
};

TEST_F(QtPrompt, WorkerThreadsAskThroughTheUiThread) {
  QtUserPrompt prompt(nullptr);
  // kMessageCases[5] is YesNoYes: a YesNo box with a Question icon, answered by clicking Yes.
  const MessageCase& yes = kMessageCases[5];
  ShownBox shown;
  AnswerNextBox(yes, shown);
  std::atomic<bool> finished{false};
  PromptAnswer answer = PromptAnswer::Cancel;
  // The worker blocks inside Message until this thread, the UI thread, runs the box. The test must
  // therefore process events before joining; joining first would wait on a box that is never
  // shown.
  std::jthread worker([&] {
    answer = prompt.Message("From a worker", yes.buttons, yes.icon);
    finished = true;
  });
  EXPECT_TRUE(testing::ProcessEventsUntil([&] { return finished.load(); }));
  worker.join();
  EXPECT_EQ(answer, PromptAnswer::Yes);
  EXPECT_EQ(shown.text, "From a worker");
}

TEST_F(QtPrompt, OpenDialogPreselectsTheFilterAndReportsTheChoice) {
  testing::TempFolder folder;
  folder.Write("dump.bin", "x");
  QtUserPrompt prompt(nullptr);
  QString preselected;
  QStringList offered;
  testing::WhenModalShown([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    preselected = dialog->selectedNameFilter();
    offered = dialog->nameFilters();
    // Switching to the first filter before accepting checks that the reported index is the one
    // selected at confirmation, 0, rather than the preselected 1.
    dialog->selectNameFilter("Txt file (*.txt)");
    // The name is typed into the box instead of using selectFile, which the box ignores once it
    // has the focus.
    ASSERT_TRUE(testing::TypeFileName(*dialog, folder.Path("dump.bin")));
    static_cast<QDialog*>(dialog)->accept();  // QFileDialog hides the override it checks with
  });
  std::optional<FileChoice> choice =
      prompt.AskOpenFile({"Txt file|*.txt|Bin file|*.bin||", folder.Path(""), 1});
  EXPECT_EQ(offered, QStringList({"Txt file (*.txt)", "Bin file (*.bin)"}));
  EXPECT_EQ(preselected, "Bin file (*.bin)");
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->path, folder.Path("dump.bin"));
  EXPECT_EQ(choice->filterIndex, 0);
}

TEST_F(QtPrompt, CancelledSaveDialogGivesNoChoice) {
  QtUserPrompt prompt(nullptr);
  bool saveMode = false;
  testing::WhenModalShown([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    saveMode = dialog->acceptMode() == QFileDialog::AcceptSave;
    // A rejected dialog makes exec() return something other than Accepted, so AskFile gives no
    // choice.
    dialog->reject();
  });
  EXPECT_FALSE(prompt.AskSaveFile({"Txt file|*.txt||", "", 0}));
  EXPECT_TRUE(saveMode);
}

}  // namespace
}  // namespace vorlik::platform
