// The texts of the register checks and their input files: bits and field values, keys by record
// type, manual-check files, and information files that are damaged, cut short or unsorted.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "plugins/regdesk/core/checks/reg_info_file.h"
#include "plugins/regdesk/core/checks/register_check.h"
#include "plugins/regdesk/core/windows/check_window_rules.h"

namespace vorlik::regdesk {
namespace {

// Four bytes, low byte first: 0x1234 gives 34 12 00 00.
std::string U32(uint32_t v) {
  return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
          static_cast<char>(v >> 24)};
}

// Sixteen bytes: an eight-byte tag, the record count, then the record size 40; Header(-1) writes
// the count as FF FF FF FF.
std::string Header(int32_t count) { return "TESTINFO" + U32(static_cast<uint32_t>(count)) + U32(40); }

// Six 32-bit fields from offset 0 (address, 0, 0, reference 7, type, access 3), then msb 5 at
// offset 24, lsb 2 at 25 and the default 3 at 28, padded to 40 bytes.
std::string CheckRecordBytes(uint32_t address, uint32_t type = 1) {
  std::string r = U32(address) + U32(0) + U32(0) + U32(7) + U32(type) + U32(3);
  r += std::string{'\x05', '\x02', 0, 0, '\x03'};
  return r + std::string(40 - r.size(), '\0');
}

// Each case pairs a value and its bit range with the range text, the mask of bits 0 to 7 inside
// the range and the value text.
TEST(CheckText, BitsMasksAndFieldValues) {
  struct Case {
    uint8_t value, msb, lsb;
    std::string bits, text;
    uint8_t mask;
  } cases[] = {
      {0xFF, 7, 0, "7 : 0", "0xFF", 0xFF},      // a byte from bit 0: hexadecimal
      {0x0F, 3, 0, "3 : 0", "0x0F", 0x0F},
      {0xA5, 3, 0, "3 : 0", "0x05", 0x0F},      // masked
      {0x50, 7, 4, "7 : 4", "''b0101", 0xF0},   // not from bit 0: binary
      {0x08, 3, 3, "3", "1", 0x08},             // one bit: the digit
      {0x01, 0, 0, "0", "1", 0x01},             // one bit at bit 0 is binary too
      {0x00, 5, 5, "5", "0", 0x20},
      {0x06, 2, 1, "2 : 1", "''b11", 0x06},
      {0xFF, 9, 6, "9 : 6", "''b0011", 0xC0},  // a damaged record: bits beyond the byte read 0
      {0xFF, 40, 40, "40", "0", 0x00},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BitsText(c.msb, c.lsb), c.bits);
    EXPECT_EQ(FieldMask(c.msb, c.lsb), c.mask) << c.bits;
    EXPECT_EQ(FieldValueText(c.value, c.msb, c.lsb), c.text) << c.bits;
  }
}

// Keys put the sub-addresses after the address; the dummy check writes sub1 of types 4 and 5 with
// three hex digits where the default check writes four, and has no key for type 6.
TEST(CheckText, KeysByRecordTypeAndCheck) {
  struct Case {
    uint32_t type, address, sub1, sub2;
    std::string dummy, byDefault;
  } cases[] = {
      {1, 0x1234, 0, 0, "0x1234", "0x1234"},
      {2, 0x0241, 0x05, 0, "0x0241_05", "0x0241_05"},
      {3, 0x0069, 0x0112, 0, "0x0069_0112", "0x0069_0112"},
      {4, 0x0092, 0x0105, 2, "0x0092_105_2", "0x0092_0105_2"},
      {5, 0x6118, 0x0040, 3, "0x6118_40_3", "0x6118_0040_3"},
      {6, 0x7F10, 0x0123, 4, "", "0x7F10_01234"},
      {7, 0x0010, 0, 0, "", ""},
      {0, 0x0010, 0, 0, "", ""},
  };
  for (const Case& c : cases) {
    CheckRecord r;
    r.type = c.type;
    r.address = c.address;
    r.sub1 = c.sub1;
    r.sub2 = c.sub2;
    EXPECT_EQ(CheckKey(r, CheckKind::kDummy), c.dummy) << c.type;
    EXPECT_EQ(CheckKey(r, CheckKind::kDefault), c.byDefault) << c.type;
  }
}

