/*
 * Drives a real DebugMessageWindow against the simulated library Comm.so. Each test connects to a
 * simulated slave and opens the window as the host does. It then makes register reads and checks
 * the window's rows against the lines those transfers format to in the record itself. MainWindow
 * stands in for the host and records what the window sends it, and ScriptedPrompt supplies
 * save-file answers and collects messages.
 */
#include "plugins/debugmessage/ui/debug_message_window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPushButton>

#include <cstdlib>
#include <filesystem>

#include "common/comm/lx_comm.h"
#include "platform/core/code_page.h"
#include "platform/core/tests/temp_folder.h"
#include "platform/qt/tests/test_application.h"

namespace vorlik::debugmessage {
namespace {

// One library object is loaded on first use and shared by every test in the suite.
CLxComm& SimComm() {
  static CLxComm comm;
  if (!comm.module) comm.Load(platform::Utf8ToWide(VORLIK_BIN_DIR "Comm.so").c_str());
  return comm;
}

// Stands for the host's main window: records the messages the debug window sends it.
class MainWindow : public QWidget {
 public:
  std::vector<platform::UINT> received;

 protected:
  bool event(QEvent* event) override {
    if (platform::HandleWindowMessage(
            event, [this](platform::UINT message, platform::WPARAM, platform::LPARAM) {
              received.push_back(message);
              return platform::LRESULT{0};
            }))
      return true;
    return QWidget::event(event);
  }
};

class DebugMessageWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The environment variable is set before any test runs, so it is already in place when SetUp
    // first loads the library.
    setenv("VORLIK_SIM_STATE", "none", 1);
    platform::testing::EnsureTestApplication();
  }

  void SetUp() override {
    ASSERT_NE(SimComm().module, nullptr) << "Comm.so did not load";
    Connect("sim:65");
  }

  void Connect(const std::string& connection) {
    // Each connection string gets " sim-reset" appended. Both calls must return 0, or the test
    // stops.
    ASSERT_EQ(SimComm().SetCmdLine(platform::Utf8ToWide(connection + " sim-reset").c_str()), 0);
    ASSERT_EQ(SimComm().SetDebugMode(3), 0);
  }

  // Shown as the host shows it: made visible, then told with 1248.
  void Open(size_t capacity = DebugLog::kDefaultCapacity) {
    // The lambda always returns the shared library object, so the window reads the same record the
    // test writes to.
    window = std::make_unique<DebugMessageWindow>(&main, [] { return &SimComm(); }, prompt,
                                                  capacity);
    window->show();
    // Message 1248 makes the window read the record and then list its "Shown" notice.
    platform::SendMessage(window.get(), platform::kMsgDebugWindowShown, 0, 0);
  }

  // Reads a register and returns the lines its transfers make, as the record lists them.
  std::vector<std::string> ReadRegister(uint32_t address) {
    // The whole record is read only to find its last sequence, with 0 when it is empty. Only
    // transfers made by this register read are formatted.
    const std::vector<CommTransfer> before = SimComm().ReadTraffic(0);
    const uint64_t after = before.empty() ? 0 : before.back().sequence;
    uint8_t value = 0;
    SimComm().ReadRegEx(address, &value);
    std::vector<std::string> lines;
    for (const CommTransfer& t : SimComm().ReadTraffic(after))
      lines.push_back(FormatEntry(LogEntry::Transfer(t)));
    EXPECT_FALSE(lines.empty());
    return lines;
  }

  std::vector<std::string> Listed() const {
    std::vector<std::string> lines;
    const DebugLogModel& model = window->Model();
    for (int row = 0; row < model.rowCount(); ++row)
      lines.push_back(model.data(model.index(row)).toString().toStdString());
    return lines;
  }

  // Only presence is checked, not order or position.
  bool ListsAll(const std::vector<std::string>& lines) const {
    const std::vector<std::string> listed = Listed();
    for (const std::string& line : lines)
      if (std::find(listed.begin(), listed.end(), line) == listed.end()) return false;
    return true;
  }

  bool EventuallyListsAll(const std::vector<std::string>& lines) const {
    // Processes events until every line is listed. The boolean result reports whether that
    // happened.
    return platform::testing::ProcessEventsUntil([&] { return ListsAll(lines); });
  }

  template <typename Widget>
  Widget* Find(const char* name) const {
    auto* widget = window->findChild<Widget*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }

  MainWindow main;
  platform::ScriptedPrompt prompt;
  platform::testing::TempFolder folder;
  std::unique_ptr<DebugMessageWindow> window;
};

TEST_F(DebugMessageWindowTest, TheShownWindowListsTheTransfersOfARegisterRead) {
  Open();
  const std::vector<std::string> lines = ReadRegister(0x0010);
  // The timer brings them in; nothing else is asked of the window.
  EXPECT_TRUE(EventuallyListsAll(lines)) << ::testing::PrintToString(Listed());
  EXPECT_THAT(lines.front(), ::testing::HasSubstr(" OK "));
}

TEST_F(DebugMessageWindowTest, NoticesComeAfterTheTransfersBeforeThem) {
  Open();
  const std::vector<std::string> lines = ReadRegister(0x0010);
  // The test reads the list straight after sending. It expects the last transfer to be second from
  // the end and the notice last, because OnMessage reads the record before adding the notice.
  platform::SendMessage(window.get(), platform::kMsgDebugWindowRefresh, 0, 0);
  const std::vector<std::string> listed = Listed();
  ASSERT_GE(listed.size(), lines.size() + 1);
  EXPECT_EQ(listed[listed.size() - 2], lines.back());
  EXPECT_THAT(listed.back(), ::testing::EndsWith("-- Controller command follows (1244)"));
}

