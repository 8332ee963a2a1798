/*
 * Checks the combined-field database reader against files that the data generator builds from a
 * two-record sample. CLxDBCombineField::LoadData parses bytes into a list of records, and Load
 * does the same from a path. Each record has two names, a value range and parts that map value
 * bits onto register bits. FindCombineField and FindInList pick one record by both names, and
 * LoadCombineFieldFile turns a failed read into a phrase for the user. The damage cases patch
 * single 32-bit words of a good file at fixed offsets, so they depend on the writer's layout.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include <unistd.h>

#include "plugins/regdesk/core/database/combine_field_db.h"
#include "plugins/regdesk/core/tests/fixture_bytes.h"
#include "tools/datagen/writers.h"

namespace vorlik::regdesk {
namespace {

using testing::Bytes;

// Each part is {value low bit, value high bit, address, register low bit, register high bit}.
// H_TOTAL's 13 bits come from 0x1210 bits 0..7, 0x1211 bits 0..3 and 0x1212 bit 1, and the 40-bit
// PIX_COUNT splits at bit 32 across two 32-bit addresses. The leading 0 or 1 picks the first name,
// which reads back as "DISP" or "PORTS".
datagen::ControllerSource Sample() {
  datagen::ControllerSource c = testing::Fixture({});
  c.combinedFields = {
      {0, "H_TOTAL", 0, 12, {{0, 7, 0x1210, 0, 7}, {8, 11, 0x1211, 0, 3}, {12, 12, 0x1212, 1, 1}}},
      {1, "PIX_COUNT", 0, 39, {{0, 31, 0x101000, 0, 31}, {32, 39, 0x101004, 0, 7}}},
  };
  return c;
}

class CombineFieldFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep parallel runs and separate tests from sharing a
    // folder, and TearDown deletes the folder with everything written into it.
    folder_ = std::filesystem::temp_directory_path() /
              ("vorlik-combine-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  // Every call writes the same file name, so a second Write replaces what the first one wrote.
  std::string Write(const std::string& bytes) {
    const std::string path = (folder_ / "CombineFieldDB.bin").string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::filesystem::path folder_;
};

TEST(CombineFieldDb, ReadsRecordsAndPartsInFileOrder) {
  const std::string data = datagen::WriteCombineFieldDb(Sample());
  CLxDBCombineField reader;
  std::vector<CLxCombineField> list;
  ASSERT_TRUE(reader.LoadData(Bytes(data), list));
  EXPECT_EQ(reader.version, 1u);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].name1, "DISP");
  EXPECT_EQ(list[0].name2, "H_TOTAL");
  EXPECT_EQ(list[0].valueHigh, 12);
  ASSERT_EQ(list[0].parts.size(), 3u);
  const CLxCombineFieldUint& part = list[0].parts[1];
  EXPECT_EQ(part.valueLow, 8);
  EXPECT_EQ(part.valueHigh, 11);
  EXPECT_EQ(part.address, 0x1211u);
  EXPECT_EQ(part.regBitLow, 0);
  EXPECT_EQ(part.regBitHigh, 3);
  EXPECT_EQ(list[1].parts[0].address, 0x101000u);
}

TEST(CombineFieldDb, DamagedFilesGiveFalse) {
  const std::string good = datagen::WriteCombineFieldDb(Sample());
  // FindWide locates "PORTS", the first name of the second record, and the 4 bytes before it are
  // that record's size word.
  const size_t second = testing::FindWide(good, "PORTS") - 4;
  struct Case {
    const char* name;
    size_t offset;
    uint32_t value;
    size_t expectedKept;
  };
  // Offset 16 holds the version and offset 20 the first record's size. Damage to the second record
  // leaves the first one in the list. The part-count offset adds up to 60, and a count of 1000
  // makes the first record's parts overrun it, so no record is kept.
  const Case cases[] = {
      {"wrong magic", 0, 0x004F0044, 0},
      {"version 2", 16, 2, 0},
      {"version 0", 16, 0, 0},
      {"size above the body", 20, 0x10000, 0},
      {"size of 0", second, 0, 1},
      {"size past the end inside the body", second, static_cast<uint32_t>(good.size() - second + 1),
       1},
      // The first record: size, "DISP", "H_TOTAL", the value bits and two words, then its count.
      {"part count past the record", 20 + 4 + 10 + 16 + 2 + 8, 1000, 0},
  };
  for (const Case& c : cases) {
    std::string data = good;
    testing::SetWord(data, c.offset, c.value);
    CLxDBCombineField reader;
    std::vector<CLxCombineField> list;
    EXPECT_FALSE(reader.LoadData(Bytes(data), list)) << c.name;
    EXPECT_EQ(list.size(), c.expectedKept) << c.name;
  }
  CLxDBCombineField reader;
  std::vector<CLxCombineField> list;
  // Nineteen bytes end inside the version word, before any record can start, so a cut header alone
  // fails.
  EXPECT_FALSE(reader.LoadData(Bytes(good).first(19), list));
}

TEST_F(CombineFieldFile, FindIgnoresLetterCase) {
  const std::string path = Write(datagen::WriteCombineFieldDb(Sample()));
  CLxCombineField found;
  // Both names compare without regard to letter case but must match whole, so "H_TOTA" finds
  // nothing. "PORTS" with "H_TOTAL" also fails, because those two names belong to different
  // records.
  ASSERT_TRUE(FindCombineField(path, "disp", "h_Total", found));
  EXPECT_EQ(found.name2, "H_TOTAL");
  EXPECT_EQ(found.parts.size(), 3u);
  EXPECT_FALSE(FindCombineField(path, "PORTS", "H_TOTAL", found));
  EXPECT_FALSE(FindCombineField(path, "DISP", "H_TOTA", found));

  std::vector<CLxCombineField> list;
  CLxDBCombineField reader;
  ASSERT_TRUE(reader.Load(path, list));
  // FindInList applies the same matching to a list already loaded, so a caller can load once and
  // look up many times.
  ASSERT_TRUE(FindInList(list, "Ports", "pix_count", found));
  EXPECT_EQ(found.valueHigh, 39);
  EXPECT_FALSE(FindInList({}, "Ports", "pix_count", found));
}

TEST_F(CombineFieldFile, FindFailsWithoutFileOrRecords) {
  CLxCombineField found;
  EXPECT_FALSE(FindCombineField((folder_ / "missing.bin").string(), "DISP", "H_TOTAL", found));
  const std::string empty = Write(datagen::WriteCombineFieldDb(testing::Fixture({})));
  std::vector<CLxCombineField> list;
  CLxDBCombineField reader;
  // A file with a header and no records loads successfully as an empty list; only the lookup
  // fails.
  EXPECT_TRUE(reader.Load(empty, list));
  EXPECT_TRUE(list.empty());
  EXPECT_FALSE(FindCombineField(empty, "DISP", "H_TOTAL", found));
}

TEST_F(CombineFieldFile, LoadForAUserSaysWhatIsWrongWithTheFile) {
  const std::string good = datagen::WriteCombineFieldDb(Sample());
  // Copies the good file with one 32-bit word replaced, as in the damage cases of the test above.
  const auto with = [&](size_t offset, uint32_t value) {
    std::string data = good;
    testing::SetWord(data, offset, value);
    return data;
  };
  struct Case {
    const char* name;
    std::optional<std::string> contents;  // none: no file at all
    const char* problem;                  // empty: the file reads
  };
  const Case cases[] = {
      {"good", good, ""},
      {"missing", std::nullopt, "does not exist"},
      {"empty", std::string(), "is not a combined-field database"},
      {"wrong magic", with(0, 0x004F0044), "is not a combined-field database"},
      {"old version", with(16, 0), "is version 0 (only version 1 is read)"},
      {"damaged", with(20, 0x10000),
       "is damaged (a record runs past the end of the file after 0 whole records)"},
  };
  for (const Case& c : cases) {
    const std::string path = (folder_ / "CombineFieldDB.bin").string();
    // Removing the file first lets the missing case see no file, even after earlier cases wrote
    // one at the same path.
    std::filesystem::remove(path);
    if (c.contents) Write(*c.contents);
    std::vector<CLxCombineField> list;
    std::string problem;
    // The return value is true exactly when problem stays empty, and in every failing case shown
    // the list ends empty.
    EXPECT_EQ(LoadCombineFieldFile(path, list, problem), *c.problem == '\0') << c.name;
    EXPECT_EQ(problem, c.problem) << c.name;
    EXPECT_EQ(list.size(), *c.problem ? 0u : 2u) << c.name;
  }
  std::vector<CLxCombineField> list;
  std::string problem;
  // A path that names a directory is reported as a folder, not as a missing or damaged file.
  EXPECT_FALSE(LoadCombineFieldFile(folder_.string(), list, problem));
  EXPECT_EQ(problem, "is a folder");
}

}  // namespace
}  // namespace vorlik::regdesk