// Lines are trimmed, comments and blank lines skipped, and only lines starting with a lowercase 0x
// are kept; key and bits are split at the first comma, and CR line ends do not reach the bits.
TEST(CheckText, ManualListTakesTrimmedKeyAndBitsLinesOnly) {
  const std::string path = ::testing::TempDir() + "manual_list.txt";
  std::ofstream(path, std::ios::binary)
      << "// comment line\r\n"
      << "  0x0010 ,  7 : 0  \r\n"
      << "0x0011\n"                   // no bits
      << "\t0x0241_05, 3\r\n"
      << "0X0012, 1\r\n"              // not "0x": ignored
      << "register 0x0013, 2\r\n"     // does not begin with 0x
      << "\r\n"
      << "0x0014, 2 : 1, extra\r\n"   // split at the first comma
      << "0x" << std::string(300, 'A') << ", 1\r\n";  // longer than a line may be
  const std::vector<CheckEntry> entries = ReadManualList(path);
  // Five lines are kept: 0x0010, 0x0011, 0x0241_05, 0x0014 and the long line.
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(entries[0].key, "0x0010");
  EXPECT_EQ(entries[0].bits, "7 : 0");
  EXPECT_EQ(entries[1].key, "0x0011");
  EXPECT_EQ(entries[1].bits, "");
  EXPECT_EQ(entries[2].key, "0x0241_05");
  EXPECT_EQ(entries[2].bits, "3");
  EXPECT_EQ(entries[3].bits, "2 : 1, extra");
  // The long line is cut to 255 characters, all of them key, so no comma is left to split at.
  EXPECT_EQ(entries[4].key.size(), 255u);  // cut, so its comma and bits are gone
  // A missing file gives an empty list, not an error.
  EXPECT_TRUE(ReadManualList(path + ".missing").empty());
}

// The list is read within bounds: a pipe blocked the check for ever, and a file of any size was
// taken whole, line by line however long the lines.
TEST(CheckText, ManualListsThatAreNoListAreNotRead) {
  const std::string folder = ::testing::TempDir() + "manual_lists/";
  std::filesystem::create_directories(folder);
  const std::string fifo = folder + "fifo.txt", huge = folder + "huge.txt";
  std::filesystem::remove(fifo);
  // Reading a pipe would wait for a writer, so an empty list shows it is never read.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::ofstream(huge, std::ios::binary) << "0x0010, 1\n";
  // The file is padded with zero bytes to one byte over the limit, so its readable first line
  // still does not make it a list.
  std::filesystem::resize_file(huge, kManualListBytes + 1);
  EXPECT_TRUE(ReadManualList(fifo).empty());
  EXPECT_TRUE(ReadManualList(huge).empty());
  // A folder is no list either.
  EXPECT_TRUE(ReadManualList(folder).empty());
  std::filesystem::remove_all(folder);
}

TEST(InfoFile, DamagedCutShortAndUnsortedFilesAreRefused) {
  struct Case {
    const char* what;
    std::string bytes;
    InfoFileStatus status;
    size_t records;
  } cases[] = {
      {"empty", "", InfoFileStatus::kDamaged, 0},
      {"header cut short", Header(1).substr(0, 10), InfoFileStatus::kDamaged, 0},
      {"no records", Header(0), InfoFileStatus::kOk, 0},
      {"negative count", Header(-1) + CheckRecordBytes(1), InfoFileStatus::kDamaged, 0},
      {"count beyond the file", Header(3) + CheckRecordBytes(1) + CheckRecordBytes(2),
       InfoFileStatus::kDamaged, 0},
      {"last record cut short", Header(2) + CheckRecordBytes(1) + CheckRecordBytes(2).substr(0, 39),
       InfoFileStatus::kDamaged, 0},
      {"huge count", Header(0x7FFFFFFF) + CheckRecordBytes(1), InfoFileStatus::kDamaged, 0},
      {"unsorted", Header(3) + CheckRecordBytes(0x10) + CheckRecordBytes(0x12) + CheckRecordBytes(0x11),
       InfoFileStatus::kUnsorted, 0},
      {"equal addresses", Header(2) + CheckRecordBytes(0x10) + CheckRecordBytes(0x10),
       InfoFileStatus::kOk, 2},
      {"bytes after the records", Header(1) + CheckRecordBytes(0x10) + "tail", InfoFileStatus::kOk, 1},
  };
  for (const Case& c : cases) {
    // The vector starts with five entries, so a refused file is seen to leave it empty rather than
    // as it was.
    std::vector<CheckRecord> records(5);
    std::string detail;
    EXPECT_EQ(ParseCheckRecords(c.bytes, records, detail), c.status) << c.what;
    EXPECT_EQ(records.size(), c.records) << c.what;
    // Only a damaged file must say why; unsorted and accepted files may leave the detail empty.
    if (c.status == InfoFileStatus::kDamaged) {
      EXPECT_FALSE(detail.empty()) << c.what;
    }
  }
}

