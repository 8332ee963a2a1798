// Load and Save on the GT page: text, plain binary and encrypted binary scripts, the failures,
// and the script the page opens again at its next start.
#include <gmock/gmock.h>

#include <QTest>
#include <QTextCursor>
#include <filesystem>
#include <optional>

#include "common/crypto/lx_aes_encrypt_comm.h"
#include "common/files/file_dialogs.h"
#include "common/files/file_replace.h"
#include "plugins/scriptor/core/page_settings.h"
#include "plugins/scriptor/core/script_files.h"
#include "plugins/scriptor/ui/tests/scriptor_page_fixture.h"

namespace vorlik::scriptor::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using platform::PromptAnswer;

std::string Bytes(std::initializer_list<uint8_t> bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// The page holds the library bound; another binding object may use it meanwhile.
std::string Decrypt(const std::string& bytes) {
  std::string plain(bytes.size(), '\0');
  crypto::CLxAESEncryptComm().Decrypt(reinterpret_cast<const uint8_t*>(bytes.data()),
                                      static_cast<uint32_t>(bytes.size()),
                                      reinterpret_cast<uint8_t*>(plain.data()));
  return plain;
}

using ScriptorPageFilesTest = ScriptorPageTest;

TEST_F(ScriptorPageFilesTest, ATextScriptSavesWithWindowsLineEndsAndLoadsBackAsText) {
  SetText("4, _AUTOINC, 0x9F, 0x00,\n//READ(0x10)\n");
  ChooseFile("script", 0);  // the filter's extension is added
  Click("6024");
  EXPECT_EQ(folder.Read("script.txt"), "4, _AUTOINC, 0x9F, 0x00,\r\n//READ(0x10)\r\n");
  EXPECT_EQ(prompt.FileRequests().back().filter, kTextFilter);

  SetText("something else");
  ChooseFile("script.txt", 0);
  Click("6023");
  EXPECT_EQ(Find<QPlainTextEdit>("6032")->toPlainText(), "4, _AUTOINC, 0x9F, 0x00,\n//READ(0x10)\n");
  EXPECT_FALSE(Find<QCheckBox>("6029")->isChecked());
  EXPECT_TRUE(Find<QPlainTextEdit>("6032")->isVisible());
  EXPECT_EQ(Find<QLabel>("6028")->text(), "Instruction:");
  EXPECT_THAT(TakeMessages(), IsEmpty());
}

TEST_F(ScriptorPageFilesTest, BinaryScriptsSaveAsTablesAndLoadBackAsRows) {
  struct Case {
    bool encrypt;
    const char* filter;
    int binEntry;  // the filter entry of .bin
  } cases[] = {{false, kTextFilter, 1}, {true, kBinFilter, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.encrypt ? "encrypted" : "plain");
    Find<QCheckBox>("6029")->setChecked(false);
    Find<QCheckBox>("6037")->setChecked(c.encrypt);
    SetText("4, _AUTOINC, 0x9F, 0x00,\n");
    folder.Write("script.bin", "old");
    ChooseFile("script.bin", c.binEntry);
    prompt.QueueAnswer(PromptAnswer::Ok);  // replace the old file
    Click("6024");
    EXPECT_EQ(prompt.FileRequests().back().filter, c.filter);
    std::string table = Bytes({0x03, 0x9F, 0x00});
    std::string saved = *folder.Read("script.bin");
    if (c.encrypt) {
      EXPECT_EQ(saved.size(), 11u);
      EXPECT_EQ(Decrypt(saved), Bytes({3, 0, 0, 0, 3, 0, 0, 0}) + table);
    } else {
      EXPECT_EQ(saved, table);
    }

    ChooseFile("script.bin", c.binEntry);
    Click("6023");
    EXPECT_EQ(Rows("6004"), QStringList({"WriteReg, 0x9F, 0x00"}));
    EXPECT_EQ(Rows("6006"), QStringList({""}));
    EXPECT_TRUE(Find<QCheckBox>("6029")->isChecked());
    EXPECT_TRUE(Find<QListWidget>("6004")->isVisible());
    EXPECT_FALSE(Find<QPlainTextEdit>("6032")->isVisible());
    EXPECT_THAT(TakeMessages(), ElementsAre(files::kReplaceQuestion));
  }
}

TEST_F(ScriptorPageFilesTest, AnEncryptedScriptShowsTheExpectedValuesOfItsReadingRows) {
  // Total length beyond the table: four skipped bytes, then one value per reading row.
  std::string table = Bytes({0x03, 0x10, 0x5A, 0x05, 0x10});
  folder.Write("expected.bin",
               Encrypt(Bytes({9, 0, 0, 0, 5, 0, 0, 0}) + table + Bytes({0, 0, 0, 0, 0x5A})));
  Find<QCheckBox>("6037")->setChecked(true);
  ChooseFile("expected.bin");
  Click("6023");
  EXPECT_EQ(Rows("6004"), QStringList({"WriteReg, 0x10, 0x5A", "ReadReg, 0x10"}));
  EXPECT_EQ(Rows("6006"), QStringList({"", "0x5A"}));
}

TEST_F(ScriptorPageFilesTest, ASaveWhoseConversionFailsLeavesTheFileAndTheModifiedMark) {
  struct Case {
    const char* name;
    bool rows;  // command rows, else the text below
    const char* file;
    int entry;
    std::vector<std::string> messages;
  } cases[] = {
      {"RowWithoutGtText", true, "old.txt", 0,
       {files::kReplaceQuestion, kCmdNotGtMessage, kNotSavedMessage}},
      {"TextThatDoesNotTranslate", false, "old.bin", 1,
       {files::kReplaceQuestion, kConvertFailMessage, kNotSavedMessage}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CreatePage();
    TakeMessages();
    if (c.rows) {
      AddRows({{"WriteReg", {"10", "1"}}, {"ScalerRun", {}}});
    } else {
      SetText("6, _AUTOINC, 0x10,\n");  // the values are missing
    }
    folder.Write(c.file, "old");
    ChooseFile(c.file, c.entry);
    prompt.QueueAnswer(PromptAnswer::Ok);
    Click("6024");
    EXPECT_EQ(folder.Read(c.file), "old");
    EXPECT_EQ(TakeMessages(), c.messages);
    if (c.rows) {
      EXPECT_EQ(Find<QLabel>("6028")->text(), "Instruction: *");
      EXPECT_FALSE(Find<QCheckBox>("6029")->isEnabled());
    }
  }
}

TEST_F(ScriptorPageFilesTest, LoadFailuresSayWhy) {
  folder.Write("empty.txt", "");
  folder.Write("beyond.bin", Bytes({0x30, 0x00}));  // not a catalogue command
  folder.Write("short.bin", Encrypt(Bytes({9, 0, 0, 0, 9, 0, 0, 0, 0x02})));
  struct Case {
    const char* file;
    int entry;
    bool encrypt;
    const char* message;
  } cases[] = {
      {"missing.txt", 0, false, files::kFileMissingMessage},
      {"empty.txt", 0, false, kOpenFileFailMessage},
      {"beyond.bin", 1, false, kFileIllegalMessage},
      {"short.bin", 0, true, kFileIllegalMessage},  // the header announces more than there is
  };
  for (const Case& c : cases) {
    Find<QCheckBox>("6037")->setChecked(c.encrypt);
    ChooseFile(c.file, c.entry);
    Click("6023");
    EXPECT_THAT(TakeMessages(), ElementsAre(c.message)) << c.file;
  }
}

TEST_F(ScriptorPageFilesTest, LoadAsksBeforeDroppingChangedRows) {
  AddRows({{"WriteReg", {"10", "1"}}});
  folder.Write("other.txt", "//READ(0x10)\r\n");
  ChooseFile("other.txt");
  Click("6023");  // Cancel: the question's empty answer
  EXPECT_THAT(TakeMessages(), ElementsAre(kChangesLostQuestion));
  EXPECT_EQ(Rows("6004"), QStringList({"WriteReg, 0x10, 0x01"}));
  EXPECT_EQ(Find<QLabel>("6028")->text(), "Instruction: *");

  prompt.QueueAnswer(PromptAnswer::Ok);
  Click("6023");  // the queued file is still there for this Load
  EXPECT_THAT(TakeMessages(), ElementsAre(kChangesLostQuestion));
  EXPECT_EQ(Find<QPlainTextEdit>("6032")->toPlainText(), "//READ(0x10)\n");
  EXPECT_EQ(Find<QLabel>("6028")->text(), "Instruction:");
}

TEST_F(ScriptorPageFilesTest, ALoadThatGetsNoFileLeavesThePageAsItWas) {
  auto* defaults = Find<QComboBox>("6025");
  defaults->addItem("Init");
  defaults->setCurrentIndex(0);
  // Text mode asks no question; the text keeps its selection.
  SetText("//READ(0x10)\n//READ(0x11)\n");
  auto* text = Find<QPlainTextEdit>("6032");
  QTextCursor selection = text->textCursor();
  selection.setPosition(13);
  selection.setPosition(20, QTextCursor::KeepAnchor);
  text->setTextCursor(selection);
  Click("6023");  // the dialog cancelled: nothing queued
  EXPECT_THAT(TakeMessages(), IsEmpty());
  EXPECT_EQ(text->toPlainText(), "//READ(0x10)\n//READ(0x11)\n");
  EXPECT_EQ(text->textCursor().selectedText(), "//READ(");
  EXPECT_EQ(defaults->currentIndex(), 0);

  SetText("");  // command mode starts from the rows the editor adds
  AddRows({{"WriteReg", {"10", "1"}}, {"Sleep", {"5"}}});
  Find<QListWidget>("6004")->setCurrentRow(1);
  defaults->setCurrentIndex(0);
  struct Case {
    const char* what;
    std::optional<PromptAnswer> answer;  // to the changes-lost question; none: Cancel
    std::optional<platform::FileChoice> file;  // after an Ok; none: the dialog cancelled
    std::vector<std::string> messages;
  } cases[] = {
      {"question cancelled", std::nullopt, std::nullopt, {kChangesLostQuestion}},
      {"dialog cancelled", PromptAnswer::Ok, std::nullopt, {kChangesLostQuestion}},
      {"blank name", PromptAnswer::Ok, platform::FileChoice{" ", 0}, {kChangesLostQuestion}},
      {"missing file", PromptAnswer::Ok, platform::FileChoice{folder.Path("missing.txt"), 0},
       {kChangesLostQuestion, files::kFileMissingMessage}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.answer) {
      prompt.QueueAnswer(*c.answer);
      prompt.QueueFile(c.file);
    }
    Click("6023");
    EXPECT_EQ(TakeMessages(), c.messages);
    EXPECT_EQ(Rows("6004"), QStringList({"WriteReg, 0x10, 0x01", "Sleep, 5"}));
    EXPECT_EQ(Rows("6006"), QStringList({"", ""}));
    EXPECT_EQ(Selected("6004"), 1);
    EXPECT_EQ(Find<QLabel>("6028")->text(), "Instruction: *");
    EXPECT_EQ(defaults->currentIndex(), 0);
  }
}

TEST_F(ScriptorPageFilesTest, TheLastPlainScriptOpensAgainAtTheNextStart) {
  SetText("//READ(0x10)\n");
  ChooseFile("last.txt");
  Click("6024");
  page->close();
  EXPECT_EQ(ReadPageSettings(folder.Path("settings/Setting.ini")).lastScript,
            folder.Path("last.txt"));

  CreatePage();
  EXPECT_EQ(Find<QPlainTextEdit>("6032")->toPlainText(), "//READ(0x10)\n");
  EXPECT_EQ(Find<QLabel>("6028")->text(), "Instruction:");

  // A script that has gone or been emptied since is forgotten without a word.
  for (bool gone : {false, true}) {
    page->close();
    ASSERT_TRUE(WritePageSettings({200, 12000, false, folder.Path("last.txt")},
                                  folder.Path("settings/Setting.ini")));
    if (gone)
      std::filesystem::remove(folder.Path("last.txt"));
    else
      folder.Write("last.txt", "");
    CreatePage();
    EXPECT_EQ(Find<QPlainTextEdit>("6032")->toPlainText(), "");
    EXPECT_THAT(TakeMessages(), IsEmpty());
  }
  page->close();
  EXPECT_EQ(ReadPageSettings(folder.Path("settings/Setting.ini")).lastScript, "");
}

TEST_F(ScriptorPageFilesTest, ClosingWithUnsavedRowsAsksAndCancelKeepsThePage) {
  AddRows({{"WriteReg", {"10", "1"}}});
  EXPECT_FALSE(page->close());  // Cancel: the question's empty answer
  EXPECT_THAT(TakeMessages(), ElementsAre("Do you want to save before close?"));
  EXPECT_THAT(host->messages, ::testing::Contains(std::pair<platform::UINT, platform::WPARAM>(
                                  1268, 0)));
  prompt.QueueAnswer(PromptAnswer::No);
  EXPECT_TRUE(page->close());
}

// A script typed in text mode is work to lose like a changed list: marked, and offered for
// saving when the page closes.
TEST_F(ScriptorPageFilesTest, TypedTextIsMarkedAndOfferedForSavingOnClose) {
  QTest::keyClicks(Find<QPlainTextEdit>("6032"), "//READ(0x10)");
  EXPECT_EQ(Find<QLabel>("6028")->text(), "Instruction: *");
  EXPECT_TRUE(Find<QCheckBox>("6029")->isEnabled());  // the text turns into rows without loss

  EXPECT_FALSE(page->close());  // Cancel: the question's empty answer
  EXPECT_THAT(TakeMessages(), ElementsAre("Do you want to save before close?"));
  EXPECT_THAT(host->messages, ::testing::Contains(std::pair<platform::UINT, platform::WPARAM>(
                                  1268, 0)));
  // Yes whose file dialog is cancelled keeps the page too: nothing was saved.
  prompt.QueueAnswer(PromptAnswer::Yes);
  EXPECT_FALSE(page->close());
  prompt.QueueAnswer(PromptAnswer::Yes);
  ChooseFile("typed.txt");
  EXPECT_TRUE(page->close());
  EXPECT_EQ(folder.Read("typed.txt"), "//READ(0x10)");
}

}  // namespace
}  // namespace vorlik::scriptor::testing
