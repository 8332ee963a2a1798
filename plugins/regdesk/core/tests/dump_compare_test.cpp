// Compare with backup on a small description: dumps made by the Read All writer, changed line by
// line, compared, and written back into a recording device.
#include "plugins/regdesk/core/compare/dump_compare.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>

#include "platform/core/atomic_file.h"
#include "platform/core/tests/temp_folder.h"
#include "plugins/regdesk/core/compare/compare_session.h"
#include "plugins/regdesk/core/compare/dump_view.h"
#include "plugins/regdesk/core/operations/dump_file.h"
#include "plugins/regdesk/core/operations/dump_keys.h"
#include "plugins/regdesk/core/tests/register_device.h"
#include "plugins/regdesk/core/tests/small_scaler.h"

namespace vorlik::regdesk {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;
using platform::PromptAnswer;
using testing::SmallScaler;

// Discards range and position, for operations that need a progress sink but whose progress no test
// checks.
class NoProgress : public ProgressSink {
 public:
  void SetRange(int) override {}
  void SetPosition(int) override {}
};

// Keeps every posted code in order, so a test can check one code per written row, including the
// failed ones.
class Results : public ResultSink {
 public:
  void PostResult(int32_t code) override { posted.push_back(code); }
  std::vector<int32_t> posted;
};

// The recording device, with the two calls the write-back adds.
class Device : public testing::RegisterDevice {
 public:
  // A test sets stopResult to make the stop fail and checks that no register write follows it.
  int32_t ScalerStop() override {
    calls.push_back("ScalerStop()");
    return stopResult;
  }
  // An address listed in readOnly keeps its old word, so the read-back after the write differs
  // from what was written.
  int32_t Write32BitRegEx(uint32_t address, uint32_t value) override {
    calls.push_back(testing::CallText("Write32BitRegEx", {address, value}));
    if (!readOnly.contains(address)) words[address] = value;
    return 0;
  }
  int32_t stopResult = 0;
};

// Holds three byte registers, one MCU register and two words of the 32-bit page 0x1005, so that
// Dump and Dump32 produce the dumps every test changes.
struct Fixture {
  Fixture() {
    device.registers = {{0x0000, 0x12}, {0x0100, 0x34}, {0x0200, 0x56}};
    device.mcu[0x00] = 0x99;
    // The 32-bit page 0x1005 spans offsets 0x40 to 0x48. The word addresses are page << 8 plus
    // offset: 0x100500 + 0x40 = 0x100540. The word at 0x100544 is never set, and the 32-bit dump
    // shows it as 00000000.
    info.pages32[0x1005] = {0x1005, "Late", 0x40, 0x48, 0, {1, 0, 1}};
    device.words[0x100540] = 0xCAFEF00D;
    device.words[0x100548] = 0x12345678;
    device.logReads = false;
  }

  // A Read All of every page, as the register page writes it.
  std::string Dump(bool readReserve = false) {
    // A selection of 256 ones picks every byte page for the Read All.
    std::vector<uint8_t> image(kImageSize), selection(256, 1);
    std::string text;
    RegisterAccess access(info, {.readReserve = readReserve}, device, device);
    EXPECT_EQ(ReadAll(access, selection, std::span<uint8_t, kImageSize>(image.data(), kImageSize),
                      {progress, control}, text),
              0);
    return text;
  }
  std::string Dump32() {
    // The selection has one entry per 32-bit page of the description. image32 starts empty for
    // ReadAll32 to fill.
    std::vector<uint8_t> image32, selection(info.pages32.size(), 1);
    std::string text;
    RegisterAccess access(info, {}, device, device);
    EXPECT_EQ(ReadAll32(access, selection, image32, {progress, control}, text), 0);
    return text;
  }

  // Parses both texts into entries and compares them. Questions and messages go to prompt, and the
  // outcome lands in result, which each call overwrites.
  int32_t Compare(std::string_view current, std::string_view backup, bool map32 = false) {
    return CompareDumps(info, map32, DumpEntries(current), DumpEntries(backup), prompt,
                        {progress, control}, result);
  }

