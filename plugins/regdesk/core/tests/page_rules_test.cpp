// The register page's rules that need no widget: grid rows and headers, page box entries and their
// search, tooltips, cell colours, cell edits, bit boxes, the slider, write keys and the "Read"
// range, each as a table of cases.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "plugins/regdesk/core/session/cell_value.h"
#include "plugins/regdesk/core/session/debug_mode.h"
#include "plugins/regdesk/core/session/page_box.h"
#include "plugins/regdesk/core/session/page_selection.h"
#include "plugins/regdesk/core/session/register32_grid.h"
#include "plugins/regdesk/core/session/register_page.h"
#include "plugins/regdesk/core/tests/small_scaler.h"

namespace vorlik::regdesk {
namespace {

using ::testing::ElementsAre;
using testing::SmallScaler;

std::vector<uint8_t> Image() {
  return std::vector<uint8_t>(kImageSize);
}
std::span<const uint8_t, kImageSize> View(const std::vector<uint8_t>& image) {
  return std::span<const uint8_t, kImageSize>(image.data(), kImageSize);
}

TEST(PageRules, RowHeadersNameTheRowsFirstAddress) {
  const struct {
    uint16_t row;
    const char* header;
  } cases[] = {{0x0000, "0000"}, {0x9F30, "9F30"}, {0x0AF0, "0AF0"}, {0xFFF0, "FFF0"}};
  for (const auto& c : cases) EXPECT_EQ(RowHeader(c.row), c.header);
  EXPECT_EQ(CellAddress(0x9F30, 1), 0x9F30);
  EXPECT_EQ(CellAddress(0x9F30, 16), 0x9F3F);
  EXPECT_EQ(CellText(0x0A), "0A");
}

TEST(PageRules, ReservedPagesAreListedOnlyWhenNotHidden) {
  const ScalerInfo info = SmallScaler();
  EXPECT_THAT(ListedPages(info, true), ElementsAre(0x00, 0x01, 0xFF));
  EXPECT_THAT(ListedPages(info, false), ElementsAre(0x00, 0x01, 0x02, 0xFF));
  const std::vector<uint32_t> rows = GridRows(info, true);
  ASSERT_EQ(rows.size(), 48u);
  EXPECT_EQ(rows[0], 0x0000);
  EXPECT_EQ(rows[15], 0x00F0);
  EXPECT_EQ(rows[16], 0x0100);
  EXPECT_EQ(rows[47], 0xFFF0);
  EXPECT_TRUE(GridRows(ScalerInfo{}, true).empty());
  EXPECT_EQ(FirstRowOfPage(rows, 0x01), 16u);
  EXPECT_EQ(FirstRowOfPage(rows, 0xFF), 32u);
  EXPECT_EQ(FirstRowOfPage(rows, 0x02), std::nullopt);  // hidden
  EXPECT_EQ(FirstRowOfPage(rows, 0x30), std::nullopt);
}

TEST(PageRules, ReadRangeRunsFifteenRowsDownOrToTheLastRow) {
  const std::vector<uint32_t> rows = GridRows(SmallScaler(), true);
  const struct {
    size_t row;
    uint16_t first, last;
  } cases[] = {
      {0, 0x0000, 0x00FF},   // a whole page
      {8, 0x0080, 0x017F},   // into the next listed page
      {20, 0x0140, 0xFF3F},  // across the hidden reserved page
      {40, 0xFF80, 0xFFFF},  // within the last 15 rows: up to the last row's last address
      {47, 0xFFF0, 0xFFFF},
  };
  for (const auto& c : cases) {
    const auto range = ReadRangeFromRow(rows, c.row, kRowLastOffset);
    ASSERT_TRUE(range) << c.row;
    EXPECT_EQ(range->first, c.first) << c.row;
    EXPECT_EQ(range->last, c.last) << c.row;
  }
  EXPECT_FALSE(ReadRangeFromRow(rows, 48, kRowLastOffset));
  EXPECT_FALSE(ReadRangeFromRow({}, 0, kRowLastOffset));
}

TEST(PageRules, CellShadesFollowTheTypeCodes) {
  const ScalerInfo info = SmallScaler();
  const struct {
    uint16_t address;
    CellShade shade;
  } cases[] = {
      {0x0000, CellShade::kPlain},      // register
      {0x0001, CellShade::kReserved},   // code 0
      {0x0002, CellShade::kHighlight},  // index register
      {0x0003, CellShade::kHighlight},  // indexed port
      {0x0004, CellShade::kHighlight},  // paged or command port
      {0x0006, CellShade::kHighlight},  // OSD
      {0x0007, CellShade::kHighlight},  // USB
      {0x0008, CellShade::kReserved},   // beyond the page's last offset
      {0x0200, CellShade::kReserved},   // reserved page
      {0x0300, CellShade::kReserved},   // a page the description lacks
      {0xFF42, CellShade::kPlain},
  };
  for (const auto& c : cases) EXPECT_EQ(AddressShade(info, c.address), c.shade) << c.address;
  // A value that was 0x12 and reads 0x13 is red; the same value again shows the cell's own shade.
  EXPECT_EQ(ShadeAfterRead(CellShade::kHighlight, 0x12, 0x13), CellShade::kChanged);
  EXPECT_EQ(ShadeAfterRead(CellShade::kHighlight, 0x13, 0x13), CellShade::kHighlight);
  EXPECT_EQ(ShadeAfterRead(CellShade::kPlain, 0x13, 0x13), CellShade::kPlain);
}

TEST(PageRules, PageGridTextMarksReservedAndUnlistedAddresses) {
  const ScalerInfo info = SmallScaler();
  std::vector<uint8_t> image = Image();
  for (uint16_t a = 0; a < 8; ++a) image[a] = static_cast<uint8_t>(0xA0 + a);
  const std::string text = PageGridText(info, 0x00, View(image));
  const std::string dashes = " -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- --\n";
  std::string expected =
      "Page00: Main\n"
      "      0  1  2  3  4  5  6  7  8  9  A  B  C  D  E  F\n"
      "0000 A0 -- A2 A3 A4 A5 A6 A7 -- -- -- -- -- -- -- --\n";
  for (int nibble = 1; nibble < 16; ++nibble) expected += RowHeader(nibble << 4) + dashes;
  EXPECT_EQ(text, expected);
  // A reserved page and an undescribed one are all dashes.
  EXPECT_NE(PageGridText(info, 0x02, View(image)).find("Page02: Spare\n"), std::string::npos);
  EXPECT_NE(PageGridText(info, 0x02, View(image)).find("0200" + dashes), std::string::npos);
  EXPECT_NE(PageGridText(info, 0x30, View(image)).find("Page30: \n"), std::string::npos);
}

TEST(PageBox, EntriesNameTheirPages) {
  EXPECT_EQ(PageBoxEntry({0x9F, "DISP/OSD", 0, 255, 0, {}}), "Page9F: DISP/OSD");
  const struct {
    const char* entry;
    std::optional<uint16_t> page;
  } cases[] = {{"Page9F: DISP", 0x9F},
               {"Page0a: x", 0x0A},
               {"Page", std::nullopt},
               {"PageZZ: x", std::nullopt},
               {"", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(PageOfEntry(c.entry), c.page) << c.entry;
  const std::vector<std::string> entries = {"Page00: A", "Page10: B", "Page9F: C"};
  EXPECT_EQ(EntryOfPage(entries, 0x10), 1);
  EXPECT_EQ(EntryOfPage(entries, 0x11), -1);
}

TEST(PageBox, SearchWhileTypingPicksTheFrontmostMatch) {
  const std::vector<std::string> items = {"Page 0", "Page 1", "Page 10", "Page9F: DISP/1"};
  const struct {
    const char* typed;
    int best;
  } cases[] = {
      {"1", 1},  // position 5 in "Page 1" and "Page 10": the first wins
      {"10", 2},  {"P", 0}, {"DISP", 3}, {"page", -1},  // case-sensitive
      {"zz", -1},                                       // nothing contains it
      {"", -1},                                         // deleted text clears the highlight
  };
  for (const auto& c : cases) EXPECT_EQ(AutoCompleteMatch(items, c.typed), c.best) << c.typed;
  EXPECT_EQ(AutoCompleteMatch({}, "1"), -1);
  // Characters, not bytes, count in front of a match.
  const std::vector<std::string> accented = {"\xC3\xA9\xC3\xA9X", "abcX"};
  EXPECT_EQ(AutoCompleteMatch(accented, "X"), 0);
}

TEST(PageBox, LongTooltipsAreCutAtSlashes) {
  const std::string group(300, 'g');
  const std::string fits(1020, 'a');
  const std::string fourGroups = group + "/" + group + "/" + group + "/" + group;  // 1203
  const std::string noSlash(1500, 'b');
  const struct {
    std::string text, shown;
  } cases[] = {
      {"DISP/OSD", "DISP/OSD"},
      {fits, fits},
      {fourGroups, group + "/" + group + "/" + group + "\n..."},
      // Nothing left to cut at: cut at the limit instead of never fitting.
      {noSlash, std::string(1020, 'b') + "\n..."},
      {std::string(1100, 'c') + "/d", std::string(1020, 'c') + "\n..."},
  };
  for (const auto& c : cases) EXPECT_EQ(TooltipText(c.text), c.shown) << c.text.size();
}

TEST(CellValue, EditsAreBytesEmptyOrErrors) {
  using Kind = CellEdit::Kind;
  const struct {
    const char* text;
    Kind kind;
    uint8_t value;
  } cases[] = {
      {"5A", Kind::kValue, 0x5A},   {" 5a\t", Kind::kValue, 0x5A}, {"7", Kind::kValue, 0x07},
      {"0x1F", Kind::kValue, 0x1F}, {"00FF", Kind::kValue, 0xFF},  {"", Kind::kEmpty, 0},
      {"   ", Kind::kEmpty, 0},     {"zz", Kind::kError, 0},       {"1FF", Kind::kError, 0},
      {"12 34", Kind::kError, 0},   {"1g", Kind::kError, 0},       {"0x", Kind::kError, 0},
      {"-1", Kind::kError, 0},
  };
  for (const auto& c : cases) {
    const CellEdit edit = ParseCellEdit(c.text);
    EXPECT_EQ(edit.kind, c.kind) << c.text;
    EXPECT_EQ(edit.value, c.value) << c.text;
  }
}

TEST(CellValue, BitBoxesSliderAndLabel) {
  const struct {
    uint8_t value;
    int bit;
    bool on;
    uint8_t result;
  } bits[] = {
      {0x00, 0, true, 0x01}, {0xFF, 7, false, 0x7F}, {0x12, 1, true, 0x12}, {0x12, 4, false, 0x02}};
  for (const auto& c : bits) EXPECT_EQ(WithBit(c.value, c.bit, c.on), c.result);
  const std::array<bool, 32> boxes = BitBoxes32(0xA5);
  EXPECT_THAT(std::vector<bool>(boxes.begin(), boxes.begin() + 9),
              ElementsAre(true, false, true, false, false, true, false, true, false));
  const struct {
    int position, step, moved;
  } steps[] = {{0, -1, 0}, {0, 1, 1}, {255, 1, 255}, {128, -1, 127}};
  for (const auto& c : steps) EXPECT_EQ(SliderStep(c.position, c.step), c.moved);
  EXPECT_EQ(DecimalLabel(0xFF), "255");
  EXPECT_EQ(DecimalLabel(0), "0");
}

TEST(CellValue, WriteKeysFollowThePortOfTheAddress) {
  ScalerInfo info = SmallScaler();
  // An indexed port with moveLeftBit 2, and-mask 3 and index register value 0x15: index 5.
  info.ports.at(0x0003).moveLeftBit = 2;
  info.ports.at(0x0003).andMask = 3;
  info.ports.at(0x0005).portType = kPortPagedStream;
  std::vector<uint8_t> image = Image();
  image[0x0002] = 0x15;
  image[0x0010] = 0x07;  // the paged port's index register: index 7
  image[0x0011] = 0x2F;  // its page register: (0x2F & ~0x0F) >> 4 = page 2
  EXPECT_EQ(CurrentIndex(info.ports.at(0x0003), View(image)), 5);
  EXPECT_EQ(CurrentPage(info.ports.at(0x0005), View(image)), 2);
  const struct {
    uint16_t address;
    const char* key;
  } cases[] = {
      {0x0003, "0x0003_05"},    // type 0: data register and index
      {0x0005, "0x0005_0207"},  // type 5 (and 1): page and index
      {0x0004, "0x0004"},       // type 2: plain
      {0x0002, "0x0002"},       // an index register is a plain register
      {0xFF10, "0xFF10"},
  };
  for (const auto& c : cases) EXPECT_EQ(WriteKey(info, View(image), c.address), c.key);
  info.ports.at(0x0005).portType = kPortPaged;
  EXPECT_EQ(WriteKey(info, View(image), 0x0005), "0x0005_0207");
}

TEST(PageSelection, HiddenReservedPagesAreNotRead) {
  const ScalerInfo info = SmallScaler();
  std::array<uint8_t, kPageCount> flags;
  flags.fill(1);
  ClearHiddenPageFlags(flags, info, false);
  EXPECT_EQ(flags[0x02], 1);
  ClearHiddenPageFlags(flags, info, true);
  EXPECT_EQ(flags[0x02], 0);
  EXPECT_EQ(flags[0x00], 1);
  EXPECT_EQ(flags[0x30], 1);  // not described: Read All skips it by itself
  Page32Info reserved;
  reserved.reserved = 1;
  EXPECT_FALSE(ReadsPage32(reserved, false));
  EXPECT_TRUE(ReadsPage32(reserved, true));
  EXPECT_TRUE(ReadsPage32(Page32Info{}, false));
}

TEST(DebugMode, FilesQualifyByUnderscoreAndEnable) {
  const struct {
    const char* name;
    bool qualifies;
  } cases[] = {
      {"a_enable.bin", true},      {"DDR_Enable.BIN", true},  // lower-cased before the checks
      {"x_reenable.bin", true},                               // "enable" inside a word counts
      {"enable_a.bin", false},      // "enable" only at the first character
      {"enable_enable.bin", true},  // but a second one counts
      {"aenable.bin", false},       // no "_"
      {"a_enable.txt", false},      // not a "*.bin" file
      {"a_enable.bin.old", false}, {".bin", false},
  };
  for (const auto& c : cases) EXPECT_EQ(QualifiesForDebugMode(c.name), c.qualifies) << c.name;
}

}  // namespace
}  // namespace vorlik::regdesk