TEST(InfoFile, FieldsOfACheckRecord) {
  std::vector<CheckRecord> records;
  std::string detail;
  ASSERT_EQ(ParseCheckRecords(Header(1) + CheckRecordBytes(0x1234, 2), records, detail),
            InfoFileStatus::kOk);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].address, 0x1234u);
  EXPECT_EQ(records[0].reference, 7u);
  EXPECT_EQ(records[0].type, 2u);
  EXPECT_EQ(records[0].access, 3u);
  EXPECT_EQ(records[0].msb, 5);
  EXPECT_EQ(records[0].lsb, 2);
  EXPECT_EQ(records[0].defaultValue, 3);
}

TEST(InfoFile, ReserveRecordsAreSortedByTheirAddressField) {
  const auto reserve = [](uint32_t type, uint32_t address) {
    // A 56-byte reserve record: type at offset 0, the field read as ip (4) at 16, the address at
    // 20, lsb 4 at 52 and msb 7 at 53.
    std::string r = U32(type) + U32(0) + U32(0) + U32(0) + U32(4) + U32(address);
    return r + std::string(56 - r.size() - 4, '\0') + std::string{'\x04', '\x07', 0, 0};
  };
  std::vector<ReserveRecord> records;
  std::string detail;
  // The type field (offset 0) falls while the address rises: sorted.
  ASSERT_EQ(ParseReserveRecords(Header(2) + reserve(3, 0x10) + reserve(1, 0x20), records, detail),
            InfoFileStatus::kOk);
  EXPECT_EQ(records[1].address, 0x20u);
  EXPECT_EQ(records[1].lsb, 4);
  EXPECT_EQ(records[1].msb, 7);
  EXPECT_EQ(records[1].ip, 4u);
  // The same records swapped put address 0x20 before 0x10, which is unsorted.
  EXPECT_EQ(ParseReserveRecords(Header(2) + reserve(1, 0x20) + reserve(3, 0x10), records, detail),
            InfoFileStatus::kUnsorted);
  // A 40-byte-record file read as a reserve file is cut short.
  EXPECT_EQ(ParseReserveRecords(Header(3) + CheckRecordBytes(1) + CheckRecordBytes(2) +
                                    CheckRecordBytes(3), records, detail),
            InfoFileStatus::kDamaged);
}

TEST(InfoFile, MessagesOfTheCheckWindow) {
  // The dummy and reserve checks share the missing-file message; an unsorted file gives the same
  // text whatever its detail, and a damaged one appends the detail.
  EXPECT_EQ(InfoFileMessage(CheckKind::kDummy, InfoFileStatus::kMissing, ""),
            "Reg info path does't exist!");
  EXPECT_EQ(InfoFileMessage(CheckKind::kReserve, InfoFileStatus::kMissing, ""),
            "Reg info path does't exist!");
  EXPECT_EQ(InfoFileMessage(CheckKind::kDefault, InfoFileStatus::kMissing, ""),
            "Default reg file does't exist!");
  EXPECT_EQ(InfoFileMessage(CheckKind::kDdr, InfoFileStatus::kUnsorted, "x"), "This file is illegal!");
  EXPECT_EQ(InfoFileMessage(CheckKind::kDdr, InfoFileStatus::kDamaged, "it is short"),
            "The register information file is damaged: it is short");
  std::string detail;
  const std::string folder = ::testing::TempDir();
  EXPECT_EQ(ValidateInfoFile(CheckKind::kDummy, folder + "none.bin", detail), InfoFileStatus::kMissing);
  // A folder where a file is expected counts as missing.
  EXPECT_EQ(ValidateInfoFile(CheckKind::kDummy, folder, detail), InfoFileStatus::kMissing);  // a folder
}