TEST_F(DebugMessageWindowTest, PauseHoldsTheListAndResumeCarriesOnFromTheRecord) {
  Open();
  auto* pause = Find<QPushButton>("Pause");
  // The click toggles the button and calls SetPaused(true).
  pause->click();
  EXPECT_EQ(pause->text(), "Resume");
  const size_t rows = Listed().size();
  const std::vector<std::string> lines = ReadRegister(0x0011);
  platform::SendMessage(window.get(), platform::kMsgDebugWindowRefresh, 0, 0);
  QCoreApplication::processEvents();
  // While paused, neither the timer nor a host message adds rows.
  EXPECT_EQ(Listed().size(), rows);

  // Resuming calls TakeTraffic at once, so the lines are listed without waiting for the timer.
  pause->click();
  EXPECT_EQ(pause->text(), "Pause");
  EXPECT_TRUE(ListsAll(lines));

  Find<QPushButton>("Clear")->click();
  EXPECT_TRUE(Listed().empty());
  const std::vector<std::string> next = ReadRegister(0x0012);
  EXPECT_TRUE(EventuallyListsAll(next));
  // Clear empties the model but not the follower, so reading resumes after the last sequence and
  // cleared lines never come back.
  EXPECT_FALSE(ListsAll(lines));  // cleared lines stay gone
}

TEST_F(DebugMessageWindowTest, TheFilterListsOneSlaveOrTheFailedTransfers) {
  Open();
  const std::vector<std::string> ok = ReadRegister(0x0010);
  // The fault option makes the next read fail. Reconnecting afterwards restores normal answers,
  // and TakeTraffic picks up both reads without waiting.
  Connect("sim:65,fault=nack");
  const std::vector<std::string> failed = ReadRegister(0x0010);
  Connect("sim:65");
  window->TakeTraffic();
  ASSERT_TRUE(ListsAll(ok) && ListsAll(failed));
  EXPECT_THAT(failed.front(), ::testing::HasSubstr("I2C no ack!"));

  // Changing the text changes the index, which runs ApplyFilter.
  Find<QComboBox>("ResultFilter")->setCurrentText("Failed");
  std::vector<std::string> listed = Listed();
  EXPECT_TRUE(ListsAll(failed));
  for (const std::string& line : listed) EXPECT_THAT(line, ::testing::HasSubstr("ErrorCode:0x"));

  Find<QComboBox>("ResultFilter")->setCurrentText("All results");
  // The text "0x01" matches no slave, so nothing is listed.
  Find<QLineEdit>("SlaveFilter")->setText("0x01");  // nobody there
  EXPECT_TRUE(Listed().empty());
  Find<QLineEdit>("SlaveFilter")->setText("");
  EXPECT_TRUE(ListsAll(ok) && ListsAll(failed));
}

TEST_F(DebugMessageWindowTest, ALongRunKeepsOnlyTheNewestLines) {
  // With a capacity of 40, 100 reads of at least one transfer each overflow the log. Only the
  // newest 40 lines stay, and they include the last read's lines.
  Open(40);
  std::vector<std::string> last;
  for (uint32_t address = 0; address < 100; ++address) last = ReadRegister(address);
  window->TakeTraffic();
  EXPECT_EQ(Listed().size(), 40u);
  EXPECT_TRUE(ListsAll(last));
  EXPECT_GT(window->Model().Log().Dropped(), 0u);
}

TEST_F(DebugMessageWindowTest, SaveWritesTheListedLinesAndSaysWhenItCannot) {
  Open();
  const std::vector<std::string> lines = ReadRegister(0x0010);
  window->TakeTraffic();
  // Takes four characters starting at the "0x" after "a=", for example "0x6A".
  const std::string slave = lines.front().substr(lines.front().find("a=0x") + 2, 4);
  Find<QLineEdit>("SlaveFilter")->setText(QString::fromStdString(slave));

  const std::string path = folder.Path("log.txt");
  prompt.QueueFile(platform::FileChoice{path, 0});
  Find<QPushButton>("Save")->click();
  // The file must match ListedText exactly, which is the filtered rows only.
  EXPECT_EQ(folder.Read("log.txt"), window->Model().Log().ListedText());
  EXPECT_THAT(*folder.Read("log.txt"), ::testing::HasSubstr(lines.front() + "\n"));
  EXPECT_TRUE(prompt.MessageTexts().empty());

  // A directory as the target makes the write fail, and that failure gives exactly one message.
  std::filesystem::create_directory(folder.Path("folder"));
  prompt.QueueFile(platform::FileChoice{folder.Path("folder"), 0});
  Find<QPushButton>("Save")->click();
  ASSERT_EQ(prompt.MessageTexts().size(), 1u);
  EXPECT_THAT(prompt.MessageTexts()[0], ::testing::StartsWith("Cannot save the debug log: "));

  // Cancelled: nothing written, nothing said.
  Find<QPushButton>("Save")->click();
  EXPECT_EQ(prompt.MessageTexts().size(), 1u);
}

TEST_F(DebugMessageWindowTest, ClosingTellsTheMainWindowAndStopsReading) {
  Open();
  window->close();
  EXPECT_EQ(main.received, std::vector<platform::UINT>{platform::kMsgDebugWindowHidden});
  const size_t rows = Listed().size();
  ReadRegister(0x0010);
  // Hidden, the timer no longer reads; give it several periods to prove it.
  QElapsedTimer waited;
  waited.start();
  // The loop waits four timer periods, 40 ms, to prove the hidden window reads nothing.
  while (waited.elapsed() < 4 * DebugMessageWindow::kRefreshMs)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_EQ(Listed().size(), rows);
}

}  // namespace
}  // namespace vorlik::debugmessage
