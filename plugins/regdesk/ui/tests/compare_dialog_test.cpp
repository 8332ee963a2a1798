// The compare window on the register page, against the simulated monitor: dumps of the device
// compared, the differences the command line's compare finds shown in red and written back, a
// device failing half-way, the questions of the compare's worker asked on the window's thread,
// Load and Save, and the window's settings.
#include "plugins/regdesk/ui/compare_dialog.h"

#include <gmock/gmock.h>

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "common/comm/ic_types.h"
#include "common/crypto/lx_aes_encrypt_comm.h"
#include "platform/core/code_page.h"
#include "platform/core/profile.h"
#include "platform/qt/tests/test_application.h"
#include "plugins/regdesk/core/compare/compare_window_rules.h"
#include "plugins/regdesk/core/compare/dump_view.h"
#include "plugins/regdesk/core/operations/batch_reads.h"
#include "plugins/regdesk/core/operations/dump_file.h"
#include "plugins/regdesk/ui/host_results.h"
#include "plugins/regdesk/ui/tests/regdesk_page_fixture.h"

namespace vorlik::regdesk::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using platform::PromptAnswer;

constexpr int32_t kNoAck = 0x0B0E;  // "I2C no ack!"

class NoProgress : public ProgressSink {
 public:
  void SetRange(int) override {}
  void SetPosition(int) override {}
};

// The simulated monitor's device, whose register writes fail once `healthyWrites` have gone
// through, as a bus without an acknowledge fails.
class FailingWrites : public CLxComm {
 public:
  explicit FailingWrites(int healthyWrites) : healthyWrites_(healthyWrites) {
    Load(platform::Utf8ToWide(VORLIK_BIN_DIR "Comm.so").c_str());
  }
  int32_t WriteRegEx(uint32_t address, uint32_t value) override {
    if (writes_++ >= healthyWrites_) return kNoAck;
    return CLxComm::WriteRegEx(address, value);
  }

 private:
  int healthyWrites_;
  int writes_ = 0;
};

// A scripted prompt that notes, for every message, whether it was asked on the UI thread.
class ThreadNotingPrompt : public platform::ScriptedPrompt {
 public:
  PromptAnswer Message(std::string_view text, platform::PromptButtons buttons,
                       platform::PromptIcon icon) override {
    onUiThread.push_back(QThread::currentThread() == QCoreApplication::instance()->thread());
    return ScriptedPrompt::Message(text, buttons, icon);
  }
  std::vector<bool> onUiThread;
};

// A scripted prompt that notes, for every message, the modal window it was shown over.
class ModalNotingPrompt : public platform::ScriptedPrompt {
 public:
  PromptAnswer Message(std::string_view text, platform::PromptButtons buttons,
                       platform::PromptIcon icon) override {
    QWidget* modal = QApplication::activeModalWidget();
    over.push_back(modal ? modal->objectName().toStdString() : std::string());
    return ScriptedPrompt::Message(text, buttons, icon);
  }
  std::vector<std::string> over;
};

class CompareDialogTest : public RegDeskPageTest {
 protected:
  // A Read All of every page of the device, saved as the register page saves it (plain, without
  // the library), in the test's folder; its path.
  std::string Dump(const std::string& file) {
    const RegisterAccess access(dialog->Session().Description(), {}, SimComm());
    std::vector<uint8_t> image(kImageSize), selection(kPageCount, 1);
    std::string text;
    NoProgress progress;
    OperationControl control;
    EXPECT_EQ(ReadAll(access, selection, std::span<uint8_t, kImageSize>(image.data(), kImageSize),
                      {progress, control}, text),
              0);
    const std::string path = folder.Path(file);
    EXPECT_EQ(SaveDumpFile(prompt, path, text, nullptr), DumpSave::kPlain);
    return path;
  }

