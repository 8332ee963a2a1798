// Where a Read All's text is saved: the chosen file after a complete one, a file of its own
// beside it after a failed or cancelled one, and what the window then tells the user.
#include "plugins/regdesk/core/operations/read_all_file.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/tests/temp_folder.h"

namespace vorlik::regdesk {
namespace {

// The expected file contents are built as std::string(kText, sizeof kText), which keeps the
// array's closing '\0', so a saved Read All is expected to end with one zero byte.
constexpr char kText[] = "[ReadAll]\r\nScalerID=41\r\n0x0000=61\r\n";
// The earlier dump differs from kText only in the value of register 0x0000 and ends with the same
// zero byte, so comparing a file against it shows whether the save left that file alone.
const std::string kEarlier = std::string("[ReadAll]\r\nScalerID=41\r\n0x0000=12\r\n") + '\0';

// Each test gets a fresh temporary folder and a scripted prompt that records the messages a save
// would show.
class ReadAllFileTest : public ::testing::Test {
 protected:
  platform::testing::TempFolder folder;
  platform::ScriptedPrompt prompt;
};

TEST_F(ReadAllFileTest, ACompleteReadAllReplacesTheChosenFile) {
  folder.Write("d.bin", kEarlier);
  // The fourth argument marks the Read All as complete, so the text goes straight over the chosen
  // file.
  const SavedReadAll saved = SaveReadAllFile(prompt, folder.Path("d.bin"), kText, true, nullptr);
  EXPECT_EQ(saved.kind, DumpSave::kPlain);
  EXPECT_EQ(saved.path, folder.Path("d.bin"));
  EXPECT_EQ(folder.Read("d.bin"), std::string(kText, sizeof kText));
  // Only d.bin is in the folder, so a complete save leaves no side file behind.
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"d.bin"});
  // A complete save with no encryption asked leaves the window nothing to tell.
  EXPECT_EQ(ReadAllSaveNotice(folder.Path("d.bin"), saved, false), "");
}

TEST_F(ReadAllFileTest, AnUnfinishedReadAllKeepsTheChosenFileAndSavesBesideIt) {
  folder.Write("d.bin", kEarlier);
  const std::string chosen = folder.Path("d.bin");
  // With the Read All unfinished, the text goes to the chosen path with ".partial" added.
  const SavedReadAll saved = SaveReadAllFile(prompt, chosen, kText, false, nullptr);
  EXPECT_EQ(saved.kind, DumpSave::kPlain);
  EXPECT_EQ(saved.path, chosen + ".partial");
  EXPECT_EQ(folder.Read("d.bin"), kEarlier);
  EXPECT_EQ(folder.Read("d.bin.partial"), std::string(kText, sizeof kText));
  EXPECT_EQ(ReadAllSaveNotice(chosen, saved, false),
            "The Read All did not finish: " + chosen +
                " is unchanged and the registers read so far are in " + chosen + ".partial.");
}

TEST_F(ReadAllFileTest, TheNoticeSaysWhenTheTextWasNotEncrypted) {
  const std::string chosen = folder.Path("d.bin");
  struct Case {
    SavedReadAll saved;
    bool encryptionAsked;
    std::string notice;
  };
  const std::string plain = "AESEncrypt/AESEncrypt.so did not encrypt: " + chosen +
                            " holds plain text.";
  // When both things need saying, the unfinished-read sentence comes first, then a newline, then
  // the encryption sentence naming the ".partial" file rather than the chosen one.
  const std::string partialPlain = "The Read All did not finish: " + chosen +
                                   " is unchanged and the registers read so far are in " + chosen +
                                   ".partial.\nAESEncrypt/AESEncrypt.so did not encrypt: " +
                                   chosen + ".partial holds plain text.";
  const Case cases[] = {
      {{DumpSave::kEncrypted, chosen}, true, ""},
      {{DumpSave::kPlain, chosen}, true, plain},
      {{DumpSave::kPlain, chosen}, false, ""},
      {{DumpSave::kPlain, chosen + ".partial"}, true, partialPlain},
      // A failed save has told the user already.
      {{DumpSave::kFailed, chosen + ".partial"}, true, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReadAllSaveNotice(chosen, c.saved, c.encryptionAsked), c.notice) << c.saved.path;
}

TEST_F(ReadAllFileTest, AFileThatCannotBeWrittenFailsAndLeavesNothing) {
  // The "missing" folder is never created, so the file under it cannot be opened for writing.
  const std::string chosen = folder.Path("missing/d.bin");
  const SavedReadAll saved = SaveReadAllFile(prompt, chosen, kText, false, nullptr);
  EXPECT_EQ(saved.kind, DumpSave::kFailed);
  // The failure reaches the user as exactly one prompt message, and the folder stays empty: no
  // partial file is left either.
  ASSERT_EQ(prompt.MessageTexts().size(), 1u);
  EXPECT_TRUE(prompt.MessageTexts()[0].starts_with("Save file fail!"));
  EXPECT_TRUE(folder.Names().empty());
}

}  // namespace
}  // namespace vorlik::regdesk
