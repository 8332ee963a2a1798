/*
 * Shared fixture for the GT page tests. The suite setup starts the test application, sets the
 * simulator environment and links the encryption library folder into the test folder. Each test
 * resets the single shared Comm connection's simulator, creates the program and settings folders,
 * and builds a recording host and the page. CreatePage can rebuild the page at any time over the
 * same settings file. The remaining helpers reach widgets by object name, queue file dialog
 * answers and hand out each message only once.
 */
#include "plugins/scriptor/ui/tests/scriptor_page_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaProperty>
#include <QTest>
#include <cstdlib>
#include <filesystem>

#include "common/crypto/lx_aes_encrypt_comm.h"
#include "platform/core/code_page.h"
#include "platform/qt/tests/test_application.h"
#include "platform/qt/window_message.h"

namespace vorlik::scriptor::testing {

// The library writes into a buffer the size of its input, so the result has as many bytes as the
// plain text.
std::string Encrypt(const std::string& plain) {
  std::string bytes(plain.size(), '\0');
  crypto::CLxAESEncryptComm().Encrypt(reinterpret_cast<const uint8_t*>(plain.data()),
                                      static_cast<uint32_t>(plain.size()),
                                      reinterpret_cast<uint8_t*>(bytes.data()));
  return bytes;
}

std::vector<int32_t> RecordingHost::ShownCodes() {
  // Processing events first lets messages the page posted reach event() before they are scanned.
  QCoreApplication::processEvents();
  std::vector<int32_t> codes;
  // Only kMsgShowResult messages count, and each wParam becomes one code.
  for (auto [message, wParam] : messages)
    if (message == platform::kMsgShowResult) codes.push_back(static_cast<int32_t>(wParam));
  return codes;
}

bool RecordingHost::event(QEvent* event) {
  // HandleWindowMessage hands window messages to the lambda. The lambda records the message and
  // wParam, drops lParam and answers 0. Any other event goes to QWidget.
  if (platform::HandleWindowMessage(
          event, [this](platform::UINT message, platform::WPARAM wParam, platform::LPARAM) {
            messages.emplace_back(message, wParam);
            return platform::LRESULT{0};
          }))
    return true;
  return QWidget::event(event);
}

void ScriptorPageTest::SetUpTestSuite() {
  // The last argument 1 overwrites any value the environment already has.
  setenv("VORLIK_SIM_STATE", "none", 1);
  platform::testing::EnsureTestApplication();
  std::error_code error;
  // The error_code overload does not throw, so a link that already exists from an earlier run is
  // left in place and the error ignored.
  std::filesystem::create_directory_symlink(std::string(VORLIK_BIN_DIR) + "AESEncrypt",
                                            std::string(VORLIK_TEST_DIR) + "AESEncrypt", error);
}

CLxComm& ScriptorPageTest::Comm() {
  // The function-local static gives one CLxComm for the whole process, shared by every test and
  // every page.
  static CLxComm comm;
  // Load is attempted only while module is null, so a failed load is tried again on the next call.
  if (!comm.module) comm.Load(platform::Utf8ToWide(VORLIK_BIN_DIR "Comm.so").c_str());
  return comm;
}

void ScriptorPageTest::SetUp() {
  ASSERT_NE(Comm().module, nullptr) << "Comm.so did not load";
  // Every test starts the simulated device from a reset state; 0 is the success result expected
  // here.
  ASSERT_EQ(Comm().SetCmdLine(L"sim:65 sim-reset"), 0);
  std::filesystem::create_directories(folder.Path("program"));
  std::filesystem::create_directories(folder.Path("settings"));
  host = std::make_unique<RecordingHost>();
  // CreatePage sizes the page to the host, so this also fixes the page's size.
  host->resize(1000, 700);
  CreatePage();
}

void ScriptorPageTest::TearDown() {
  host.reset();
}

void ScriptorPageTest::CreatePage() {
  // Deleting null does nothing on the first call; later calls replace the page, which reads the
  // settings file again.
  delete page;
  page = new ScriptorPage(
      host.get(), [] { return &Comm(); }, prompt,
      {folder.Path("program/"), folder.Path("settings/")}, folder.Path("settings/Setting.ini"));
  page->resize(host->size());
  host->show();
  page->show();
  // Processing events lets show and layout events be handled before tests check visibility or
  // geometry.
  QCoreApplication::processEvents();
}

QStringList ScriptorPageTest::Rows(const char* listId) {
  QStringList rows;
  auto* list = Find<QListWidget>(listId);
  for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
  return rows;
}

void ScriptorPageTest::EnterField(const char* id, const QString& text) {
  auto* field = Find<QLineEdit>(id);
  field->setText(text);
  // Return is what makes the page take the field's text, as the fields tests rely on.
  QTest::keyClick(field, Qt::Key_Return);
}

QString ScriptorPageTest::EditorField(const char* id) {
  auto* field = Editor()->findChild<QWidget*>(id);
  EXPECT_NE(field, nullptr) << id;
  // Reading the class's user property makes one call work for any editor widget kind; a missing
  // field yields an empty string after a failed expectation.
  return field ? field->metaObject()->userProperty().read(field).toString() : QString();
}

void ScriptorPageTest::SetEditorField(const char* id, const QString& text) {
  auto* field = Editor()->findChild<QWidget*>(id);
  ASSERT_NE(field, nullptr) << id;
  ASSERT_TRUE(field->metaObject()->userProperty().write(field, text)) << id;
}

void ScriptorPageTest::UseEditor(const QString& command, const QStringList& fields,
                                 const char* buttonId) {
  QDialog* editor = Editor();
  editor->findChild<QComboBox*>("6000")->setCurrentText(command);
  const char* fieldIds[] = {"6002", "6005", "6008", "6011", "6014"};
  // Fields fill ids in order, so the list gives at most five values.
  for (int i = 0; i < fields.size(); ++i) SetEditorField(fieldIds[i], fields[i]);
  editor->findChild<QPushButton*>(buttonId)->click();
}

void ScriptorPageTest::AddRows(const std::vector<std::pair<QString, QStringList>>& rows) {
  // Command mode (6029 checked) comes first, then New opens the editor and each row goes in with
  // button 6016.
  Find<QCheckBox>("6029")->setChecked(true);
  Click("6005");  // New
  for (const auto& [command, fields] : rows) UseEditor(command, fields, "6016");
}

void ScriptorPageTest::WaitForLoopEnd() {
  QElapsedTimer clock;
  clock.start();
  // Run All comes back when the page has been given back to the user.
  while (!Find<QPushButton>("6018")->isEnabled() && clock.elapsed() < 120000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  ASSERT_TRUE(Find<QPushButton>("6018")->isEnabled()) << "the loop run did not end";
  // A few more passes let results queued behind the re-enabled button arrive.
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

void ScriptorPageTest::ChooseFile(const std::string& name, int filterIndex) {
  // The queued choice answers the next file dialog only.
  prompt.QueueFile(platform::FileChoice{folder.Path(name), filterIndex});
}

std::vector<std::string> ScriptorPageTest::TakeMessages() {
  std::vector<std::string> texts = prompt.MessageTexts();
  // Messages already handed out are dropped, so each message is returned once.
  texts.erase(texts.begin(), texts.begin() + static_cast<std::ptrdiff_t>(messagesSeen_));
  messagesSeen_ = prompt.MessageTexts().size();
  return texts;
}

}  // namespace vorlik::scriptor::testing