  // A Read All of the device's 32-bit map, saved plain; its path.
  std::string Dump32(const std::string& file) {
    const ScalerInfo& info = dialog->Session().Description();
    const RegisterAccess access(info, {}, SimComm());
    std::vector<uint8_t> image32, selection(info.pages32.size(), 1);
    std::string text;
    NoProgress progress;
    OperationControl control;
    EXPECT_EQ(ReadAll32(access, selection, image32, {progress, control}, text), 0);
    const std::string path = folder.Path(file);
    EXPECT_EQ(SaveDumpFile(prompt, path, text, nullptr), DumpSave::kPlain);
    return path;
  }

  // Plain registers of dump `dump` (no index, port or OSD register) that take a changed value,
  // `count` of them from different pages after the first third, changed on the device (each value
  // XOR 0x5A); their keys, in dump order.
  std::vector<std::string> ChangeRegisters(const std::string& dump, size_t count) {
    const auto rows = DumpViewRows(*LoadDumpFile(dump, nullptr));
    std::vector<std::string> keys;
    int lastPage = -1;
    for (size_t i = rows.size() / 3; i < rows.size() && keys.size() < count; ++i) {
      const std::string& key = rows[i].first;
      if (key.size() != 6) continue;
      const auto address = static_cast<uint16_t>(std::stoul(key, nullptr, 16));
      if ((address >> 8) == lastPage || (address >> 8) == 0xFF ||
          dialog->Session().ShadeOf(address) != CellShade::kPlain)
        continue;
      const uint8_t old = DeviceValue(address);
      if (SimComm().WriteRegEx(address, old ^ 0x5A) != 0 || DeviceValue(address) != (old ^ 0x5A)) {
        DeviceWrite(address, old);
        continue;
      }
      keys.push_back(key);
      lastPage = address >> 8;
    }
    EXPECT_EQ(keys.size(), count);
    return keys;
  }

  // Opens the compare window with the page's "Compare" button, runs `act` on it and closes it.
  void WithCompareWindow(const std::function<void(CompareDialog&)>& act) {
    platform::testing::WhenModalShown([act](QWidget* modal) {
      auto* window = dynamic_cast<CompareDialog*>(modal);
      EXPECT_NE(window, nullptr);
      if (window) {
        EXPECT_EQ(window->windowTitle(), "Compare");
        act(*window);
      }
      modal->close();
    });
    Page().findChild<QPushButton*>("1026", Qt::FindDirectChildrenOnly)->click();
  }

  // Chooses the current and backup dumps and compares them.
  void Compare(CompareDialog& window, const std::string& current, const std::string& backup) {
    prompt.QueueFile(platform::FileChoice{current, 0});
    Click(window, "1028");
    prompt.QueueFile(platform::FileChoice{backup, 0});
    Click(window, "1030");
    Click(window, "1026");
  }

  static void Click(CompareDialog& window, const char* id) {
    auto* button = window.findChild<QPushButton*>(id);
    ASSERT_NE(button, nullptr) << id;
    button->click();
  }

  struct ShownRow {
    std::string key, current, backup;
    bool red;
    bool operator==(const ShownRow&) const = default;
  };
  static std::vector<ShownRow> Rows(CompareDialog& window) {
    auto* view = qobject_cast<QTableView*>(window.Grid().Grid());
    const QVariant red(QBrush(QColor(255, 0, 0)));
    std::vector<ShownRow> rows;
    for (int r = 1; r < window.Grid().GetRowCount(); ++r) {
      const bool currentRed = view->model()->index(r - 1, 1).data(Qt::BackgroundRole) == red;
      EXPECT_EQ(currentRed, view->model()->index(r - 1, 2).data(Qt::BackgroundRole) == red);
      rows.push_back({window.Grid().GetCellText(r, 0).toStdString(),
                      window.Grid().GetCellText(r, 1).toStdString(),
                      window.Grid().GetCellText(r, 2).toStdString(), currentRed});
    }
    return rows;
  }
  static std::vector<std::string> Keys(const std::vector<ShownRow>& rows) {
    std::vector<std::string> keys;
    for (const ShownRow& row : rows) keys.push_back(row.key);
    return keys;
  }
  static QString Count(CompareDialog& window) { return window.findChild<QLabel*>("1033")->text(); }

