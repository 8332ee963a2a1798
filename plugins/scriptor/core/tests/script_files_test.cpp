/*
 * Drives ScriptFiles and the free conversion functions over real files in a temporary folder: GT
 * text saved as plain or AES-encrypted tables, binary and text files loaded back or refused, rows
 * turned into GT text and back, CSV export, inserted read-backs, and default files kept across a
 * program and a settings folder. The fixture binds the AES library before each test and releases
 * it after. Scripted prompts queue file choices and answers and record every message in order.
 * Compile is the reference translation each round trip is compared with.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>

#include "common/files/file_dialogs.h"
#include "common/files/file_replace.h"
#include "common/script/gt_script.h"
#include "platform/core/atomic_file.h"
#include "platform/core/tests/temp_folder.h"
#include "plugins/scriptor/core/command_catalogue.h"
#include "plugins/scriptor/core/default_files.h"
#include "plugins/scriptor/core/run_engine.h"
#include "plugins/scriptor/core/script_files.h"
#include "plugins/scriptor/core/tests/recording_sink.h"

namespace vorlik::scriptor {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::string Bytes(std::initializer_list<uint8_t> bytes) { return std::string(bytes.begin(), bytes.end()); }

// Translates with the default delay ratio into a kTableCapacity-byte table, expects success and
// trims the table to the length written.
std::vector<uint8_t> Compile(std::string_view text) {
  platform::ScriptedPrompt prompt;
  std::vector<uint8_t> table(kTableCapacity);
  size_t length = 0;
  EXPECT_EQ(script::ConvertGtToCmdTable(text, kDefaultDelayRatio, table, length, prompt), 0);
  table.resize(length);
  return table;
}

class ScriptFilesTest : public ::testing::Test {
 protected:
  // Every test depends on the AES library bound from the build's binary folder; if binding fails
  // the test stops here.
  void SetUp() override { ASSERT_TRUE(aes.Bind(VORLIK_BIN_DIR)); }
  void TearDown() override { aes.Release(); }

  // The output buffer is as long as the input, so the test can look inside what an encrypted save
  // wrote; Encrypt builds the files an encrypted load must read.
  std::vector<uint8_t> Decrypt(const std::string& bytes) {
    std::vector<uint8_t> plain(bytes.size(), 0);
    aes.Decrypt(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()),
                plain.data());
    return plain;
  }
  std::string Encrypt(const std::vector<uint8_t>& plain) {
    std::string bytes(plain.size(), '\0');
    aes.Encrypt(plain.data(), static_cast<uint32_t>(plain.size()),
                reinterpret_cast<uint8_t*>(bytes.data()));
    return bytes;
  }

  platform::testing::TempFolder folder;
  crypto::CLxAESEncryptComm aes;
  ScriptDocument document;
  RunOptions options;
  platform::ScriptedPrompt prompt;
  testing::RecordingSink sink;
  // Declared after the members it is handed, so those are constructed first.
  ScriptFiles files{document, options, prompt, sink, &aes};
};

// A plain save writes the compiled table alone. An encrypted save writes 11 bytes that decrypt to
// an eight-byte header, whose second word is the table length 3, and then the same three table
// bytes. Either file, loaded with encrypt set to match, gives command mode and one catalogue row.
TEST_F(ScriptFilesTest, AWriteSavedAsBinaryLoadsBackAsItsCatalogueRow) {
  document.text = "4, _AUTOINC, 0x9F, 0x00,";
  ASSERT_TRUE(files.SaveScript(folder.Path("plain.bin")));
  EXPECT_EQ(folder.Read("plain.bin"), Bytes({0x03, 0x9F, 0x00}));

  files.encrypt = true;
  ASSERT_TRUE(files.SaveScript(folder.Path("secret.bin")));
  std::string encrypted = *folder.Read("secret.bin");
  EXPECT_EQ(encrypted.size(), 11u);
  EXPECT_THAT(Decrypt(encrypted), ElementsAre(3, 0, 0, 0, 3, 0, 0, 0, 0x03, 0x9F, 0x00));

  for (bool encrypt : {false, true}) {
    files.encrypt = encrypt;
    document = {};
    ASSERT_TRUE(files.LoadScript(folder.Path(encrypt ? "secret.bin" : "plain.bin")));
    EXPECT_EQ(document.mode, EditMode::Command);
    EXPECT_THAT(document.instructions, ElementsAre("WriteReg, 0x9F, 0x00"));
  }
  EXPECT_THAT(prompt.MessageTexts(), IsEmpty());
}

// The payload holds the header, an eight-byte table of three commands, four 0xEE bytes, and then
// one expected byte for each reading row. The expected bytes go to the reading rows in order, so
// the write row between them gets an empty result.
TEST_F(ScriptFilesTest, AnEncryptedPayloadMayCarryExpectedValuesForTheReadingRows) {
  std::vector<uint8_t> table = {0x05, 0xAC, 0x03, 0x10, 0x01, 0x12, 0x02, 0x10};
  std::vector<uint8_t> payload = {20, 0, 0, 0, 8, 0, 0, 0};
  payload.insert(payload.end(), table.begin(), table.end());
  payload.insert(payload.end(), {0xEE, 0xEE, 0xEE, 0xEE, 0x5A, 0x6B});
  folder.Write("expected.bin", Encrypt(payload));
  files.encrypt = true;
  ASSERT_TRUE(files.LoadScript(folder.Path("expected.bin")));
  EXPECT_THAT(document.instructions,
              ElementsAre("ReadReg, 0xAC", "WriteReg, 0x10, 0x01", "ReadRegEx, 0x0210"));
  EXPECT_THAT(document.results, ElementsAre("0x5A", "", "0x6B"));
}

// Each refused load shows one message. An encrypted file shorter than its header says and a table
// with an unknown opcode show kFileIllegalMessage; a missing or empty text file shows
// kOpenFileFailMessage.
TEST_F(ScriptFilesTest, BadBinaryFilesSayWhy) {
  // The header announces a longer table than the file holds.
  folder.Write("short.bin", Encrypt({9, 0, 0, 0, 9, 0, 0, 0, 0x02}));
  // Opcode 0x21 has no catalogue line.
  folder.Write("foreign.bin", Bytes({0x02, 0x21, 0, 0, 0, 0, 0, 1, 1}));
  // LoadScript reads a binary as encrypted or plain by this flag, so it is set for each file.
  files.encrypt = true;
  EXPECT_FALSE(files.LoadScript(folder.Path("short.bin")));
  files.encrypt = false;
  // The rows before the command stay to be looked at, but the script did not load whole.
  EXPECT_FALSE(files.LoadScript(folder.Path("foreign.bin")));
  EXPECT_THAT(document.instructions, ElementsAre("ScalerStop"));
  EXPECT_FALSE(files.LoadScript(folder.Path("missing.txt")));
  folder.Write("empty.txt", "");
  EXPECT_FALSE(files.LoadScript(folder.Path("empty.txt")));
  EXPECT_THAT(prompt.MessageTexts(), ElementsAre(kFileIllegalMessage, kFileIllegalMessage,
                                                 kOpenFileFailMessage, kOpenFileFailMessage));
}

// Read plainly, an encrypted script is random bytes that may decode into commands: it is known
// by its decrypted header and refused, whatever its bytes happen to decode to.
TEST_F(ScriptFilesTest, AnEncryptedScriptReadPlainlyIsRefused) {
  // Each compiled script is wrapped by EncryptedPayload and encrypted. Loaded with encrypt off, it
  // must fail and leave no rows. With encrypt on it loads and shows nothing, so there is exactly
  // one kFileIllegalMessage per script.
  const char* scripts[] = {"4, _AUTOINC, 0x9F, 0x00,", "//READ(0x10)", "0, 1, 0, 2,"};
  for (const char* text : scripts) {
    folder.Write("secret.bin", Encrypt(EncryptedPayload(Compile(text))));
    files.encrypt = false;
    document = {};
    EXPECT_FALSE(files.LoadScript(folder.Path("secret.bin"))) << text;
    EXPECT_THAT(document.instructions, IsEmpty()) << text;
    files.encrypt = true;
    EXPECT_TRUE(files.LoadScript(folder.Path("secret.bin"))) << text;
  }
  EXPECT_EQ(prompt.MessageTexts(), std::vector<std::string>(std::size(scripts), kFileIllegalMessage));
  // A plain table is no encrypted payload.
  folder.Write("plain.bin", Bytes({0x03, 0x9F, 0x00, 0x05, 0x10, 0x02, 0x01, 0x02}));
  files.encrypt = false;
  EXPECT_TRUE(files.LoadScript(folder.Path("plain.bin")));
  EXPECT_THAT(document.instructions, ElementsAre("WriteReg, 0x9F, 0x00", "ReadReg, 0x10",
                                                 "ScalerStop", "ScalerRun", "ScalerStop"));
}

// A script beyond the size limit is refused before it is read (the files are sparse: no disk is
// used, and reading one whole would take its size in memory).
TEST_F(ScriptFilesTest, OversizedScriptsAreRefusedBeforeTheyAreRead) {
  // truncate grows each file to one byte past platform::kMaxWholeFileBytes. Both the text and the
  // binary name are refused, and each message carries kOpenFileFailMessage, the path and the
  // limit.
  std::vector<std::string> expected;
  for (const char* name : {"huge.txt", "huge.bin"}) {
    folder.Write(name, "4, _AUTOINC, 0x9F, 0x00,\r\n");
    ASSERT_EQ(truncate(folder.Path(name).c_str(), platform::kMaxWholeFileBytes + 1), 0);
    EXPECT_FALSE(files.LoadScript(folder.Path(name))) << name;
    expected.push_back(std::string(kOpenFileFailMessage) + " " + folder.Path(name) +
                       ": larger than 64 MiB");
  }
  EXPECT_EQ(prompt.MessageTexts(), expected);
}

// LF, a lone CR and CRLF all become CRLF, and a text load leaves text mode; the blank line of
// "a\n\nb" does not survive.
TEST_F(ScriptFilesTest, TextFilesLoadWithWindowsLineEnds) {
  struct Case {
    const char* file;
    const char* text;
  } cases[] = {
      {"a\nb\n", "a\r\nb\r\n"}, {"a\rb", "a\r\nb"}, {"a\n\nb", "a\r\nb"}, {"a\r\nb", "a\r\nb"}};
  for (const Case& c : cases) {
    folder.Write("script.txt", c.file);
    ASSERT_TRUE(files.LoadScript(folder.Path("script.txt")));
    EXPECT_EQ(document.text, c.text);
    EXPECT_EQ(document.mode, EditMode::Text);
  }
}

TEST_F(ScriptFilesTest, RowsBecomeGtTextWithPageLinesOnlyWhenThePageChanges) {
  auto text = CommandListToGtText(
      {"WriteRegEx, 0x0010, 0x11", "WriteRegEx, 0x0210, 0x55", "WriteRegEx, 0x0211, 0x66",
       "WriteRegsEx, 0x0312, 2, 1, (0x01,0x02)", "WriteRegs, 0x20, 2, 0, (0xA,0xB)",
       "Sleep, 2", "ReadReg, 0xAC"},
      10, prompt, sink);
  ASSERT_TRUE(text);
  EXPECT_EQ(*text,
            "\t4,\t_NON_AUTOINC,\t0x10,\t0x11,\r\n"
            "\t4,\t_NON_AUTOINC,\t0x9F,\t0x02,\r\n"
            "\t4,\t_NON_AUTOINC,\t0x10,\t0x55,\r\n"
            "\t4,\t_NON_AUTOINC,\t0x11,\t0x66,\r\n"
            "\t4,\t_NON_AUTOINC,\t0x9F,\t0x03,\r\n"
            "\t5,\t_AUTOINC,\t0x12,\t0x01,0x02,\r\n"
            "\t5,\t_NON_AUTOINC,\t0x20,\t0x0A,0x0B,\r\n"
            "//DELAY(20)\r\n"
            "//READ(0xAC, ???? )\r\n");
  EXPECT_THAT(sink.codes, ElementsAre(kReadCheckValueLost));

  // ScalerRun has no GT form and Foo no catalogue line: each conversion returns nothing and shows
  // kCmdNotGtMessage or kItemConvertFailMessage.
  EXPECT_FALSE(CommandListToGtText({"ScalerRun"}, 10, prompt, sink));
  EXPECT_FALSE(CommandListToGtText({"Foo"}, 10, prompt, sink));
  EXPECT_THAT(prompt.MessageTexts(), ElementsAre(kCmdNotGtMessage, kItemConvertFailMessage));
}

// A sleep becomes //DELAY(ms * ratio), computed in 64 bits; a ratio whose product the text's
// 32-bit number cannot hold (or a ratio below 1) is refused instead of wrapping.
TEST_F(ScriptFilesTest, SleepBecomesADelayOnlyWhenTheTextCanHoldIt) {
  // The product must fit an unsigned 32-bit number. 65535 × 65537 = 4294967295 fits; 65535 × 65538
  // = 4295032830 does not. 1 × INT32_MAX fits, while 3 × INT32_MAX = 6442450941 and 40000 × 111111
  // = 4444440000 do not. Ratios of -10 and 0 are refused outright.
  struct Case {
    const char* row;
    int32_t ratio;
    const char* text;  // null when refused
  } cases[] = {
      {"Sleep, 65535", 65537, "//DELAY(4294967295)\r\n"},
      {"Sleep, 65535", 65538, nullptr},
      {"Sleep, 1", INT32_MAX, "//DELAY(2147483647)\r\n"},
      {"Sleep, 3", INT32_MAX, nullptr},
      {"Sleep, 40000", 111111, nullptr},  // wrapped to //DELAY(149472704) before
      {"Sleep, 5", -10, nullptr},
      {"Sleep, 5", 0, nullptr},
  };
  for (const Case& c : cases) {
    platform::ScriptedPrompt casePrompt;
    auto text = CommandListToGtText({c.row}, c.ratio, casePrompt, sink);
    if (!c.text) {
      EXPECT_EQ(text, std::nullopt) << c.row << " " << c.ratio;
      EXPECT_THAT(casePrompt.MessageTexts(), ElementsAre(kItemConvertFailMessage));
      continue;
    }
    // Translating the delay back with the same ratio must give exactly the bytes
    // EncodeCatalogueLine makes for the sleep row, so the ratio divides out with nothing lost.
    ASSERT_EQ(text, c.text) << c.row << " " << c.ratio;
    // And back: the same sleep.
    std::vector<uint8_t> table(16);
    size_t length = 0;
    ASSERT_EQ(script::ConvertGtToCmdTable(*text, c.ratio, table, length, casePrompt), 0);
    std::vector<uint8_t> row;
    ASSERT_TRUE(EncodeCatalogueLine(c.row, row));
    EXPECT_EQ(std::vector<uint8_t>(table.begin(), table.begin() + length), row) << c.row;
  }
}

// Text compiled to a table, turned into rows, back into text at the same ratio and compiled again
// must give the identical table: a page write, a single write, a counted write and a delay.
TEST_F(ScriptFilesTest, TextToTableToRowsToTextKeepsTheTable) {
  const std::string text =
      "4, _NON_AUTOINC, 0x9F, 0x02,\r\n4, _AUTOINC, 0x10, 0x55,\r\n"
      "6, _AUTOINC, 0x20, 1, 2, 3,\r\n//DELAY(24000)\r\n";
  std::vector<uint8_t> table = Compile(text);
  ASSERT_TRUE(TableToCatalogueLines(table, {}, document, prompt));
  auto again = CommandListToGtText(document.instructions, kDefaultDelayRatio, prompt, sink);
  ASSERT_TRUE(again);
  EXPECT_EQ(Compile(*again), table);
}

// Save picks the existing old.txt and is answered to replace it. ScalerRun then fails the
// conversion, so old.txt keeps its text and the modified mark stays. SaveScript to old.bin fails
// the same way on Foo. The messages run: the question, kCmdNotGtMessage and kNotSavedMessage, then
// kSelectionConvertFailMessage and kNotSavedMessage.
TEST_F(ScriptFilesTest, AFailedConversionWritesNothingAndKeepsTheModifiedMark) {
  folder.Write("old.txt", "old");
  folder.Write("old.bin", "old");
  document.mode = EditMode::Command;
  document.instructions = {"WriteReg, 0x10, 0x01", "ScalerRun"};
  document.modified = true;
  prompt.QueueFile(platform::FileChoice{folder.Path("old.txt"), 0});
  prompt.QueueAnswer(platform::PromptAnswer::Ok);  // replace it
  EXPECT_FALSE(files.Save());
  EXPECT_TRUE(document.modified);
  EXPECT_EQ(folder.Read("old.txt"), "old");
  document.instructions = {"WriteReg, 0x10, 0x01", "Foo"};
  EXPECT_FALSE(files.SaveScript(folder.Path("old.bin")));
  EXPECT_EQ(folder.Read("old.bin"), "old");
  EXPECT_THAT(prompt.MessageTexts(),
              ElementsAre(vorlik::files::kReplaceQuestion, kCmdNotGtMessage, kNotSavedMessage,
                          kSelectionConvertFailMessage, kNotSavedMessage));
}

// lastScript follows each plain save or successful load: a.txt, the plain b.bin, then a.txt again.
// An encrypted save clears it. A load that finds no file, or a save with no file queued, leaves
// the last plain binary in place.
TEST_F(ScriptFilesTest, LoadAndSaveRememberTheLastPlainScript) {
  document.text = "4, _AUTOINC, 0x9F, 0x00,";
  prompt.QueueFile(platform::FileChoice{folder.Path("a.txt"), 0});
  ASSERT_TRUE(files.Save());
  EXPECT_EQ(files.lastScript, folder.Path("a.txt"));
  prompt.QueueFile(platform::FileChoice{folder.Path("b.bin"), 1});
  ASSERT_TRUE(files.Save());
  prompt.QueueFile(platform::FileChoice{folder.Path("a.txt"), 0});
  ASSERT_EQ(files.Load(), LoadOutcome::Loaded);
  EXPECT_EQ(files.lastScript, folder.Path("a.txt"));
  // An encrypted script is not opened again by itself.
  files.encrypt = true;
  prompt.QueueFile(platform::FileChoice{folder.Path("secret.bin"), 0});
  ASSERT_TRUE(files.Save());
  EXPECT_EQ(files.lastScript, "");
  files.encrypt = false;
  // Nothing loaded or saved: the last script stays.
  prompt.QueueFile(platform::FileChoice{folder.Path("b.bin"), 1});
  ASSERT_EQ(files.Load(), LoadOutcome::Loaded);
  prompt.QueueFile(platform::FileChoice{folder.Path("missing.txt"), 0});
  EXPECT_EQ(files.Load(), LoadOutcome::NoFile);
  EXPECT_FALSE(files.Save());  // the dialog is cancelled
  EXPECT_EQ(files.lastScript, folder.Path("b.bin"));
}

// Every case starts from a modified command document with one row, one result and a selection, so
// the changes-lost question comes first. Cancelling it, cancelling the dialog, a blank name and a
// missing file give NoFile and keep all of that; only the missing file adds a message. An empty
// file gives Failed and still clears rows, results, selection and the mark.
TEST_F(ScriptFilesTest, OnlyALoadThatGetsAFileChangesTheScript) {
  using platform::FileChoice;
  using platform::PromptAnswer;
  folder.Write("empty.txt", "");
  struct Case {
    const char* what;
    PromptAnswer answer;             // to the changes-lost question
    std::optional<FileChoice> file;  // the dialog's answer; none: cancelled
    LoadOutcome outcome;
    std::vector<std::string> messages;
  } cases[] = {
      {"question cancelled", PromptAnswer::Cancel, FileChoice{folder.Path("empty.txt"), 0},
       LoadOutcome::NoFile, {kChangesLostQuestion}},
      {"dialog cancelled", PromptAnswer::Ok, std::nullopt, LoadOutcome::NoFile,
       {kChangesLostQuestion}},
      {"blank name", PromptAnswer::Ok, FileChoice{"  ", 0}, LoadOutcome::NoFile,
       {kChangesLostQuestion}},
      {"missing file", PromptAnswer::Ok, FileChoice{folder.Path("missing.txt"), 0},
       LoadOutcome::NoFile, {kChangesLostQuestion, files::kFileMissingMessage}},
      // A file that does not load still replaces the script.
      {"empty file", PromptAnswer::Ok, FileChoice{folder.Path("empty.txt"), 0},
       LoadOutcome::Failed, {kChangesLostQuestion, kOpenFileFailMessage}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::ScriptedPrompt casePrompt;
    ScriptDocument caseDocument;
    caseDocument.mode = EditMode::Command;
    caseDocument.instructions = {"WriteReg, 0x10, 0x01"};
    caseDocument.results = {"0x5A,"};
    caseDocument.selectedRow = 0;
    caseDocument.modified = true;
    // A fresh prompt, document and ScriptFiles per case, so queued answers and loaded state cannot
    // carry over between cases.
    ScriptFiles caseFiles{caseDocument, options, casePrompt, sink, &aes};
    casePrompt.QueueAnswer(c.answer);
    casePrompt.QueueFile(c.file);
    EXPECT_EQ(caseFiles.Load(), c.outcome);
    EXPECT_EQ(casePrompt.MessageTexts(), c.messages);
    bool unchanged = c.outcome == LoadOutcome::NoFile;
    EXPECT_EQ(caseDocument.modified, unchanged);
    EXPECT_EQ(caseDocument.instructions.size(), unchanged ? 1u : 0u);
    EXPECT_EQ(caseDocument.results.size(), unchanged ? 1u : 0u);
    EXPECT_EQ(caseDocument.selectedRow.has_value(), unchanged);
  }
}

// Each text line becomes a CSV row: its commas turn into semicolons, then come ", ", its result or
// nothing, ", " and CRLF. The part after the last CRLF also gets a row, ", , ". Results match
// lines by index. In command mode, saving read results is refused with kNotSupportMessage.
TEST_F(ScriptFilesTest, ResultsExportAsCsv) {
  EXPECT_EQ(ResultsCsvText("//READ(0xAC, 1)\r\nx\r\n", {"0x5A,"}),
            "Cmd, Result, \r\n//READ(0xAC; 1), 0x5A,, \r\nx, , \r\n, , \r\n");
  // Lines written from command rows begin with a tab; blanks on either side are the line's too.
  EXPECT_EQ(ResultsCsvText("\t4,\t_NON_AUTOINC,\t0x10,\t0x01,\r\n  //READ(0x10) \r\n",
                           {"", "0x01,"}),
            "Cmd, Result, \r\n"
            "\t4;\t_NON_AUTOINC;\t0x10;\t0x01;, , \r\n"
            "  //READ(0x10) , 0x01,, \r\n"
            ", , \r\n");
  document.mode = EditMode::Command;
  files.saveReadResult = true;
  prompt.QueueFile(platform::FileChoice{folder.Path("r.csv"), 0});
  EXPECT_FALSE(files.Save());
  EXPECT_THAT(prompt.MessageTexts(), ElementsAre(kNotSupportMessage));
}

// Each byte written gets a //DELAY of the given time and a //READ with its exact 8-bit pattern.
// Auto-increment 0x01, 0x02 at 0x10 reads back 0x10 and 0x11. Non-incrementing 0x03, 0x04 at 0x20
// reads only 0x20, expecting 0x04. Six added lines are returned, the last line gains its CRLF, and
// results gets a blank at each inserted line.
TEST_F(ScriptFilesTest, InsertAddsReadBacksAfterEveryWriteLine) {
  std::string text = "5, _AUTOINC, 0x10, 0x01, 0x02,\r\n// x\r\n5, _NON_AUTOINC, 0x20, 0x03, 0x04,";
  std::vector<std::string> results = {"a", "b", "c"};
  EXPECT_EQ(InsertReadBacks(text, 200, results), 6u);
  EXPECT_EQ(text,
            "5, _AUTOINC, 0x10, 0x01, 0x02,\r\n"
            "//DELAY(200)\r\n//READ(0x10, 8'b00000001) // reg 0x10=0x01\r\n"
            "//DELAY(200)\r\n//READ(0x11, 8'b00000010) // reg 0x11=0x02\r\n"
            "// x\r\n"
            "5, _NON_AUTOINC, 0x20, 0x03, 0x04,\r\n"
            "//DELAY(200)\r\n//READ(0x20, 8'b00000100) // reg 0x20=0x04\r\n");
  EXPECT_EQ(results, (std::vector<std::string>{"a", "", "", "", "", "b", "c", "", ""}));
  std::string none = "// nothing\r\n";
  EXPECT_EQ(InsertReadBacks(none, 200, results), 0u);
}

// A bit write reads back the bits its masks set and clear (it read back its masks as registers
// before); a 32-bit write reads back 32 bits (it read register 0x01, the stream's marker).
TEST_F(ScriptFilesTest, InsertReadsBackBitWritesAnd32BitWrites) {
  // With delay 7, mask 0xF0 and value 0x05 leave the masked bits as X, giving XXXX0101; mask 0xFF
  // with 0x00 adds nothing. 32-bit writes read back with //NAREAD32: auto-increment steps the
  // address by 4 per value, and non-incrementing expects the last value. Mask 0xFFFF00FF with
  // 0xAA00 checks only bits 8 to 15.
  struct Case {
    const char* line;
    const char* readBacks;
  } cases[] = {
      {"5, _NON_AUTOINC_BIT, 0x10, 0xF0, 0x05,",
       "//DELAY(7)\r\n//READ(0x10, 8'bXXXX0101) // reg 0x10=(reg&0xF0)|0x05\r\n"},
      // A bit write that changes no bit has nothing to check.
      {"5, _NON_AUTOINC_BIT, 0x10, 0xFF, 0x00,", ""},
      {"4, _AUTOINC_32, 0x1000, 0xA1B2C3,",
       "//DELAY(7)\r\n//NAREAD32(1, 0x00001000) 32'b00000000_10100001_10110010_11000011 "
       "// reg 0x00001000=0x00A1B2C3\r\n"},
      {"5, _AUTOINC_32, 0x1000, 1, 0x80000000,",
       "//DELAY(7)\r\n//NAREAD32(1, 0x00001000) 32'b00000000_00000000_00000000_00000001 "
       "// reg 0x00001000=0x00000001\r\n"
       "//DELAY(7)\r\n//NAREAD32(1, 0x00001004) 32'b10000000_00000000_00000000_00000000 "
       "// reg 0x00001004=0x80000000\r\n"},
      {"5, _NON_AUTOINC_32, 0x1000, 1, 2,",
       "//DELAY(7)\r\n//NAREAD32(1, 0x00001000) 32'b00000000_00000000_00000000_00000010 "
       "// reg 0x00001000=0x00000002\r\n"},
      {"5, _NON_AUTOINC_BIT_32, 0x1000, 0xFFFF00FF, 0xAA00,",
       "//DELAY(7)\r\n//NAREAD32(1, 0x00001000) 32'bXXXXXXXX_XXXXXXXX_10101010_XXXXXXXX "
       "// reg 0x00001000=(reg&0xFFFF00FF)|0x0000AA00\r\n"},
      // Symbols in any case, as the translation reads them.
      {"4, _autoinc, 0x10, 0x5A,", "//DELAY(7)\r\n//READ(0x10, 8'b01011010) // reg 0x10=0x5A\r\n"},
  };
  for (const Case& c : cases) {
    std::string text = std::string(c.line) + "\r\n";
    std::vector<std::string> results;
    InsertReadBacks(text, 7, results);
    EXPECT_EQ(text, std::string(c.line) + "\r\n" + c.readBacks) << c.line;
    // Every read-back translates into a read of the register written.
    std::string_view added = std::string_view(text).substr(std::string(c.line).size() + 2);
    if (!added.empty()) {
      EXPECT_FALSE(Compile(added).empty()) << c.line;
    }
  }
}

// Only .bin files of DefaultGT are listed, by name without the extension. SaveToDefault writes the
// plain table to the settings folder even with encrypt set; the name is still listed once, and its
// path becomes the settings copy. An empty name and an existing name are refused, the second after
// kNameExistsQuestion with no answer queued. After DeleteDefaultFile, neither folder lists Init.
TEST_F(ScriptFilesTest, DefaultFilesComeFromBothFoldersAndAreSavedToTheSettingsFolder) {
  DefaultFolders folders{folder.Path("program/"), folder.Path("settings/")};
  std::filesystem::create_directories(folders.program + kDefaultFolderName);
  folder.Write("program/DefaultGT/Init.bin", Bytes({0x02}));
  folder.Write("program/DefaultGT/notes.txt", "x");
  EXPECT_THAT(DefaultFileNames(folders), ElementsAre("Init"));
  EXPECT_EQ(DefaultFilePath(folders, "Init"), folders.program + "DefaultGT/Init.bin");

  document.text = "4, _AUTOINC, 0x9F, 0x00,";
  files.encrypt = true;
  ASSERT_TRUE(SaveToDefault(files, folders, "Init", prompt));
  EXPECT_EQ(folder.Read("settings/DefaultGT/Init.bin"), Bytes({0x03, 0x9F, 0x00}));
  EXPECT_THAT(DefaultFileNames(folders), ElementsAre("Init"));
  EXPECT_EQ(DefaultFilePath(folders, "Init"), folders.settings + "DefaultGT/Init.bin");

  EXPECT_FALSE(AcceptDefaultName("", {"Init"}, prompt));
  EXPECT_FALSE(AcceptDefaultName("Init", {"Init"}, prompt));
  EXPECT_TRUE(AcceptDefaultName("Other", {"Init"}, prompt));
  EXPECT_THAT(prompt.MessageTexts(), ElementsAre(kNameNullMessage, kNameExistsQuestion));

  EXPECT_TRUE(DeleteDefaultFile(folders, "Init", prompt));
  EXPECT_THAT(DefaultFileNames(folders), IsEmpty());
}

// File names are case-sensitive: "TEST" beside "test" is a second file, listed and kept apart,
// and saving it asks nothing (asked "replace?", the old file stayed beside the new one).
TEST_F(ScriptFilesTest, DefaultFileNamesDifferInCase) {
  // Test.BIN is not listed, so only a lower-case .bin counts. TEST is accepted with no question,
  // saved beside test, and listed before it, while test.bin keeps its bytes. Deleting TEST leaves
  // test.
  DefaultFolders folders{folder.Path("program/"), folder.Path("settings/")};
  for (const std::string& base : {folders.settings, folders.program})
    std::filesystem::create_directories(base + kDefaultFolderName);
  folder.Write("settings/DefaultGT/test.bin", Bytes({0x02}));
  folder.Write("program/DefaultGT/Test.BIN", Bytes({0x01}));  // not a name Load would find
  EXPECT_THAT(DefaultFileNames(folders), ElementsAre("test"));

  EXPECT_TRUE(AcceptDefaultName("TEST", DefaultFileNames(folders), prompt));
  EXPECT_THAT(prompt.MessageTexts(), IsEmpty());
  document.text = "4, _AUTOINC, 0x9F, 0x00,";
  ASSERT_TRUE(SaveToDefault(files, folders, "TEST", prompt));
  EXPECT_THAT(DefaultFileNames(folders), ElementsAre("TEST", "test"));
  EXPECT_EQ(folder.Read("settings/DefaultGT/test.bin"), Bytes({0x02}));
  EXPECT_EQ(DefaultFilePath(folders, "TEST"), folders.settings + "DefaultGT/TEST.bin");

  EXPECT_TRUE(DeleteDefaultFile(folders, "TEST", prompt));
  EXPECT_THAT(DefaultFileNames(folders), ElementsAre("test"));
}

// Beside the program the user's default files follow the settings file, as they always did; an
// installed program keeps them with the user's data, never in the installed folder.
TEST(DefaultFoldersFor, FollowTheFoldersOfTheRunTimeFiles) {
  // The program folder is always the one passed in. In the build folder, or with no run-time
  // folders, user files follow the settings file's folder; installed, they go to the second
  // run-time folder.
  struct Case {
    const char* name;
    platform::RunTimeFolders runTime;
    std::string settingsPath;
    std::string expectedUserFolder;
  };
  const Case cases[] = {
      {"BuildFolder", {true, "/b/", "/b/", "/b/"}, "/b/VorlikSetting.ini", "/b/"},
      {"BuildFolderOtherSettings", {true, "/b/", "/b/", "/b/"}, "/s/VorlikSetting.ini", "/s/"},
      {"Installed",
       {false, "/h/.config/vorlik/", "/h/.local/share/vorlik/", "/h/.cache/vorlik/"},
       "/h/.config/vorlik/VorlikSetting.ini",
       "/h/.local/share/vorlik/"},
      {"NothingKept", {}, "/s/Setting.ini", "/s/"},
  };
  for (const Case& c : cases) {
    const DefaultFolders folders = DefaultFoldersFor("/usr/lib/vorlik/", c.settingsPath, c.runTime);
    EXPECT_EQ(folders.program, "/usr/lib/vorlik/") << c.name;
    EXPECT_EQ(folders.settings, c.expectedUserFolder) << c.name;
  }
}

}  // namespace
}  // namespace vorlik::scriptor