  ScalerInfo info = SmallScaler();
  Device device;
  NoProgress progress;
  OperationControl control;
  platform::ScriptedPrompt prompt;
  CompareResult result;
};

// Replaces only the first match. A missing text fails the test without stopping it, and the text
// comes back unchanged.
std::string Replaced(std::string text, std::string_view from, std::string_view to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// With true, ShownRows yields only the rows that differ (see JustShowDifferenceKeepsEqualRows), so
// this lists the differing keys in row order.
std::vector<std::string> DifferingKeys(const CompareResult& result) {
  std::vector<std::string> keys;
  for (const CompareRow* row : ShownRows(result.rows, true)) keys.push_back(row->key);
  return keys;
}

// How many "KEY=VALUE" lines a dump text has.
int KeyLines(std::string_view text) {
  int lines = 0;
  // Each key line begins with 0x right after a line break. The [ReadAll] and ScalerID lines never
  // match, and ++at moves past the match so it is not found again.
  for (size_t at = 0; (at = text.find("\r\n0x", at)) != std::string_view::npos; ++at) ++lines;
  return lines;
}

TEST(DumpCompare, ADumpComparesCleanAgainstItselfOverEveryKeyItHolds) {
  // Both forms of Read All are checked, since read-reserve dumps add lines that the compare treats
  // differently.
  for (bool readReserve : {false, true}) {
    Fixture f;
    const std::string dump = f.Dump(readReserve);
    ASSERT_EQ(f.Compare(dump, dump), 0);
    EXPECT_EQ(f.result.differences, 0);
    // Every line of the dump became a row (the compare walks what Read All lists), but for the
    // reserved register of page 00, which a compare skips and names.
    const int rows = KeyLines(dump) - (readReserve ? 1 : 0);
    EXPECT_EQ(static_cast<int>(f.result.rows.size()), rows) << readReserve;
    // The report is a header of four columns, each padded to 15 characters, followed by the
    // totals. Equal rows add no line.
    EXPECT_EQ(f.result.report,
              "Addr           Read           Target         Status         \r\n"
              "Total count: " +
                  std::to_string(rows) + ", Diff count: 0");
    EXPECT_EQ(f.result.reservedKeys,
              readReserve ? std::vector<std::string>{"0x0001"} : std::vector<std::string>{});
    EXPECT_THAT(f.result.unknownCurrentKeys, IsEmpty());
    EXPECT_THAT(f.prompt.MessageTexts(), IsEmpty());
  }
}

TEST(DumpCompare, OneChangedValueOfEveryKeyFormIsTheOnlyDifference) {
  struct Case {
    const char* line;
    const char* changed;
  };
  // Each pair changes one line of the backup. A value with a 0x prefix or a shorter spelling still
  // differs ("7" against 73). Only the trailing space compares equal.
  const Case cases[] = {
      {"0x0000=12", "0x0000=13"},           {"0x0003_02=A1", "0x0003_02=00"},
      {"0x0004_01=C1", "0x0004_01=C2"},     {"0x0005_0100=B2", "0x0005_0100=0xB3"},
      {"0x0006_0123_2=63", "0x0006_0123_2=64"}, {"0x0007_0004_3=73", "0x0007_0004_3=7"},
      {"0xFF00=99", "0xFF00=98"},           {"0x0100=34", "0x0100=34 "},
  };
  for (const Case& c : cases) {
    Fixture f;
    // Scripted reads give the indexed keys distinct bytes. 0x0003_02 reads A1, the third of the
    // four values scripted for 0x0003.
    f.device.readScript[0x0003] = {0xEE, 0xA0, 0xA1, 0xA2};
    f.device.readScript[0x0004] = {0xEE, 0xC0, 0xC1};
    f.device.readScript[0x0005] = {0xEE, 0xB0, 0xB1, 0xB2};
    f.device.readScript[0x0006] = {0xEE, 0x61, 0x62, 0x63};
    f.device.registers[0x0103] = 0x73;
    const std::string dump = f.Dump();
    // Only the backup is changed, so the Read column holds the dump value and the Target column
    // holds the changed one.
    ASSERT_EQ(f.Compare(dump, Replaced(dump, c.line, c.changed)), 0);
    const std::string key(c.line, std::string_view(c.line).find('='));
    const std::string_view trailing = std::string_view(c.line).substr(key.size() + 1);
    if (std::string_view(c.changed).ends_with(' ')) {
      // Values are trimmed as settings values are: no difference.
      EXPECT_THAT(DifferingKeys(f.result), IsEmpty());
      continue;
    }
    EXPECT_THAT(DifferingKeys(f.result), ElementsAre(key)) << c.line;
    // Builds the expected report line, for example "0x0000" then "12" then "13" then "Error", each
    // left-aligned in 15 characters.
    char line[128];
    std::snprintf(line, sizeof line, "%-15s%-15s%-15s%-15s\r\n", key.c_str(),
                  std::string(trailing).c_str(), std::strchr(c.changed, '=') + 1, "Error");
    EXPECT_THAT(f.result.report, HasSubstr(line));
    EXPECT_THAT(f.result.report, ::testing::EndsWith(", Diff count: 1"));
  }
}

// A read-reserve dump: its reserved page and the reserved indexes of ports and entries are
// compared; a reserved register of an ordinary page is not, and is named instead.
TEST(DumpCompare, ReservedPagesAndIndexesOfAReadReserveDumpAreComparedReservedRegistersNot) {
  // One line each for the reserved page 0x02, the reserved register of page 00, and a reserved
  // port index and entry index. Only 0x0001 must stay out of the rows.
  for (const char* line : {"0x0200=56", "0x0001=00", "0x0003_01=00", "0x0006_0123_1=00"}) {
    Fixture f;
    const std::string dump = f.Dump(true);
    const std::string key(line, std::string_view(line).find('='));
    // Gives the line the backup value 5A, which none of these lines holds in the dump.
    ASSERT_EQ(f.Compare(dump, Replaced(dump, line, key + "=5A")), 0);
    if (key == "0x0001") {
      EXPECT_THAT(DifferingKeys(f.result), IsEmpty());
      EXPECT_THAT(f.result.reservedKeys, ElementsAre(key));
      EXPECT_THAT(f.result.report, ::testing::EndsWith(", Diff count: 0"));
      continue;
    }
    EXPECT_THAT(DifferingKeys(f.result), ElementsAre(key));
  }
}

// A reserved page is walked over all of its offsets, whatever its description lists: a value both
// dumps hold beyond the described ones is compared.
TEST(DumpCompare, EveryOffsetOfAReservedPageIsCompared) {
  Fixture f;
  const std::string dump = f.Dump(true);
  ASSERT_THAT(dump, ::testing::Not(HasSubstr("0x02A1=")));
  // The same key goes into both dumps with different values. It must become a row and not an
  // unknown key, because the reserved page is walked over all offsets.
  const std::string current = Replaced(dump, "0x0201=00\r\n", "0x0201=00\r\n0x02A1=10\r\n");
  const std::string backup = Replaced(dump, "0x0201=00\r\n", "0x0201=00\r\n0x02A1=11\r\n");
  ASSERT_EQ(f.Compare(current, backup), 0);
  EXPECT_THAT(DifferingKeys(f.result), ElementsAre("0x02A1"));
  EXPECT_THAT(f.result.report, ::testing::EndsWith(", Diff count: 1"));
  EXPECT_THAT(f.result.unknownCurrentKeys, IsEmpty());
  EXPECT_THAT(f.result.unknownBackupKeys, IsEmpty());
}

TEST(DumpCompare, MissingKeysAndKeysNoRegisterHas) {
  Fixture f;
  const std::string dump = f.Dump();
  // The current dump gains a key that no register has. The backup loses 0x0000 and gains a key
  // that is not a register address at all.
  const std::string current = Replaced(dump, "0x0100=34\r\n", "0x0100=34\r\n0x0ABC=01\r\n");
  const std::string backup =
      Replaced(Replaced(dump, "0x0000=12\r\n", ""), "0x0100=34\r\n", "0x0100=34\r\nfoo=1\r\n");
  // The current dump also loses 0xFF01, which the backup still holds, so that key is named in
  // backupOnlyKeys.
  ASSERT_EQ(f.Compare(Replaced(current, "0xFF01=00\r\n", ""), backup), 0);
  // Missing from the backup: listed with an empty value and counted; missing from the current
  // dump: not a row, but named.
  EXPECT_THAT(DifferingKeys(f.result), ElementsAre("0x0000"));
  // The row for 0x0000 comes first and carries an empty backup value. It still counts as a
  // difference.
  EXPECT_EQ(f.result.rows.front().backup, "");
  EXPECT_THAT(f.result.backupOnlyKeys, ElementsAre("0xFF01"));
  EXPECT_THAT(f.result.unknownCurrentKeys, ElementsAre("0x0ABC"));
  EXPECT_THAT(f.result.unknownBackupKeys, ElementsAre("foo"));
}

TEST(DumpCompare, IllegalFilesEndTheCompareWithTheirMessage) {
  struct Case {
    const char* name;
    std::string current, backup;
    std::string message;
  };
  // Builds the dump once. Each case below then gets its own fixture, so prompt holds only that
  // case's message.
  Fixture d;
  const std::string dump = d.Dump();
  const Case cases[] = {
      {"current ID 0", Replaced(dump, "ScalerID=30", "ScalerID=0"), dump,
       std::string(kCurrentFileIllegal)},
      {"no section", Replaced(dump, "[ReadAll]", "[Dump]"), dump, std::string(kCurrentFileIllegal)},
      {"empty current", "", dump, std::string(kCurrentFileIllegal)},
      {"garbled ID", Replaced(dump, "ScalerID=30", "ScalerID=zz"), dump,
       std::string(kCurrentFileIllegal)},
      {"backup without ID", dump, Replaced(dump, "ScalerID=30\r\n", ""),
       std::string(kBackupFileIllegal)},
      {"cut short", dump, dump.substr(0, dump.size() - 5),
       std::string(kBackupFileIllegal) + "\nThe file ends inside a line: it was cut short."},
      {"not hexadecimal", dump, Replaced(dump, "0x0100=34", "0x0100=3G"),
       std::string(kBackupFileIllegal) +
           "\n0x0100=3G is no hexadecimal byte of at most 7 characters."},
      {"longer than 7", Replaced(dump, "0x0100=34", "0x0100=00000034"), dump,
       std::string(kCurrentFileIllegal) +
           "\n0x0100=00000034 is no hexadecimal byte of at most 7 characters."},
      {"wider than a byte", dump, Replaced(dump, "0x0100=34", "0x0100=134"),
       std::string(kBackupFileIllegal) +
           "\n0x0100=134 is no hexadecimal byte of at most 7 characters."},
  };
  // Every illegal file ends the compare with kResultNotRun and exactly one message. The per-line
  // errors add a second line naming the bad line.
  for (const Case& c : cases) {
    Fixture f;
    EXPECT_EQ(f.Compare(c.current, c.backup), kResultNotRun) << c.name;
    EXPECT_THAT(f.prompt.MessageTexts(), ElementsAre(c.message)) << c.name;
  }
}

TEST(DumpCompare, DifferingScalerIdsAreComparedOnlyWhenTheUserAgrees) {
  struct Case {
    const char* currentId;
    const char* backupId;
    std::vector<PromptAnswer> answers;
    int32_t result;
    std::vector<std::string> questions;
  };
  // Dump writes ScalerID=30 for this description. A current file with another ID asks kDevice
  // first, then differing file IDs ask kFiles, and a Cancel on either ends the compare.
  const std::string kDevice(kCurrentIdDiffers), kFiles(kFileIdsDiffer);
  const Case cases[] = {
      {"30", "30", {}, 0, {}},
      {"31", "31", {PromptAnswer::Ok}, 0, {kDevice}},
      {"31", "31", {PromptAnswer::Cancel}, kResultNotRun, {kDevice}},
      {"30", "32", {PromptAnswer::Ok}, 0, {kFiles}},
      {"30", "32", {PromptAnswer::Cancel}, kResultNotRun, {kFiles}},
      {"31", "32", {PromptAnswer::Ok, PromptAnswer::Cancel}, kResultNotRun, {kDevice, kFiles}},
  };
  for (const Case& c : cases) {
    Fixture f;
    const std::string dump = f.Dump();
    // Answers are taken in order, one per question. The last case answers Ok to the device
    // question and Cancel to the files question.
    for (PromptAnswer answer : c.answers) f.prompt.QueueAnswer(answer);
    EXPECT_EQ(f.Compare(Replaced(dump, "ScalerID=30", std::string("ScalerID=") + c.currentId),
                        Replaced(dump, "ScalerID=30", std::string("ScalerID=") + c.backupId)),
              c.result);
    EXPECT_EQ(f.prompt.MessageTexts(), c.questions);
    // A compare that is not run leaves no rows; a run one always has some.
    EXPECT_EQ(f.result.rows.empty(), c.result != 0);
  }
}

TEST(DumpCompare, ThirtyTwoBitDumpsCompareEveryDigitOfTheirWords) {
  Fixture f;
  const std::string dump = f.Dump32();
  // The page starts at offset 0x40: its own registers, first to last.
  EXPECT_EQ(dump, "[ReadAll]\r\nScalerID=30\r\n0x00100540=CAFEF00D\r\n0x00100544=00000000\r\n"
                  "0x00100548=12345678\r\n");
  // The map32 flag makes the compare read 32-bit keys and eight-digit values.
  ASSERT_EQ(f.Compare(dump, dump, true), 0);
  EXPECT_EQ(f.result.rows.size(), 3u);
  ASSERT_EQ(f.Compare(dump, Replaced(dump, "=12345678", "=12345679"), true), 0);
  EXPECT_THAT(DifferingKeys(f.result), ElementsAre("0x00100548"));
  // Nine digits are too wide for a 32-bit word, so the backup is illegal and the compare does not
  // run.
  EXPECT_EQ(f.Compare(dump, Replaced(dump, "=12345678", "=123456789"), true), kResultNotRun);
}

TEST(DumpCompare, JustShowDifferenceKeepsEqualRows) {
  Fixture f;
  const std::string dump = f.Dump();
  ASSERT_EQ(f.Compare(dump, Replaced(dump, "0x0100=34", "0x0100=35")), 0);
  // With false every row is shown. With true only the 0x0100 row is left, and it keeps its current
  // value 34.
  EXPECT_EQ(ShownRows(f.result.rows, false).size(), f.result.rows.size());
  ASSERT_EQ(ShownRows(f.result.rows, true).size(), 1u);
  EXPECT_EQ(ShownRows(f.result.rows, true).front()->current, "34");
}

TEST(DumpValue, BackupTextsWithAndWithoutPrefix) {
  struct Case {
    const char* text;
    size_t limit;
    std::optional<uint32_t> value;
  };
  // The limit counts the 0x prefix, so "0x12345678" fits in 10 characters. A leading space, a bare
  // prefix, or an empty text gives no value. "123456789" fits the limit but not 32 bits.
  const Case cases[] = {
      {"1F", 7, 0x1F},         {"0x1F", 7, 0x1F},      {"0X1f", 7, 0x1F},
      {"0x", 7, std::nullopt}, {"", 7, std::nullopt},  {"1G", 7, std::nullopt},
      {"12345678", 7, std::nullopt}, {"12345678", 10, 0x12345678}, {"0x12345678", 10, 0x12345678},
      {"123456789", 10, std::nullopt}, {" 1F", 7, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(DumpValue(c.text, c.limit), c.value) << c.text;
}

TEST(WriteDifferences, ReadBackFailuresAreListedAndADeviceErrorStopsTheRun) {
  Fixture f;
  const std::string dump = f.Dump();
  // Three rows differ. The backup spells 0x0000 with a prefix, and that text becomes the row's
  // value after the write.
  const std::string backup =
      Replaced(Replaced(Replaced(dump, "0x0000=12", "0x0000=0x1F"), "0x0100=34", "0x0100=35"),
               "0xFF00=99", "0xFF00=98");
  ASSERT_EQ(f.Compare(dump, backup), 0);
  RegisterAccess access(f.info, {}, f.device, f.device);
  Results results;
  std::vector<WriteOutcome> outcomes;
  {
    std::vector<CompareRow> rows = f.result.rows;
    // Making 0x0100 read-only gives the middle row a read-back that does not match.
    f.device.readOnly = {0x0100};
    // A row that is not writable does not stop the run. All three rows are written, one code is
    // posted for each, and the run returns the not-writable code.
    EXPECT_EQ(WriteDifferences(access, false, rows, {f.progress, f.control}, results, outcomes),
              kResultNotWritable);
    ASSERT_EQ(outcomes.size(), 3u);
    EXPECT_EQ(outcomes[0].key, "0x0000");
    EXPECT_EQ(outcomes[0].result, 0);
    EXPECT_EQ(outcomes[1].key, "0x0100");
    EXPECT_EQ(outcomes[1].result, kResultNotWritable);
    EXPECT_EQ(outcomes[1].from, "34");
    EXPECT_EQ(outcomes[1].to, "35");
    EXPECT_EQ(outcomes[2].key, "0xFF00");
    EXPECT_EQ(outcomes[2].result, 0);
    EXPECT_THAT(results.posted, ElementsAre(0, kResultNotWritable, 0));
    EXPECT_EQ(f.device.registers[0x0000], 0x1F);
    EXPECT_EQ(f.device.mcu[0x00], 0x98);
    // A failed row keeps its current value.
    EXPECT_EQ(rows[0].current, "0x1F");
    EXPECT_EQ(std::find_if(rows.begin(), rows.end(), [](auto& r) { return r.key == "0x0100"; })
                  ->current,
              "34");
  }
  {
    std::vector<CompareRow> rows = f.result.rows;
    f.device.readOnly.clear();
    f.device.calls.clear();
    // The read-back of the first row returns the error 0x5555. The run stops there with one
    // outcome and never touches 0x0100.
    f.device.readResults[0x0000] = {0x5555};  // the read-back of the first write fails
    EXPECT_EQ(WriteDifferences(access, false, rows, {f.progress, f.control}, results, outcomes),
              0x5555);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_THAT(f.device.calls, ::testing::Not(::testing::Contains(HasSubstr("0x100"))));
  }
}

TEST(WriteDifferences, ThirtyTwoBitWordsAreWrittenWholeAndReadBack) {
  Fixture f;
  const std::string dump = f.Dump32();
  // Only the word at 0x100548 differs, so only that word is written, in full, and then read back.
  ASSERT_EQ(f.Compare(dump, Replaced(dump, "=12345678", "=87654321"), true), 0);
  Results results;
  std::vector<WriteOutcome> outcomes;
  RegisterAccess access(f.info, {}, f.device, f.device);
  f.device.calls.clear();
  ASSERT_EQ(WriteDifferences(access, true, f.result.rows, {f.progress, f.control}, results,
                             outcomes),
            0);
  EXPECT_THAT(f.device.calls,
              ElementsAre("Write32BitRegEx(0x100548, 0x87654321)", "Read32BitRegEx(0x100548)"));
  // The word at 0x100540 is made read-only and the backup sets it to 0. The write does not stick,
  // so the run gives kResultNotWritable.
  f.device.readOnly = {0x100540};
  ASSERT_EQ(f.Compare(f.Dump32(), Replaced(dump, "=CAFEF00D", "=0"), true), 0);
  EXPECT_EQ(WriteDifferences(access, true, f.result.rows, {f.progress, f.control}, results,
                             outcomes),
            kResultNotWritable);
}

class CompareSessionTest : public ::testing::Test {
 protected:
  Fixture f;
  platform::testing::TempFolder folder;
  Results results;
};

// A killed process leaves its working folder; the next session that makes one removes it, and
// nothing else: not a folder in use, not one just made, not a folder of another name.
TEST_F(CompareSessionTest, TheNextSessionSweepsWhatKilledSessionsLeft) {
  // The sessions' working folders are created under XDG_RUNTIME_DIR. Pointing it at the temp
  // folder keeps this test's folders there, and the old value is put back at the end.
  const char* saved = std::getenv("XDG_RUNTIME_DIR");
  const std::string savedValue = saved ? saved : "";
  setenv("XDG_RUNTIME_DIR", folder.Path("").c_str(), 1);
  folder.Write("current.txt", f.Dump());
  // Each folder gets a Tmp/Current.tmp file. The old ones have their time set 600 seconds back so
  // they look long abandoned.
  const auto make = [&](const std::string& name, bool old) {
    std::filesystem::create_directories(folder.Path(name + "/Tmp"));
    folder.Write(name + "/Tmp/Current.tmp", "left");
    if (!old) return;
    const timespec when{time(nullptr) - 600, 0};
    const timespec times[2] = {when, when};
    ASSERT_EQ(utimensat(AT_FDCWD, folder.Path(name).c_str(), times, 0), 0);
  };
  {
    CompareSession running(f.info, false);
    ASSERT_TRUE(running.ChooseCurrentFile(folder.Path("current.txt"), f.prompt));
    // The working copy is <session folder>/Tmp/Current.tmp, so two parents up names the running
    // session's folder.
    const std::string inUse = running.WorkingCopy().parent_path().parent_path().filename();
    const timespec when{time(nullptr) - 600, 0};
    const timespec times[2] = {when, when};
    // The running session's folder is aged as well. Its survival therefore shows that age alone
    // does not get a folder in use removed.
    ASSERT_EQ(utimensat(AT_FDCWD, folder.Path(inUse).c_str(), times, 0), 0);
    make("vorlik-compare-Ab3dE9", true);   // killed
    make("vorlik-compare-young1", false);  // may be a session that has not locked it yet
    make("vorlik-compare-notes", true);    // not our form
    CompareSession next(f.info, false);
    ASSERT_TRUE(next.ChooseCurrentFile(folder.Path("current.txt"), f.prompt));
    EXPECT_FALSE(std::filesystem::exists(folder.Path("vorlik-compare-Ab3dE9")));
    EXPECT_TRUE(std::filesystem::exists(folder.Path(inUse + "/Tmp/Current.tmp")));
    EXPECT_TRUE(std::filesystem::exists(folder.Path("vorlik-compare-young1/Tmp/Current.tmp")));
    EXPECT_TRUE(std::filesystem::exists(folder.Path("vorlik-compare-notes/Tmp/Current.tmp")));
  }
  if (saved)
    setenv("XDG_RUNTIME_DIR", savedValue.c_str(), 1);
  else
    unsetenv("XDG_RUNTIME_DIR");
}

TEST_F(CompareSessionTest, TheWorkingCopyIsPrivateFollowsWritesAndLeavesWithTheSession) {
  const std::string dump = f.Dump();
  folder.Write("current.txt", dump);
  folder.Write("backup.txt", Replaced(dump, "0x0100=34", "0x0100=35"));
  std::filesystem::path working;
  {
    CompareSession session(f.info, false);
    ASSERT_TRUE(session.ChooseCurrentFile(folder.Path("current.txt"), f.prompt));
    ASSERT_TRUE(session.ChooseBackupFile(folder.Path("backup.txt"), f.prompt));
    working = session.WorkingCopy();
    EXPECT_EQ(working.filename(), "Current.tmp");
    EXPECT_EQ(working.parent_path().filename(), "Tmp");
    // The session folder is open to its owner only (owner_all and no other bits), which keeps the
    // working copy private.
    EXPECT_EQ(std::filesystem::status(working.parent_path().parent_path()).permissions() &
                  std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    ASSERT_EQ(session.Compare(f.prompt, {f.progress, f.control}, nullptr), 0);
    EXPECT_EQ(session.Differences(), 1);
    RegisterAccess access(f.info, {}, f.device, f.device);
    std::vector<WriteOutcome> outcomes;
    f.device.calls.clear();
    // WriteAll stops the scaler before writing, and its successful writes bring the difference
    // count to 0.
    ASSERT_EQ(session.WriteAll(access, {f.progress, f.control}, results, outcomes), 0);
    EXPECT_EQ(session.Differences(), 0);
    EXPECT_EQ(f.device.calls.front(), "ScalerStop()");
    // A second compare reads the working copy, which the write has brought up to date; the
    // chosen file is as it was.
    ASSERT_EQ(session.Compare(f.prompt, {f.progress, f.control}, nullptr), 0);
    EXPECT_EQ(session.Result().differences, 0);
    EXPECT_EQ(folder.Read("current.txt"), dump);
  }
  // Ending the session removes its whole folder, not only the working copy.
  EXPECT_FALSE(std::filesystem::exists(working.parent_path().parent_path()));
  EXPECT_THAT(f.prompt.MessageTexts(), IsEmpty());
}

// How often a file was put in place in a folder (renamed over or into it) while it was watched.
class FolderWatch {
 public:
  // The inotify descriptor is non-blocking, so Replacements reads only the events already queued.
  // read returns -1 when none are left, which ends the loop.
  explicit FolderWatch(const std::filesystem::path& folder)
      : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    EXPECT_GE(inotify_add_watch(fd_, folder.c_str(), IN_MOVED_TO), 0);
  }
  ~FolderWatch() { close(fd_); }
  int Replacements(std::string_view name) {
    int count = 0;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t size; (size = read(fd_, buffer, sizeof buffer)) > 0;)
      for (char* at = buffer; at < buffer + size;) {
        const auto* event = reinterpret_cast<const inotify_event*>(at);
        if (event->len > 0 && name == event->name) ++count;
        // Each event is a header followed by len name bytes, so the next event starts after both.
        at += sizeof(inotify_event) + event->len;
      }
    return count;
  }

 private:
  int fd_;
};

// The working copy takes every register written, in one replacement of the file per operation:
// its cost does not grow with the number of rows times the size of the dump.
TEST_F(CompareSessionTest, AWriteOfAllDifferencesReplacesTheWorkingCopyOnce) {
  const std::string dump = f.Dump();
  folder.Write("current.txt", dump);
  folder.Write("backup.txt", Replaced(Replaced(Replaced(dump, "0x0000=12", "0x0000=13"),
                                               "0x0100=34", "0x0100=35"),
                                      "0xFF00=99", "0xFF00=9A"));
  CompareSession session(f.info, false);
  ASSERT_TRUE(session.ChooseCurrentFile(folder.Path("current.txt"), f.prompt));
  ASSERT_TRUE(session.ChooseBackupFile(folder.Path("backup.txt"), f.prompt));
  ASSERT_EQ(session.Compare(f.prompt, {f.progress, f.control}, nullptr), 0);
  ASSERT_EQ(session.Differences(), 3);
  RegisterAccess access(f.info, {}, f.device, f.device);
  std::vector<WriteOutcome> outcomes;
  // The watch starts after the compare, so only renames made by WriteAll are counted.
  FolderWatch watch(session.WorkingCopy().parent_path());
  ASSERT_EQ(session.WriteAll(access, {f.progress, f.control}, results, outcomes), 0);
  EXPECT_EQ(outcomes.size(), 3u);
  // Three written rows lead to a single rename of Current.tmp, yet all three new values are in it.
  EXPECT_EQ(watch.Replacements("Current.tmp"), 1);
  const std::string copy = platform::ReadWholeFile(session.WorkingCopy().string()).value_or("");
  for (const char* line : {"0x0000=13\r\n", "0x0100=35\r\n", "0xFF00=9A\r\n"})
    EXPECT_THAT(copy, HasSubstr(line));
  ASSERT_EQ(session.Compare(f.prompt, {f.progress, f.control}, nullptr), 0);
  EXPECT_EQ(session.Result().differences, 0);
}

TEST_F(CompareSessionTest, MissingFilesAndAFailedStop) {
  CompareSession session(f.info, false);
  // A missing file and an empty path each give kFileIllegal. A compare with no files chosen asks
  // for a file to be selected.
  EXPECT_FALSE(session.ChooseCurrentFile(folder.Path("none.txt"), f.prompt));
  EXPECT_FALSE(session.ChooseBackupFile(folder.Path(""), f.prompt));
  EXPECT_EQ(session.Compare(f.prompt, {f.progress, f.control}, nullptr), kResultNotRun);
  EXPECT_THAT(f.prompt.MessageTexts(),
              ElementsAre(std::string(kFileIllegal), std::string(kFileIllegal),
                          std::string(kSelectCompareFile)));
  // Takes the dump text directly, without any file, as the current side.
  ASSERT_TRUE(session.SetCurrentText(f.Dump(), f.prompt));
  folder.Write("backup.txt", Replaced(f.Dump(), "0x0100=34", "0x0100=35"));
  ASSERT_TRUE(session.ChooseBackupFile(folder.Path("backup.txt"), f.prompt));
  ASSERT_EQ(session.Compare(f.prompt, {f.progress, f.control}, nullptr), 0);
  f.device.stopResult = 0x0101;
  f.device.calls.clear();
  RegisterAccess access(f.info, {}, f.device, f.device);
  std::vector<WriteOutcome> outcomes;
  // With a failed stop, WriteAll and WriteOne each return the stop's code and post it. The device
  // sees no call but the two stops.
  EXPECT_EQ(session.WriteAll(access, {f.progress, f.control}, results, outcomes), 0x0101);
  EXPECT_EQ(session.WriteOne(access, "0x0100", results), 0x0101);
  EXPECT_THAT(f.device.calls, ElementsAre("ScalerStop()", "ScalerStop()"));
  EXPECT_THAT(results.posted, ElementsAre(0x0101, 0x0101));
  f.device.stopResult = 0;
  // Once the stop succeeds, the single row is written and no difference is left.
  EXPECT_EQ(session.WriteOne(access, "0x0100", results), 0);
  EXPECT_EQ(f.device.registers[0x0100], 0x35);
  EXPECT_EQ(session.Differences(), 0);
}

TEST_F(CompareSessionTest, EncryptedDumpsAreDecryptedAndKeptPlainInTheWorkingCopy) {
  crypto::CLxAESEncryptComm aes;
  ASSERT_TRUE(aes.Bind(VORLIK_BIN_DIR));
  const std::string dump = f.Dump();
  ASSERT_EQ(SaveDumpFile(f.prompt, folder.Path("current.bin"), dump, &aes), DumpSave::kEncrypted);
  ASSERT_EQ(SaveDumpFile(f.prompt, folder.Path("backup.bin"),
                         Replaced(dump, "0x0100=34", "0x0100=35"), &aes),
            DumpSave::kEncrypted);
  CompareSession session(f.info, false);
  ASSERT_TRUE(session.ChooseCurrentFile(folder.Path("current.bin"), f.prompt));
  ASSERT_TRUE(session.ChooseBackupFile(folder.Path("backup.bin"), f.prompt));
  // Read as plain, an encrypted dump is no dump.
  EXPECT_EQ(session.Compare(f.prompt, {f.progress, f.control}, nullptr), kResultNotRun);
  EXPECT_THAT(f.prompt.MessageTexts(), ElementsAre(std::string(kCurrentFileIllegal)));
  ASSERT_EQ(session.Compare(f.prompt, {f.progress, f.control}, &aes), 0);
  EXPECT_THAT(DifferingKeys(session.Result()), ElementsAre("0x0100"));
  // The working copy keeps the decrypted text, so a later compare needs no key.
  EXPECT_THAT(platform::ReadWholeFile(session.WorkingCopy().string()).value_or(""),
              StartsWith("[ReadAll]"));
  aes.Release();
}

TEST_F(CompareSessionTest, LoadShowsADumpAndSaveWritesItPlain) {
  crypto::CLxAESEncryptComm aes;
  ASSERT_TRUE(aes.Bind(VORLIK_BIN_DIR));
  ASSERT_EQ(SaveDumpFile(f.prompt, folder.Path("d.bin"),
                         "[ReadAll]\r\nScalerID=30\r\n0x0000 = 12\r\n0x0003_01=A1\r\n", &aes),
            DumpSave::kEncrypted);
  const std::optional<DumpView> view = LoadDumpView(folder.Path("d.bin"), &aes, f.prompt);
  aes.Release();
  ASSERT_TRUE(view);
  EXPECT_THAT(view->rows, ElementsAre(std::pair<std::string, std::string>("0x0000", "12"),
                                      std::pair<std::string, std::string>("0x0003_01", "A1")));
  ASSERT_TRUE(SaveDumpView(*view, folder.Path("d.txt"), f.prompt));
  // Saving writes the view's text plain, so a load without the decryptor gives it back unchanged.
  EXPECT_EQ(LoadDumpFile(folder.Path("d.txt"), nullptr), view->text);
  // An empty view is not saved and reports kDataEmpty. A missing file reports kFileIllegal.
  EXPECT_FALSE(SaveDumpView({}, folder.Path("e.txt"), f.prompt));
  EXPECT_FALSE(LoadDumpView(folder.Path("none.bin"), nullptr, f.prompt));
  EXPECT_THAT(f.prompt.MessageTexts(),
              ElementsAre(std::string(kDataEmpty), std::string(kFileIllegal)));
}

}  // namespace
}  // namespace vorlik::regdesk
