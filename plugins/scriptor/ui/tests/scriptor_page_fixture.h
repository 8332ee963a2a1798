// The GT page on its own on the offscreen platform: a ScriptedPrompt answers its questions, the
// simulated monitor of Comm.so is its device, the encryption library is bound from the test
// folder as from the program folder, and a stand-in host window records what the page sends it.
#pragma once

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <memory>
#include <string>
#include <vector>

#include "common/comm/lx_comm.h"
#include "platform/core/tests/temp_folder.h"
#include "platform/core/user_prompt.h"
#include "plugins/scriptor/ui/scriptor_page.h"

namespace vorlik::scriptor::testing {

// Keeps every numbered message it receives.
class RecordingHost : public QWidget {
 public:
  std::vector<std::pair<platform::UINT, platform::WPARAM>> messages;
  // The codes of message 1127, once the posted messages have arrived.
  std::vector<int32_t> ShownCodes();

 protected:
  bool event(QEvent* event) override;
};

// The bytes as the encryption library writes them (the page holds the library bound; another
// binding object may use it meanwhile).
std::string Encrypt(const std::string& plain);

class ScriptorPageTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

  // Creates the page (again) over the settings file of the test folder.
  void CreatePage();

  template <typename Widget>
  Widget* Find(const char* id) {
    auto* widget = page->findChild<Widget*>(id);
    EXPECT_NE(widget, nullptr) << id;
    return widget;
  }
  QDialog* Editor() { return Find<QDialog>("6000"); }
  QStringList Rows(const char* listId);
  int Selected(const char* listId) { return Find<QListWidget>(listId)->currentRow(); }
  void Click(const char* id) { Find<QPushButton>(id)->click(); }
  void SetText(const QString& text) { Find<QPlainTextEdit>("6032")->setPlainText(text); }
  // Types into a field and leaves it with Return.
  void EnterField(const char* id, const QString& text);
  // A parameter field of the command editor, whichever kind of edit it is.
  QString EditorField(const char* id);
  void SetEditorField(const char* id, const QString& text);
  // The command editor: chooses the command, fills its fields and clicks the button.
  void UseEditor(const QString& command, const QStringList& fields, const char* buttonId);
  // Rows made with the editor's Add, so the script is a modified command list.
  void AddRows(const std::vector<std::pair<QString, QStringList>>& rows);
  // Lets a loop run started by Run All end and its results reach the page.
  void WaitForLoopEnd();
  // The next file dialog's answer.
  void ChooseFile(const std::string& name, int filterIndex = 0);
  std::vector<std::string> TakeMessages();

  static CLxComm& Comm();

  platform::testing::TempFolder folder;
  platform::ScriptedPrompt prompt;
  std::unique_ptr<RecordingHost> host;
  ScriptorPage* page = nullptr;
  size_t messagesSeen_ = 0;
};

}  // namespace vorlik::scriptor::testing