  // The keys `vorlik-cli dump compare CURRENT BACKUP` reports as differing.
  static std::vector<std::string> CliDifferences(const std::string& current,
                                                 const std::string& backup,
                                                 const std::string& options = "") {
    const std::string command = "'" VORLIK_BIN_DIR "vorlik-cli' dump compare " + options + " '" +
                                current + "' '" + backup + "'";
    std::vector<std::string> keys;
    FILE* out = popen(command.c_str(), "r");
    if (!out) return keys;
    char line[256];
    while (std::fgets(line, sizeof line, out)) {
      const std::string text(line);
      if (text.starts_with("0x") && text.find("Error") != std::string::npos)
        keys.push_back(text.substr(0, text.find(' ')));
    }
    pclose(out);
    return keys;
  }

  // The simulated monitor after its first Read All: a stream port's first read moves its index
  // register, and from then on dumps agree.
  void SetUp() override {
    RegDeskPageTest::SetUp();
    Dump("warm-up.txt");
  }
};

TEST_F(CompareDialogTest, ShowsTheCommandLinesDifferencesWritesThemBackAndComparesCleanAfter) {
  const std::string backup = Dump("backup.txt");
  const std::vector<std::string> changed = ChangeRegisters(backup, 3);
  const std::string current = Dump("current.txt");
  const std::optional<std::string> currentBytes = folder.Read("current.txt");
  ASSERT_THAT(CliDifferences(current, backup), ElementsAreArray(changed));
  const std::string backupText = *folder.Read("backup.txt");

  WithCompareWindow([&](CompareDialog& window) {
    EXPECT_TRUE(window.findChild<QCheckBox*>("1034")->isChecked());  // the default
    Compare(window, current, backup);
    EXPECT_EQ(window.findChild<QLineEdit*>("1027")->text().toStdString(), current);
    EXPECT_EQ(window.findChild<QLineEdit*>("1029")->text().toStdString(), backup);
    const std::vector<ShownRow> rows = Rows(window);
    EXPECT_THAT(Keys(rows), ElementsAreArray(changed));
    for (const ShownRow& row : rows) {
      EXPECT_TRUE(row.red) << row.key;
      const uint16_t address = static_cast<uint16_t>(std::stoul(row.key, nullptr, 16));
      EXPECT_EQ(std::stoul(row.current, nullptr, 16), DeviceValue(address)) << row.key;
      EXPECT_EQ(std::stoul(row.backup, nullptr, 16), DeviceValue(address) ^ 0x5Au) << row.key;
    }
    EXPECT_EQ(Count(window), "3");

    host.Forget();
    Click(window, "1035");
    // Each verified write, and the operation's own result.
    EXPECT_EQ(host.Results(), (std::vector<int32_t>{0, 0, 0, 0}));
    for (const ShownRow& row : Rows(window)) {
      EXPECT_FALSE(row.red) << row.key;
      EXPECT_EQ(row.current, row.backup) << row.key;
    }
    EXPECT_EQ(Count(window), "0");
    EXPECT_THAT(prompt.MessageTexts(), IsEmpty());

    // The device read again holds the backup.
    const std::string after = Dump("after.txt");
    prompt.QueueFile(platform::FileChoice{after, 0});
    Click(window, "1028");
    Click(window, "1026");
    EXPECT_THAT(Rows(window), IsEmpty());
    EXPECT_EQ(Count(window), "0");
  });
  EXPECT_THAT(CliDifferences(folder.Path("after.txt"), backup), IsEmpty());
  // The files the user chose are read, never written.
  EXPECT_EQ(folder.Read("current.txt"), currentBytes);
  EXPECT_EQ(folder.Read("backup.txt"), backupText);
}

