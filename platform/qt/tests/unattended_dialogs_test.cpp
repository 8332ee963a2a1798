#include "platform/qt/unattended_dialogs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QTimer>
#include <sstream>

#include "platform/qt/qt_user_prompt.h"
#include "platform/qt/tests/test_application.h"

namespace vorlik::platform {
namespace {

// Every modal dialog, whoever opens it, is cancelled at once and leaves its question behind.
TEST(UnattendedDialogs, CancelsEveryModalDialogAndWritesWhatItAsked) {
  testing::EnsureTestApplication();
  std::ostringstream out;
  UnattendedDialogs unattended(out);
  QtUserPrompt qtPrompt(nullptr);
  UserPrompt& prompt = qtPrompt;

  EXPECT_EQ(prompt.Message("Save the script?", PromptButtons::YesNoCancel, PromptIcon::Question),
            PromptAnswer::Cancel);
  EXPECT_EQ(prompt.Message("Delete it?", PromptButtons::YesNo), PromptAnswer::No);
  EXPECT_EQ(prompt.Message("Done", PromptButtons::Ok), PromptAnswer::Ok);
  EXPECT_EQ(prompt.AskOpenFile({"Txt file|*.txt|Bin file|*.bin||", "", 0}), std::nullopt);
  QDialog own;
  own.setWindowTitle("Input a file name:");
  EXPECT_EQ(own.exec(), QDialog::Rejected);

  EXPECT_EQ(out.str(),
            "Save the script?\nDelete it?\nDone\nOpen [Txt file (*.txt);;Bin file (*.bin)] "
            "(cancelled)\nInput a file name: (cancelled)\n");
}

TEST(UnattendedDialogs, LeavesModelessWindowsAndEndsWithItsOwner) {
  testing::EnsureTestApplication();
  std::ostringstream out;
  {
    UnattendedDialogs unattended(out);
    QDialog modeless;
    modeless.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(modeless.isVisible());
  }
  // Gone: a modal dialog waits for its answer again.
  QDialog own;
  QTimer::singleShot(0, &own, &QDialog::accept);
  EXPECT_EQ(own.exec(), QDialog::Accepted);
  EXPECT_EQ(out.str(), "");
}

// A progress window waits for its work, not for a user: it is neither cancelled nor reported.
TEST(UnattendedDialogs, LeavesAModalDialogThatEndsByItself) {
  testing::EnsureTestApplication();
  std::ostringstream out;
  UnattendedDialogs unattended(out);
  QDialog progress;
  progress.setWindowTitle("Read Progress");
  progress.setProperty(kEndsByItselfProperty, true);
  QTimer::singleShot(50, &progress, &QDialog::accept);
  EXPECT_EQ(progress.exec(), QDialog::Accepted);
  EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace vorlik::platform