TEST(CheckWindowRules, ColumnsCountsAndChoices) {
  EXPECT_EQ(CheckGridColumns(CheckKind::kDummy), (std::vector<std::string_view>{"Addr", "Valid bits"}));
  EXPECT_EQ(CheckGridColumns(CheckKind::kDefault).size(), 5u);
  const CheckEntry entry{"0x0010", "3 : 0", "0x05", "0x04", "", 0};
  struct Case {
    CheckKind kind;
    bool errors, differences;
  } cases[] = {{CheckKind::kDummy, true, false},
               {CheckKind::kDefault, false, true},
               {CheckKind::kDdr, true, false},
               {CheckKind::kReserve, false, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(ShowsErrorCount(c.kind), c.errors);
    EXPECT_EQ(ShowsDifferentCount(c.kind), c.differences);
  }
  CheckOutcome outcome;
  outcome.results = {entry, {"0x0011[7:4]", "", "", "", "", 2}};
  outcome.writes = {{"0x0012", "", "", "", "", 2}};
  outcome.errors = 5;
  outcome.differences = 6;
  // Every tested record is a row, the failing ones marked; "Failing only" keeps those alone.
  outcome.rows = {{"0x0010", "3 : 0", "04", "0x05", true}, {"0x0011", "7", "80", "1", false}};
  // Dummy rows show the first two cells of every tested record, the failing one marked.
  EXPECT_EQ(CheckGridRows(CheckKind::kDummy, outcome, false),
            (std::vector<CheckGridRow>{{{"0x0010", "3 : 0"}, true}, {{"0x0011", "7"}, false}}));
  EXPECT_EQ(CheckGridRows(CheckKind::kDdr, outcome, true),
            (std::vector<CheckGridRow>{{{"0x0010", "3 : 0"}, true}}));
  // Default rows have five cells, the last empty here.
  EXPECT_EQ(CheckGridRows(CheckKind::kDefault, outcome, false),
            (std::vector<CheckGridRow>{{{"0x0010", "3 : 0", "04", "0x05", ""}, true},
                                       {{"0x0011", "7", "80", "1", ""}, false}}));
  // Reserve rows come from the results (ReserveErrorR) and the writes (ReserveErrorW), all marked,
  // so failing-only changes nothing.
  for (bool failingOnly : {false, true})
    EXPECT_EQ(CheckGridRows(CheckKind::kReserve, outcome, failingOnly),
              (std::vector<CheckGridRow>{{{"0x0010", "ReserveErrorR"}, true},
                                         {{"0x0011[7:4]", "ReserveErrorR"}, true},
                                         {{"0x0012", "ReserveErrorW"}, true}}));
  outcome.total = 12;
  EXPECT_EQ(TotalCountText(outcome), "12");
  outcome.notChecked = 4;
  EXPECT_EQ(TotalCountText(outcome), "12 (4 not checked)");
  // Dummy and DDR count errors (5), default counts differences (6), reserve counts its results and
  // writes: 2 + 1 = 3.
  const std::pair<CheckKind, int> counts[] = {{CheckKind::kDummy, 5},
                                              {CheckKind::kDdr, 5},
                                              {CheckKind::kDefault, 6},
                                              {CheckKind::kReserve, 3}};
  for (auto [kind, count] : counts) EXPECT_EQ(CheckFailureCount(kind, outcome), count);
  CheckChoice choice{CheckKind::kDummy, "/data/DummyRegInfo.bin"};
  // Choosing the kind already chosen keeps the path; another kind clears it and reports the
  // change.
  EXPECT_FALSE(ChooseCheck(choice, CheckKind::kDummy));
  EXPECT_EQ(choice.path, "/data/DummyRegInfo.bin");
  EXPECT_TRUE(ChooseCheck(choice, CheckKind::kReserve));
  EXPECT_EQ(choice.path, "");
  // The controller's own file is preselected while none is chosen, and only when it is there.
  const std::string controller = ::testing::TempDir() + "preselect_controller/";
  std::filesystem::create_directories(controller);
  std::ofstream(controller + "ReserveRegInfo.bin") << "x";
  // With no path chosen, the controller folder's reserve file is offered when it exists; DDR finds
  // nothing there, a chosen path is kept, and an empty controller folder gives nothing.
  EXPECT_EQ(PreselectedInfoFile(choice, controller), controller + "ReserveRegInfo.bin");
  EXPECT_EQ(PreselectedInfoFile({CheckKind::kDdr, ""}, controller), "");
  EXPECT_EQ(PreselectedInfoFile({CheckKind::kReserve, "/mine.bin"}, controller), "/mine.bin");
  EXPECT_EQ(PreselectedInfoFile({CheckKind::kReserve, ""}, ""), "");
  // Index 2 is DDR; 7 and -1 are outside the known indexes and fall back to the default check.
  EXPECT_EQ(CheckKindOf(2), CheckKind::kDdr);
  EXPECT_EQ(CheckKindOf(7), CheckKind::kDefault);
  EXPECT_EQ(CheckKindOf(-1), CheckKind::kDefault);
}

}  // namespace
}  // namespace vorlik::regdesk