TEST_F(CompareDialogTest, ADeviceFailingHalfWayStopsTheWriteAndSaysWhatWasWritten) {
  const std::string backup = Dump("backup.txt");
  const std::vector<std::string> changed = ChangeRegisters(backup, 3);
  const std::string current = Dump("current.txt");
  std::vector<uint8_t> changedValues;
  for (const std::string& key : changed)
    changedValues.push_back(DeviceValue(static_cast<uint16_t>(std::stoul(key, nullptr, 16))));
  FailingWrites failing(1);
  device = &failing;

  WithCompareWindow([&](CompareDialog& window) {
    Compare(window, current, backup);
    ASSERT_EQ(Count(window), "3");
    Click(window, "1035");
    EXPECT_THAT(prompt.MessageTexts(),
                ElementsAre("1 register(s) written: " + changed[0] +
                            ".\nThe write stopped with error 0xB0E at " + changed[1] +
                            "; the differences after it were not written."));
    const std::vector<ShownRow> rows = Rows(window);
    ASSERT_EQ(rows.size(), 3u);  // the written row stays in view, no longer red
    EXPECT_FALSE(rows[0].red);
    EXPECT_TRUE(rows[1].red);
    EXPECT_TRUE(rows[2].red);
    EXPECT_EQ(Count(window), "2");
  });
  const auto value = [this](const std::string& key) {
    return DeviceValue(static_cast<uint16_t>(std::stoul(key, nullptr, 16)));
  };
  EXPECT_EQ(value(changed[0]), changedValues[0] ^ 0x5A);  // the backup's value
  EXPECT_EQ(value(changed[1]), changedValues[1]);
  EXPECT_EQ(value(changed[2]), changedValues[2]);
}

TEST_F(CompareDialogTest, ADoubleClickOnABackupValueWritesThatRowOnly) {
  const std::string backup = Dump("backup.txt");
  const std::vector<std::string> changed = ChangeRegisters(backup, 2);
  const std::string current = Dump("current.txt");
  WithCompareWindow([&](CompareDialog& window) {
    Compare(window, current, backup);
    ASSERT_EQ(Rows(window).size(), 2u);
    auto* view = qobject_cast<QTableView*>(window.Grid().Grid());
    ASSERT_NE(view, nullptr);
    const auto doubleClick = [view](int row, int col) {
      const QPoint at = view->visualRect(view->model()->index(row - 1, col)).center();
      QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
      QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    };
    host.Forget();
    doubleClick(2, 1);  // the current value: nothing
    EXPECT_THAT(host.Results(), IsEmpty());
    doubleClick(2, 2);
    EXPECT_EQ(host.Results(), (std::vector<int32_t>{0}));
    const std::vector<ShownRow> rows = Rows(window);
    EXPECT_TRUE(rows[0].red);
    EXPECT_FALSE(rows[1].red);
    EXPECT_EQ(rows[1].current, rows[1].backup);
    EXPECT_EQ(Count(window), "1");
  });
  EXPECT_THAT(CliDifferences(Dump("after.txt"), backup), ElementsAre(changed[0]));
}

// The field lines ("  NAME BITS CURRENT BACKUP") of `vorlik-cli dump compare --fields`, or of the
// window's field view.
std::vector<std::string> FieldLines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (line.ends_with('\r')) line.pop_back();
    if (line.starts_with("  ") || line.starts_with("combined ")) lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

