// The GT page's files driven through the page itself, as a user does: Load, Save, Save To
// Default with its name dialog, the results export and the loop log, the file dialogs answered
// by the test, under file and folder names that are not ASCII, and onto targets that may not be
// written.
#include <gmock/gmock.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "common/files/file_replace.h"
#include "plugins/scriptor/core/default_files.h"
#include "plugins/scriptor/core/script_files.h"
#include "plugins/scriptor/ui/tests/scriptor_page_fixture.h"

namespace vorlik::scriptor::testing {
namespace {

using platform::PromptAnswer;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

constexpr char kFolder[] = "Skripte \u00E4\u00F6\u00FC \u6E29\u5EA6/";

std::string Bytes(std::initializer_list<uint8_t> bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// Makes a folder, and so every file in it, unwritable for this process: by its mode, or for
// root, which writes whatever the modes say, by a read-only bind mount over it. Undone when it
// goes.
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(std::string path) : path_(std::move(path)) {
    if (geteuid() != 0) {
      made_ = chmod(path_.c_str(), 0555) == 0;
      return;
    }
    if (mount(path_.c_str(), path_.c_str(), nullptr, MS_BIND, nullptr) != 0) return;
    made_ = mount(nullptr, path_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    if (!made_) umount2(path_.c_str(), MNT_DETACH);
  }
  ~ReadOnlyFolder() {
    if (!made_) return;
    if (geteuid() != 0)
      chmod(path_.c_str(), 0755);
    else
      umount2(path_.c_str(), MNT_DETACH);
  }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
  bool Made() const { return made_; }

 private:
  std::string path_;
  bool made_ = false;
};

class ScriptorPageEndToEndTest : public ScriptorPageTest {
 protected:
  void SetUp() override {
    ScriptorPageTest::SetUp();
    std::filesystem::create_directories(folder.Path(kFolder));
  }

  std::string InFolder(const std::string& name) { return std::string(kFolder) + name; }

  // Save To Default, with `name` typed into its name dialog and OK pressed once.
  void SaveToDefault(const QString& name) {
    QTimer::singleShot(0, page, [name] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      ASSERT_EQ(dialog->objectName(), "6003");
      dialog->findChild<QComboBox*>("6034")->setCurrentText(name);
      auto* ok = dialog->findChild<QPushButton*>();
      ASSERT_NE(ok, nullptr);
      ok->click();
      if (dialog->isVisible()) dialog->reject();  // kept open by a message: give up
    });
    Click("6026");
  }
};

TEST_F(ScriptorPageEndToEndTest, ScriptsSaveAndLoadUnderNamesThatAreNotAscii) {
  struct Case {
    const char* name;
    bool encrypt;
    int entry;  // of the file dialog's filter
  } cases[] = {
      {"Pr\u00FCfskript \u6E29\u5EA6.txt", false, 0},
      {"Tabelle \u00E4.bin", false, 1},
      {"Verschl\u00FCsselt \u4E2D.bin", true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CreatePage();
    Find<QCheckBox>("6037")->setChecked(c.encrypt);
    SetText("4, _AUTOINC, 0x9F, 0x00,\n");
    ChooseFile(InFolder(c.name), c.entry);
    Click("6024");
    ASSERT_TRUE(std::filesystem::exists(std::filesystem::u8path(folder.Path(InFolder(c.name)))));
    EXPECT_EQ(Find<QLabel>("6028")->text(), "Instruction:");

    SetText("");
    ChooseFile(InFolder(c.name), c.entry);
    Click("6023");
    if (std::string(c.name).ends_with(".txt")) {
      EXPECT_EQ(*folder.Read(InFolder(c.name)), "4, _AUTOINC, 0x9F, 0x00,\r\n");
      EXPECT_EQ(Find<QPlainTextEdit>("6032")->toPlainText(), "4, _AUTOINC, 0x9F, 0x00,\n");
    } else {
      // An encrypted file is 8 bytes of header and the table, encrypted.
      EXPECT_EQ(folder.Read(InFolder(c.name))->size(), c.encrypt ? 11u : 3u);
      EXPECT_EQ(Rows("6004"), QStringList({"WriteReg, 0x9F, 0x00"}));
    }
    EXPECT_THAT(TakeMessages(), ::testing::IsEmpty());
  }
}

TEST_F(ScriptorPageEndToEndTest, SaveToDefaultNamesTheFileAndTheListLoadsItAgain) {
  const QString name = "Grundeinstellung \u00E4\u4E2D";
  SetText("4, _AUTOINC, 0x9F, 0x00,\n");
  SaveToDefault(name);
  EXPECT_EQ(folder.Read("settings/DefaultGT/" + name.toStdString() + ".bin"),
            Bytes({0x03, 0x9F, 0x00}));
  auto* defaults = Find<QComboBox>("6025");
  EXPECT_EQ(defaults->currentText(), name);
  EXPECT_EQ(Find<QLabel>("6028")->text(), "Instruction:");

  // The same name again asks before replacing.
  SetText("4, _AUTOINC, 0x9F, 0x01,\n");
  prompt.QueueAnswer(PromptAnswer::Ok);
  SaveToDefault(name);
  EXPECT_THAT(TakeMessages(), ElementsAre(kNameExistsQuestion));
  EXPECT_EQ(folder.Read("settings/DefaultGT/" + name.toStdString() + ".bin"),
            Bytes({0x03, 0x9F, 0x01}));

  SetText("");
  defaults->setCurrentIndex(defaults->findText(name));
  emit defaults->activated(defaults->currentIndex());
  EXPECT_EQ(Rows("6004"), QStringList({"WriteReg, 0x9F, 0x01"}));
  EXPECT_TRUE(Find<QCheckBox>("6029")->isChecked());
  EXPECT_THAT(TakeMessages(), ::testing::IsEmpty());
}

TEST_F(ScriptorPageEndToEndTest, TheResultsExportKeepsEachLineAsTheEditorShowsIt) {
  // A write as a command row writes it (tabs first), then a read of the register.
  SetText("\t4,\t_NON_AUTOINC,\t0x10,\t0x5A,\n  //READ(0x10)\n");
  Click("6018");
  ASSERT_EQ(Rows("6006"), QStringList({"", "0x5A,", ""}));
  Find<QCheckBox>("6039")->setChecked(true);  // Save Read Result
  const std::string name = InFolder("Ergebnis \u00E4.csv");
  ChooseFile(name);
  Click("6024");
  EXPECT_EQ(folder.Read(name),
            "Cmd, Result, \r\n"
            "\t4;\t_NON_AUTOINC;\t0x10;\t0x5A;, , \r\n"
            "  //READ(0x10), 0x5A,, \r\n"
            ", , \r\n");
  EXPECT_EQ(prompt.FileRequests().back().filter, kCsvFilter);
  // Only the results were saved: the script is still unsaved.
  EXPECT_EQ(Find<QLabel>("6028")->text(), "Instruction: *");
}

TEST_F(ScriptorPageEndToEndTest, ALoopRunLogsEveryPassIntoTheChosenFile) {
  SetText("4, _AUTOINC, 0x10, 0x5A,\n//READ(0x10)\n");
  Find<QCheckBox>("6040")->setChecked(true);
  QTest::keyClicks(Find<QLineEdit>("6041"), "3");
  const std::string log = InFolder("Schleife \u00E4.txt");
  ChooseFile(log);
  Find<QCheckBox>("6043")->click();  // Save loop log
  EXPECT_EQ(prompt.FileRequests().back().filter, "Txt file|*.txt||");
  Click("6018");
  WaitForLoopEnd();
  std::string text = folder.Read(log).value_or("");
  for (int pass = 0; pass < 3; ++pass)
    EXPECT_THAT(text, HasSubstr("Loop times: " + std::to_string(pass) + " ==="));
  size_t reads = 0;
  for (size_t at = text.find("] 0x5A,\r\n"); at != std::string::npos;
       at = text.find("] 0x5A,\r\n", at + 1))
    ++reads;
  EXPECT_EQ(reads, 3u);
  EXPECT_EQ(Rows("6006"), QStringList({"", "0x5A,", ""}));
  EXPECT_TRUE(Find<QCheckBox>("6043")->isEnabled());
}

// Nothing the page writes goes into a file or folder that may not be written: each refusal is
// told, and the old file stays as it was.
TEST_F(ScriptorPageEndToEndTest, AReadOnlyTargetIsRefusedAndLeftAsItWas) {
  const std::string locked = "locked \u00E4/";
  std::filesystem::create_directories(folder.Path(locked));
  std::filesystem::create_directories(folder.Path("settings/DefaultGT"));
  for (const char* name : {"script.txt", "script.bin", "results.csv", "loop.txt"})
    folder.Write(locked + name, "old");
  folder.Write("settings/DefaultGT/Init.bin", "old");
  CreatePage();  // it lists Init
  ReadOnlyFolder lockedFolder(folder.Path(locked));
  ReadOnlyFolder defaultFolder(folder.Path("settings/DefaultGT"));
  if (!lockedFolder.Made() || !defaultFolder.Made())
    GTEST_SKIP() << "cannot make a read-only folder on this machine";

  SetText("4, _AUTOINC, 0x9F, 0x00,\n//READ(0x9F)\n");
  Click("6018");
  struct Case {
    const char* what;
    const char* file;
    int entry;
    bool results;  // "Save Read Result"
  } saves[] = {
      {"text script", "script.txt", 0, false},
      {"binary script", "script.bin", 1, false},
      {"results export", "results.csv", 0, true},
  };
  for (const Case& c : saves) {
    SCOPED_TRACE(c.what);
    Find<QCheckBox>("6039")->setChecked(c.results);
    ChooseFile(locked + c.file, c.entry);
    prompt.QueueAnswer(PromptAnswer::Ok);  // replace it
    Click("6024");
    EXPECT_EQ(folder.Read(locked + c.file), "old");
    std::vector<std::string> messages = TakeMessages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], files::kReplaceQuestion);
    EXPECT_THAT(messages[1], StartsWith(files::kSaveFailMessage));
    EXPECT_EQ(Find<QLabel>("6028")->text(), "Instruction: *");
  }
  Find<QCheckBox>("6039")->setChecked(false);

  // A default file of the same name, in a folder that may not be written.
  prompt.QueueAnswer(PromptAnswer::Ok);  // replace it
  SaveToDefault("Init");
  EXPECT_EQ(folder.Read("settings/DefaultGT/Init.bin"), "old");
  std::vector<std::string> messages = TakeMessages();
  EXPECT_THAT(messages, Contains(StartsWith(files::kSaveFailMessage)));
  EXPECT_EQ(Find<QLabel>("6028")->text(), "Instruction: *");
  EXPECT_EQ(Find<QComboBox>("6025")->currentIndex(), -1);

  // A loop log that cannot be written is refused when it is chosen, and no log is kept.
  ChooseFile(locked + "loop.txt");
  prompt.QueueAnswer(PromptAnswer::Ok);
  Find<QCheckBox>("6043")->click();
  EXPECT_THAT(TakeMessages(),
              ElementsAre(files::kReplaceQuestion, StartsWith(files::kSaveFailMessage)));
  EXPECT_FALSE(Find<QCheckBox>("6043")->isChecked());
  EXPECT_EQ(folder.Read(locked + "loop.txt"), "old");
}

}  // namespace
}  // namespace vorlik::scriptor::testing
