/*
 * Covers saving and loading of dump files. A plain save stores the text with its terminating zero.
 * An encrypted save keeps the same length with other bytes, and SaveDumpFile falls back to plain
 * when the library cannot be bound. Loading with the decryptor still reads a plain file as text.
 * Failures come back in two ways: SaveDumpFile through prompt messages, and LoadDumpFile through a
 * ReadError, which covers a missing path, a file above the size limit, and a folder.
 */
#include "plugins/regdesk/core/operations/dump_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/core/tests/temp_folder.h"

namespace vorlik::regdesk {
namespace {

// sizeof kText counts the terminating zero, which the saved file also holds.
constexpr char kText[] = "[ReadAll]\r\nScalerID=41\r\n0xFDE6=00\r\n";

class DumpFileTest : public ::testing::Test {
 protected:
  platform::testing::TempFolder folder;
  platform::ScriptedPrompt prompt;
  crypto::CLxAESEncryptComm aes;
};

TEST_F(DumpFileTest, PlainDumpIsTheTextWithATerminatingZero) {
  std::string path = folder.Path("plain.bin");
  ASSERT_EQ(SaveDumpFile(prompt, path, kText, nullptr), DumpSave::kPlain);
  EXPECT_EQ(folder.Read("plain.bin"), std::string(kText, sizeof kText));
  EXPECT_EQ(LoadDumpFile(path, nullptr), kText);
  // The same plain file reads back as text with or without the decryptor.
  EXPECT_EQ(LoadDumpFile(path, &aes), kText);  // a plain file is read as text
}

TEST_F(DumpFileTest, EncryptedDumpRoundTrips) {
  ASSERT_TRUE(aes.Bind(VORLIK_BIN_DIR));
  std::string path = folder.Path("enc.bin");
  ASSERT_EQ(SaveDumpFile(prompt, path, kText, &aes), DumpSave::kEncrypted);
  std::string stored = folder.Read("enc.bin").value_or("");
  // The encrypted file has the same size as the text plus its zero, but other bytes.
  EXPECT_EQ(stored.size(), sizeof kText);
  EXPECT_NE(stored, std::string(kText, sizeof kText));
  EXPECT_EQ(LoadDumpFile(path, &aes), kText);
  aes.Release();
}

TEST_F(DumpFileTest, WithoutTheLibraryTheTextIsSavedPlainNeverZeroFilled) {
  aes.Release();
  EXPECT_FALSE(aes.Bind("/nonexistent/"));
  std::string path = folder.Path("fallback.bin");
  // After Release, Bind on a folder without the library fails, so the save falls back to plain
  // with the full text, zero included.
  ASSERT_EQ(SaveDumpFile(prompt, path, kText, &aes), DumpSave::kPlain);
  EXPECT_EQ(folder.Read("fallback.bin"), std::string(kText, sizeof kText));
}

TEST_F(DumpFileTest, AFailedSaveLeavesNoFileAndIsReported) {
  std::string path = folder.Path("missing-folder/d.bin");
  // With no such folder, the save returns kFailed and reports the folder by its full path.
  EXPECT_EQ(SaveDumpFile(prompt, path, kText, nullptr), DumpSave::kFailed);
  EXPECT_EQ(prompt.MessageTexts(),
            std::vector<std::string>{"Save file fail! The folder " + folder.Path("missing-folder") +
                                     " does not exist."});
  platform::ReadError error;
  EXPECT_EQ(LoadDumpFile(path, nullptr, &error), std::nullopt);
  EXPECT_EQ(error.text, path + ": No such file or directory");
}

// A dump beyond the size limit is refused without being read (the file is sparse: no disk used).
TEST_F(DumpFileTest, AnOversizedFileIsRefused) {
  std::string path = folder.Path("huge.bin");
  folder.Write("huge.bin", kText);
  // truncate grows the file to one byte over kMaxWholeFileBytes without writing data. The error
  // names the limit as 64 MiB.
  ASSERT_EQ(truncate(path.c_str(), platform::kMaxWholeFileBytes + 1), 0);
  platform::ReadError error;
  EXPECT_EQ(LoadDumpFile(path, nullptr, &error), std::nullopt);
  EXPECT_TRUE(error.tooLarge);
  EXPECT_EQ(error.text, path + ": larger than 64 MiB");
}

// A folder opened as a stream threw on the first read and ended the program.
TEST_F(DumpFileTest, AFolderIsNoDump) {
  std::filesystem::create_directory(folder.Path("dump.bin"));
  // A folder at the dump path loads as nullopt, the same as an unreadable file.
  EXPECT_EQ(LoadDumpFile(folder.Path("dump.bin"), nullptr), std::nullopt);
}

}  // namespace
}  // namespace vorlik::regdesk