TEST_F(CompareDialogTest, TheFieldsViewShowsWhatTheCommandLineComparesByField) {
  // The controller's databases, where the session looks for them.
  const std::string model(comm::ModelNameOf(65));
  std::filesystem::create_directory_symlink(VORLIK_BIN_DIR + model, folder.Path(model));
  const std::string backup = Dump("backup.txt");
  const std::vector<std::string> changed = ChangeRegisters(backup, 3);
  const std::string current = Dump("current.txt");
  std::string cli;
  FILE* out = popen(("'" VORLIK_BIN_DIR "vorlik-cli' dump compare --fields '" + current + "' '" +
                     backup + "'").c_str(), "r");
  ASSERT_NE(out, nullptr);
  for (char buffer[256]; std::fgets(buffer, sizeof buffer, out);) cli += buffer;
  pclose(out);
  ASSERT_FALSE(FieldLines(cli).empty()) << cli;

  WithCompareWindow([&](CompareDialog& window) {
    Compare(window, current, backup);
    auto* view = window.findChild<QPlainTextEdit*>("fieldsText");
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->isVisibleTo(&window));
    window.findChild<QCheckBox*>("fieldsView")->click();
    EXPECT_TRUE(view->isVisibleTo(&window));
    const std::string all = view->toPlainText().toStdString();
    EXPECT_EQ(FieldLines(all), FieldLines(cli));

    // A clicked row shows its register alone; the header row shows them all again.
    window.SelectRow(2);
    const std::string one = view->toPlainText().toStdString();
    EXPECT_NE(all.find(one), std::string::npos) << one;
    EXPECT_LT(one.size(), all.size());
    EXPECT_FALSE(one.starts_with("  "));
    EXPECT_EQ(std::count(one.begin(), one.end(), '\n') - FieldLines(one).size(), 1u) << one;
    window.SelectRow(0);
    EXPECT_EQ(view->toPlainText().toStdString(), all);
  });
}

TEST_F(CompareDialogTest, JustShowDifferenceKeepsEveryRowAndIsSavedWithTheBackupPath) {
  const std::string backup = Dump("backup.txt");
  const std::vector<std::string> changed = ChangeRegisters(backup, 1);
  const std::string current = Dump("current.txt");
  size_t allRows = 0;
  WithCompareWindow([&](CompareDialog& window) {
    Compare(window, current, backup);
    ASSERT_EQ(Rows(window).size(), 1u);
    window.findChild<QCheckBox*>("1034")->click();  // off: every register, no new compare
    const std::vector<ShownRow> rows = Rows(window);
    allRows = rows.size();
    EXPECT_GT(allRows, 100u);
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const ShownRow& r) { return r.red; }), 1);
    EXPECT_EQ(Count(window), "1");
  });
  // The window keeps its files and rows for the next opening, and the box its state.
  WithCompareWindow([&](CompareDialog& window) {
    EXPECT_FALSE(window.findChild<QCheckBox*>("1034")->isChecked());
    EXPECT_EQ(window.findChild<QLineEdit*>("1027")->text().toStdString(), current);
    EXPECT_EQ(Rows(window).size(), allRows);
  });
  Page().SaveSettings();
  const std::string settings = folder.Path("Setting.ini");
  EXPECT_EQ(platform::ReadProfileString("CtrlReg", "strBackupFilePath", "", settings), backup);
  EXPECT_EQ(platform::ReadProfileInt("CtrlReg", "bJustShowDiffrence", 1, settings), 0);
}

// The entry point the 32-bit page opens its window with: words compared and written whole.
TEST_F(CompareDialogTest, TheThirtyTwoBitWindowComparesAndWritesWholeWords) {
  ASSERT_FALSE(dialog->Session().Description().pages32.empty());
  const std::string backup = Dump32("backup32.txt");
  // The first word after the first third of the dump that takes a changed value.
  const auto rows = DumpViewRows(*LoadDumpFile(backup, nullptr));
  std::string changed;
  uint32_t address = 0, old = 0;
  for (size_t i = rows.size() / 3; i < rows.size() && changed.empty(); ++i) {
    address = static_cast<uint32_t>(std::stoul(rows[i].first, nullptr, 16));
    uint32_t readBack = 0;
    ASSERT_EQ(SimComm().Read32BitRegEx(address, &old), 0);
    if (SimComm().Write32BitRegEx(address, old ^ 0x5A5A5A5A) == 0 &&
        SimComm().Read32BitRegEx(address, &readBack) == 0 && readBack == (old ^ 0x5A5A5A5A))
      changed = rows[i].first;
    else
      SimComm().Write32BitRegEx(address, old);
  }
  ASSERT_FALSE(changed.empty());
  const std::string current = Dump32("current32.txt");
  ASSERT_THAT(CliDifferences(current, backup, "--32bit"), ElementsAre(changed));
  RecordingHost results;
  HostResults sink(&results);
  platform::testing::WhenModalShown([&](QWidget* modal) {
    auto& window = dynamic_cast<CompareDialog&>(*modal);
    Compare(window, current, backup);
    EXPECT_THAT(Keys(Rows(window)), ElementsAre(changed));
    Click(window, "1035");
    EXPECT_EQ(Count(window), "0");
    modal->close();
  });
  OpenCompareDialog(&Page(), dialog->Session(), SimComm(), sink, prompt, true);
  uint32_t word = 0;
  ASSERT_EQ(SimComm().Read32BitRegEx(address, &word), 0);
  EXPECT_EQ(word, old);
  EXPECT_THAT(prompt.MessageTexts(), IsEmpty());
}

// An offset of a reserved page that the description does not list is compared; a reserved
// register of an ordinary page is not. The window and the command line agree.
TEST_F(CompareDialogTest, EveryOffsetOfAReservedPageIsComparedAndReservedRegistersAreNot) {
  const ScalerInfo& info = dialog->Session().Description();
  std::optional<uint16_t> unlisted, reserved;
  for (const auto& [number, page] : info.pages) {
    if (page.reserved != 0 && page.end < 0xFF && !unlisted)
      unlisted = static_cast<uint16_t>(number << 8 | (page.end + 1));
    for (size_t code = 0;
         page.reserved == 0 && number != 0xFF && code < page.types.size() && !reserved; ++code)
      if (page.types[code] == kTypeReserved)
        reserved = static_cast<uint16_t>(number << 8 | (page.start + code));
  }
  ASSERT_TRUE(unlisted && reserved);
  char lines[2][64];
  for (int value : {0, 1})
    std::snprintf(lines[value], sizeof lines[value],
                  "[ReadAll]\r\nScalerID=41\r\n0x%04X=0%d\r\n0x%04X=0%d\r\n", *unlisted, value,
                  *reserved, value);
  folder.Write("current.txt", lines[0]);
  folder.Write("backup.txt", lines[1]);
  char key[8];
  std::snprintf(key, sizeof key, "0x%04X", *unlisted);
  EXPECT_THAT(CliDifferences(folder.Path("current.txt"), folder.Path("backup.txt")),
              ElementsAre(key));
  WithCompareWindow([&](CompareDialog& window) {
    Compare(window, folder.Path("current.txt"), folder.Path("backup.txt"));
    EXPECT_THAT(Keys(Rows(window)), ElementsAre(key));
    EXPECT_EQ(Count(window), "1");
  });
}

// "Compare" without the dumps asks for them over the compare window itself: no progress window
// opens, and nothing runs.
TEST_F(CompareDialogTest, CompareWithoutFilesAsksBeforeAnyProgressWindowOpens) {
  ModalNotingPrompt noting;
  RecordingHost results;
  HostResults sink(&results);
  CompareDialog window(&Page(), dialog->Session(), sink, noting, false);
  platform::testing::WhenModalShown([&](QWidget* modal) {
    Click(window, "1026");
    modal->close();
  });
  window.Open(SimComm());
  EXPECT_THAT(noting.MessageTexts(), ElementsAre(std::string(kSelectCompareFile)));
  EXPECT_THAT(noting.over, ElementsAre("1015"));
  EXPECT_THAT(results.Results(), IsEmpty());
}

// The differing scaler ID question comes from the compare's worker; it is asked on the window's
// thread, and its answer decides.
TEST_F(CompareDialogTest, TheWorkersQuestionIsAskedOnTheWindowsThreadAndDecides) {
  const std::string current = Dump("current.txt");
  std::string text = *folder.Read("current.txt");
  text.replace(text.find("ScalerID=41"), 11, "ScalerID=2A");
  folder.Write("other.txt", text);
  dialog->Session().SetJustShowDifference(false);
  ThreadNotingPrompt noting;
  RecordingHost results;
  HostResults sink(&results);
  CompareDialog window(&Page(), dialog->Session(), sink, noting, false);
  std::vector<size_t> shown;
  for (PromptAnswer answer : {PromptAnswer::Cancel, PromptAnswer::Ok}) {
    platform::testing::WhenModalShown([&](QWidget* modal) {
      noting.QueueFile(platform::FileChoice{current, 0});
      Click(window, "1028");
      noting.QueueFile(platform::FileChoice{folder.Path("other.txt"), 0});
      Click(window, "1030");
      noting.QueueAnswer(answer);
      Click(window, "1026");
      shown.push_back(Rows(window).size());
      modal->close();
    });
    window.Open(SimComm());
  }
  EXPECT_THAT(noting.MessageTexts(), ElementsAre(kFileIdsDiffer, kFileIdsDiffer));
  EXPECT_THAT(noting.onUiThread, ElementsAre(true, true));
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], 0u);  // Cancel ends the compare
  EXPECT_GT(shown[1], 100u);
  EXPECT_THAT(results.Results(), ElementsAre(kResultNotRun, 0));
}

// "Load" shows an encrypted dump decrypted, "Save" keeps it as a plain dump; with "Encrypt" the
// compare reads encrypted dumps as the command line's --encrypt does.
TEST_F(CompareDialogTest, LoadSaveAndCompareOfEncryptedDumps) {
  const std::string backup = Dump("backup.txt");
  crypto::CLxAESEncryptComm aes;
  ASSERT_TRUE(aes.Bind(VORLIK_BIN_DIR));
  const std::string backupText = *LoadDumpFile(backup, nullptr);
  ASSERT_EQ(SaveDumpFile(prompt, folder.Path("backup.bin"), backupText, &aes),
            DumpSave::kEncrypted);
  const std::vector<std::string> changed = ChangeRegisters(backup, 2);
  const std::string current = Dump("current.txt");
  WithCompareWindow([&](CompareDialog& window) {
    auto* encrypt = window.findChild<QCheckBox*>("1144");
    ASSERT_TRUE(encrypt->isEnabled());
    Click(window, "1151");  // nothing loaded yet
    EXPECT_THAT(prompt.MessageTexts(), ElementsAre("Data is empty!"));

    encrypt->click();
    prompt.QueueFile(platform::FileChoice{folder.Path("backup.bin"), 0});
    Click(window, "1148");
    EXPECT_EQ(window.Grid().GetCellText(0, 0), "Reg");
    EXPECT_EQ(window.Grid().GetCellText(0, 1), "Value");
    const size_t lines = DumpViewRows(backupText).size();
    ASSERT_EQ(static_cast<size_t>(window.Grid().GetRowCount()), lines + 1);
    EXPECT_EQ(window.Grid().GetCellText(1, 0).toStdString(), DumpViewRows(backupText)[0].first);
    EXPECT_EQ(window.Grid().GetCellText(1, 1).toStdString(), DumpViewRows(backupText)[0].second);
    prompt.QueueFile(platform::FileChoice{folder.Path("saved.txt"), 0});
    Click(window, "1151");
    EXPECT_EQ(LoadDumpFile(folder.Path("saved.txt"), nullptr), backupText);

    Compare(window, current, folder.Path("backup.bin"));
    EXPECT_THAT(Keys(Rows(window)), ElementsAreArray(changed));
  });
  EXPECT_EQ(prompt.MessageTexts().size(), 1u);
}

}  // namespace
}  // namespace vorlik::regdesk::testing
