// The 32-bit register page's rules and its session: rows, headers, addresses, image positions,
// colours, page box, values, page-select screens, and the page's device actions against a
// recording device, with a page whose registers start above offset 0.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/tests/temp_folder.h"
#include "plugins/regdesk/core/description/scaler_registry.h"
#include "plugins/regdesk/core/operations/batch_reads.h"
#include "plugins/regdesk/core/session/hex_edit.h"
#include "plugins/regdesk/core/session/register32_session.h"
#include "plugins/regdesk/core/tests/fixture_bytes.h"
#include "plugins/regdesk/core/tests/register_device.h"
#include "tools/datagen/writers.h"

namespace vorlik::regdesk {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Builds a 32-bit page from its id, name, first and last register offsets, reserved flag and one
// type code per register from the first offset on.
Page32Info Page(uint32_t id, const char* name, uint32_t first, uint32_t last, uint32_t reserved,
                std::vector<uint32_t> types) {
  return {id, name, first, last, reserved, std::move(types)};
}

// Page 0x0012: every register; page 0x1005: registers from offset 0xC4 on, 0xC8 reserved;
// page 0x1100 reserved.
ScalerInfo Map32() {
  ScalerInfo info;
  // Offsets 0 to 0xFC in steps of 4 give 64 words per page, which is why the full pages carry 64
  // type codes.
  info.page32Count = 3;
  info.pages32[0x0012] = Page(0x0012, "VPU0", 0, 0xFC, 0, std::vector<uint32_t>(64, 1));
  // From 0xC4 to 0xFC there are (0xFC - 0xC4) / 4 + 1 = 15 registers. The second code, 0, belongs
  // to 0xC8.
  info.pages32[0x1005] =
      Page(0x1005, "AXI/DMA", 0xC4, 0xFC, 0, {1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
  info.pages32[0x1100] = Page(0x1100, "Reserved", 0, 0xFC, 1, std::vector<uint32_t>(64, 1));
  return info;
}

// Each page gives 16 rows of four words, so the three pages give 48 rows. A row header is page <<
// 8 | offset in 8 hex digits, so row 1 of page 0x0012 is 0x1210, and row 28 (page 0x1005, row 12)
// is 0x1005C0.
TEST(Register32Rules, HeadersAddressesAndTexts) {
  const ScalerInfo info = Map32();
  const std::vector<uint32_t> rows = Grid32Rows(info);
  ASSERT_EQ(rows.size(), 48u);  // reserved pages are listed too
  EXPECT_EQ(RowHeader32(rows[1]), "00001210");
  EXPECT_EQ(RowHeader32(0x00120010), "00120010");
  EXPECT_EQ(RowHeader32(rows[16 + 12]), "001005C0");
  EXPECT_EQ(RowHeader32(0xFFFFFFF0), "FFFFFFF0");
  // Columns are numbered from 1 and each one adds 4 bytes: column 3 is 0x00120010 + 2 * 4 =
  // 0x00120018, matching headers x0 for column 1 and xC for column 4.
  EXPECT_EQ(CellAddress32(0x00120010, 3), 0x00120018u);
  EXPECT_EQ(ColumnHeader32(1), "x0[31:0]");
  EXPECT_EQ(ColumnHeader32(4), "xC[31:0]");
  EXPECT_EQ(CellText32(0x1A), "0000001A");
  EXPECT_EQ(CellText32(0xFFFFFFFF), "FFFFFFFF");
  // The decimal label reads the word as unsigned, so 0x80000000 is shown as 2147483648 rather than
  // a negative number.
  EXPECT_EQ(DecimalLabel32(0x80000000), "2147483648");
}

TEST(Register32Rules, ReadRangesFromRows) {
  const std::vector<uint32_t> rows = Grid32Rows(Map32());
  struct Case {
    size_t row;
    uint32_t first, last;
  };
  // The last register of a row is its fourth word.
  for (const Case& c : {Case{0, 0x1200, 0x12FC}, Case{5, 0x1250, 0x10054C},
                        Case{40, 0x110080, 0x1100FC}, Case{47, 0x1100F0, 0x1100FC}}) {
    // A range covers the given row and the 15 after it, clipped at the last row. Row 5 (0x1250)
    // runs to row 20, which is page 0x1005's row 4 ending 0x10054C. Row 40 would run past row 47,
    // so it stops at 0x1100FC.
    const auto range = ReadRangeFromRow(rows, c.row, kRow32LastOffset);
    ASSERT_TRUE(range) << c.row;
    EXPECT_EQ(range->first, c.first) << c.row;
    EXPECT_EQ(range->last, c.last) << c.row;
  }
  EXPECT_FALSE(ReadRangeFromRow(rows, 48, kRow32LastOffset));
  EXPECT_FALSE(ReadRangeFromRow({}, 0, kRow32LastOffset));
}

TEST(Register32Rules, RangeAddressesFollowTheRangeReadsWords) {
  const ScalerInfo info = Map32();
  struct Case {
    uint32_t first, last;
    size_t words;
  };
  // A range crossing pages takes the tail of the first page and the head of the last page. 0x1250
  // to 0x12FC is 44 words, 0x100500 to 0x10054C is 20 words, and the pages in between are skipped.
  for (const Case& c :
       {Case{0x1200, 0x12FC, 64}, Case{0x1250, 0x10054C, 44 + 20}, Case{0x1005F0, 0x1005FC, 4}}) {
    const std::vector<uint32_t> addresses = Range32Addresses(c.first, c.last);
    ASSERT_EQ(addresses.size(), c.words);
    EXPECT_EQ(addresses.front(), c.first);
    // Within one page the last address is that page's final word, first | 0xFC; across pages it is
    // last itself.
    EXPECT_EQ(addresses.back(), (c.first >> 8) == (c.last >> 8) ? (c.first | 0xFC) : c.last);
    testing::RegisterDevice device;
    // Each word holds its own address XOR a fixed pattern, so a wrong position in the result shows
    // up as a mismatch.
    for (uint32_t a : addresses) device.words[a] = a ^ 0x5A5A0000;
    const RegisterAccess access(info, {}, device, device);
    struct : ProgressSink {
      void SetRange(int) override {}
      void SetPosition(int) override {}
    } sink;
    OperationControl control;
    std::vector<uint32_t> words;
    // The range read returns 0 here and one word for each address Range32Addresses lists.
    ASSERT_EQ(ReadRange32(access, c.first, c.last, words, {sink, control}), 0);
    ASSERT_EQ(words.size(), addresses.size());
    // A word the range read fetched is the one of the address at its position.
    for (size_t i = 0; i < words.size(); ++i) {
      if (words[i] != 0) {
        EXPECT_EQ(words[i], addresses[i] ^ 0x5A5A0000) << i;
      }
    }
  }
  // The top page of the address space ends without wrapping round.
  EXPECT_EQ(Range32Addresses(0xFFFFFFF0, 0xFFFFFFFC).size(), 4u);
}

// Image positions run page by page in map order at 64 words per page, so 0x1005C0 is 64 + 0xC0 / 4
// = 112. Type codes index from the page's first register, so 0xC0 has none and 0xC8 takes the
// second code, 0. A reserved page still has image positions but no codes, and a page missing from
// the map has neither.
TEST(Register32Rules, ImagePositionsTypeCodesAndShades) {
  const ScalerInfo info = Map32();
  struct Case {
    uint32_t address;
    std::optional<size_t> position;
    std::optional<uint32_t> code;
    CellShade shade;
  };
  const Case cases[] = {
      {0x00001200, 0, 1, CellShade::kPlain},
      {0x000012FC, 63, 1, CellShade::kPlain},
      // Page 0x1005 starts at 0xC4: its codes count from there.
      {0x001005C0, 64 + 48, std::nullopt, CellShade::kReserved},
      {0x001005C4, 64 + 49, 1, CellShade::kPlain},
      {0x001005C8, 64 + 50, 0, CellShade::kReserved},
      {0x001005FC, 64 + 63, 1, CellShade::kPlain},
      {0x00110000, 128, std::nullopt, CellShade::kReserved},           // reserved page
      {0x00130000, std::nullopt, std::nullopt, CellShade::kReserved},  // not in the map
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ImagePosition32(info, c.address), c.position) << std::hex << c.address;
    EXPECT_EQ(TypeCode32At(info, c.address), c.code) << std::hex << c.address;
    EXPECT_EQ(AddressShade32(info, c.address), c.shade) << std::hex << c.address;
  }
}

TEST(Register32Rules, PageBoxFindsPagesByTheirId) {
  const ScalerInfo info = Map32();
  // The second argument drops reserved pages from the box. An entry is "Page", six hex digits of
  // the id, ": " and the name.
  EXPECT_THAT(Page32BoxEntries(info, false),
              ElementsAre("Page000012: VPU0", "Page001005: AXI/DMA", "Page001100: Reserved"));
  const std::vector<std::string> shown = Page32BoxEntries(info, true);
  EXPECT_THAT(shown, ElementsAre("Page000012: VPU0", "Page001005: AXI/DMA"));
  EXPECT_EQ(Page32OfEntry("Page001005: AXI/DMA"), 0x1005u);
  // Parsing needs six hex digits after "Page"; too few digits, or a non-hex character, gives no
  // page.
  EXPECT_EQ(Page32OfEntry("Page0010"), std::nullopt);
  EXPECT_EQ(Page32OfEntry("Page00zz05: x"), std::nullopt);
  EXPECT_EQ(EntryOfPage32(shown, 0x1005), 1);
  EXPECT_EQ(EntryOfPage32(shown, 0x1100), -1);
  const std::vector<uint32_t> rows = Grid32Rows(info);
  // Rows come in map order at 16 rows per page, so the second page starts at row 16 and the third
  // at row 32.
  EXPECT_EQ(FirstRowOfPage(rows, 0x1005), 16u);
  EXPECT_EQ(FirstRowOfPage(rows, 0x1100), 32u);
  EXPECT_EQ(FirstRowOfPage(rows, 0x1006), std::nullopt);
}

TEST(Register32Rules, BitsSliderAndTypedValues) {
  // These pairs show the slider working at half the value: 0x81 gives position 0x40, and position
  // 0x40000000 gives 0x80000000.
  EXPECT_EQ(SliderValue32(0x40000000), 0x80000000u);
  EXPECT_EQ(SliderPosition32(0xFFFFFFFF), kSlider32Maximum);
  EXPECT_EQ(SliderPosition32(0x81), 0x40);
  // A step is clamped to the range from 0 to kSlider32Maximum.
  EXPECT_EQ(Slider32Step(0, -1), 0);
  EXPECT_EQ(Slider32Step(kSlider32Maximum, 1), kSlider32Maximum);
  EXPECT_EQ(Slider32Step(7, 1), 8);
  EXPECT_EQ(WithBit32(0, 31, true), 0x80000000u);
  EXPECT_EQ(WithBit32(0xFFFFFFFF, 0, false), 0xFFFFFFFEu);
  const std::array<bool, 32> boxes = BitBoxes32(0x80000001);
  EXPECT_TRUE(boxes[0] && boxes[31] && !boxes[1] && !boxes[30]);

  struct Case {
    const char* text;
    uint32_t maximum;
    HexEdit::Kind kind;
    uint32_t value;
  };
  using K = HexEdit::Kind;
  // Blank or whitespace-only text is empty rather than an error. Surrounding spaces and a 0x
  // prefix are accepted, and leading zeros may go past eight digits. A value above the maximum, an
  // inner space, a bare "0x" or a non-hex digit is an error with value 0.
  for (const Case& c : {Case{"", 0xFF, K::kEmpty, 0}, Case{"  \t", 0xFF, K::kEmpty, 0},
                        Case{" 1f ", 0xFF, K::kValue, 0x1F}, Case{"0x00FF", 0xFF, K::kValue, 0xFF},
                        Case{"1FF", 0xFF, K::kError, 0}, Case{"12 34", 0xFFFF, K::kError, 0},
                        Case{"FFFFFFFF", 0xFFFFFFFF, K::kValue, 0xFFFFFFFF},
                        Case{"100000000", 0xFFFFFFFF, K::kError, 0},
                        Case{"00000000000000001", 0xFFFFFFFF, K::kValue, 1},
                        Case{"1234", 0xFFFF, K::kValue, 0x1234}, Case{"0x", 0xFF, K::kError, 0},
                        Case{"zz", 0xFFFF, K::kError, 0}}) {
    const HexEdit edit = ParseHexEdit(c.text, c.maximum);
    EXPECT_EQ(edit.kind, c.kind) << c.text;
    EXPECT_EQ(edit.value, c.value) << c.text;
  }
}

TEST(Register32Rules, PageSelectScreensOf128) {
  // 574 pages: five screens, the last one holding positions 512 .. 573 in 8 rows.
  PageScreen screen = FirstPageScreen(574, kPageSelect32);
  // A screen holds 128 positions in rows of 8: 128 gives 16 rows, and the last screen's 62
  // positions give 8 rows.
  EXPECT_EQ(screen.first, 0u);
  EXPECT_EQ(screen.end, 128u);
  EXPECT_EQ(screen.Rows(), 16u);
  int screens = 1;
  // At the last screen NextPageScreen returns a screen with the same first position, which ends
  // the loop after 574 / 128 rounded up = 5 screens.
  for (PageScreen next = NextPageScreen(screen, 574, kPageSelect32); next.first != screen.first;
       next = NextPageScreen(screen, 574, kPageSelect32)) {
    screen = next;
    ++screens;
  }
  EXPECT_EQ(screens, 5);
  EXPECT_EQ(screen.first, 512u);
  EXPECT_EQ(screen.end, 574u);
  EXPECT_EQ(screen.Rows(), 8u);
  screen = PreviousPageScreen(screen, 574, kPageSelect32);
  EXPECT_EQ(screen.first, 384u);
  EXPECT_EQ(screen.end, 512u);
  // Stepping back from the first screen stays on it.
  const PageScreen first =
      PreviousPageScreen(FirstPageScreen(574, kPageSelect32), 574, kPageSelect32);
  EXPECT_EQ(first.first, 0u);
  EXPECT_EQ(FirstPageScreen(3, kPageSelect32).end, 3u);
  EXPECT_EQ(FirstPageScreen(3, kPageSelect32).Rows(), 1u);
}

// The session over a registry whose controller 55 has a 32-bit map with pages 0x0012 and 0x1005
// (registers from 0xC4), and controller 42 without one.
const std::string kText42 =
    "[ScalerInfor]\r\nScalerID=42\r\nScalerName=TLD2542\r\nScalerFileVersion=0\r\nIcType=2\r\n"
    "[PageInfor]\r\nPageCount=1\r\nPageSelect=159\r\n[PG00]\r\nPG00_Name=SYS\r\n"
    "PG00_Reserved=0\r\nPG00_TypeArry=1,\r\nPG00_Start=0\r\nPG00_End=0\r\n";
// The first "42" in the text is the ScalerID. After that replacement, "2542" only occurs in the
// name, so controller 55 gets a name of its own.
const std::string kText55 = [] {
  std::string text = kText42;
  text.replace(text.find("42"), 2, "55");
  text.replace(text.find("2542"), 4, "2555");
  return text;
}();
const std::string kTable55 = [] {
  // The 32-bit table for controller 55 is written by the test data generator. Page 0x1005 has 15
  // codes, one for each register from 0xC4 to 0xFC.
  datagen::ControllerSource c = testing::Fixture({});
  c.pages32 = {{0x0012, "VPU0", 0, 0xFC, std::vector<uint32_t>(64, 1)},
               {0x1005, "AXI", 0xC4, 0xFC, std::vector<uint32_t>(15, 1)}};
  return datagen::WritePage32Table(c);
}();

platform::EmbeddedResource Resource(const char* type, int number, const std::string& data) {
  // The resource is given a pointer to data's bytes and their size. Every string passed in here is
  // a namespace-scope constant, so those bytes stay valid for the whole run.
  return {type, number, reinterpret_cast<const unsigned char*>(data.data()), data.size()};
}

// A recording device whose ScalerStop, 32-bit write and 32-bit read results can each be forced to
// a nonzero code.
class Device32 : public testing::RegisterDevice {
 public:
  int32_t stopResult = 0, writeResult = 0, readResult = 0;
  int32_t ScalerStop() override {
    calls.push_back("ScalerStop()");
    return stopResult;
  }
  int32_t Write32BitRegEx(uint32_t address, uint32_t value) override {
    // The base write still stores the value before a forced result replaces its code, so a failed
    // write can leave the new word in the device.
    const int32_t stored = RegisterDevice::Write32BitRegEx(address, value);
    return writeResult ? writeResult : stored;
  }
  int32_t Read32BitRegEx(uint32_t address, uint32_t* value) override {
    // The base read still fills *value; only the result code is replaced.
    const int32_t read = RegisterDevice::Read32BitRegEx(address, value);
    return readResult ? readResult : read;
  }
};

struct Results : ResultSink {
  std::vector<int32_t> posted;
  // Collects every result code the session posts, so a test can check what it reported.
  void PostResult(int32_t code) override { posted.push_back(code); }
};

struct Listener : RegisterSessionListener {
  std::vector<unsigned> heard;
  // Records each notification's mask of changed parts, in order.
  void SessionChanged(unsigned parts) override { heard.push_back(parts); }
};

class Register32SessionTest : public ::testing::Test {
 protected:
  // Resources 1027 and 1035 describe controllers 42 and 55, and 1040 is the 32-bit table for 55.
  // The 32-bit session listens to the register session and follows its controller.
  Register32SessionTest()
      : resources_{Resource("READALLDATA", 1027, kText42), Resource("READALLDATA", 1035, kText55),
                   Resource("READALLDATA_32BIT", 1040, kTable55)},
        registry_(resources_),
        session_(registry_, folder_.Path("Setting.ini"), folder_.Path("")),
        session32_(session_) {
    session32_.AddListener(&listener_);
  }
  void Select(int id, const std::string& name) {
    // Clearing what was heard during the selection leaves each test only the notifications that
    // come after it.
    ASSERT_EQ(session_.SelectController(id, &name, prompt_), RegisterSession::Selection::kSelected);
    listener_.heard.clear();
  }

  // Members are built in declaration order, so folder_, resources_ and registry_ exist before
  // session_ is constructed from them.
  platform::testing::TempFolder folder_;
  std::vector<platform::EmbeddedResource> resources_;
  ScalerRegistry registry_;
  RegisterSession session_;
  Register32Session session32_;
  Listener listener_;
  platform::ScriptedPrompt prompt_;
  Device32 device_;
  Results results_;
};

TEST_F(Register32SessionTest, FollowsTheControllerAndSelectsEveryPage) {
  Select(55, "TLD2555");
  // Two pages of 16 rows each.
  EXPECT_EQ(session32_.Rows().size(), 32u);
  EXPECT_EQ(RowHeader32(session32_.Rows()[16 + 12]), "001005C0");
  EXPECT_THAT(session32_.PageFlags(), ElementsAre(1, 1));
  EXPECT_THAT(session32_.PageBoxEntries(), ElementsAre("Page000012: VPU0", "Page001005: AXI"));
  session32_.SetPageFlag(1, false);
  // The row's first page is on: all off.
  session32_.ToggleRow(FirstPageScreen(2, kPageSelect32), 0);
  EXPECT_THAT(session32_.PageFlags(), ElementsAre(0, 0));
  session32_.ToggleAll();
  EXPECT_THAT(session32_.PageFlags(), ElementsAre(1, 1));
  // A row button never reaches past the page count.
  session32_.ToggleRow(FirstPageScreen(2, kPageSelect32), 1);
  EXPECT_THAT(session32_.PageFlags(), ElementsAre(1, 1));

  std::string name42 = "TLD2542";
  listener_.heard.clear();
  // Controller 42 has no 32-bit map, so the switch empties the rows and flags, and a single
  // notification names the controller, image and page-flag parts together.
  ASSERT_EQ(session_.SelectController(42, &name42, prompt_), RegisterSession::Selection::kSelected);
  EXPECT_THAT(listener_.heard, ElementsAre(kSessionController | kSessionImage | kSessionPageFlags));
  EXPECT_THAT(session32_.Rows(), IsEmpty());
  EXPECT_THAT(session32_.PageFlags(), IsEmpty());
  // With no rows, a range request fails and the user is shown "Wrong addr!".
  std::optional<AddressRange> none = session32_.ReadRangeOf(0, prompt_);
  EXPECT_FALSE(none);
  EXPECT_THAT(prompt_.MessageTexts(), ElementsAre("Wrong addr!"));
}

TEST_F(Register32SessionTest, RangeReadMarksChangesAndKeepsThePreviousValues) {
  Select(55, "TLD2555");
  // Row 28 is page 0x1005's row 12; the 16 rows it asks for are clipped at row 31, so the range
  // ends at 0x1005FC and holds 16 words.
  const AddressRange range = *session32_.ReadRangeOf(16 + 12, prompt_);
  EXPECT_EQ(range.first, 0x001005C0u);
  EXPECT_EQ(range.last, 0x001005FCu);
  std::vector<uint32_t> words(Range32Addresses(range.first, range.last).size(), 7);
  std::vector<RegisterShade> shades = session32_.FinishRead(range, words);
  ASSERT_EQ(shades.size(), 16u);
  EXPECT_EQ(shades[0].address, 0x001005C0u);
  // Every changed word is red; unchanged, a word before the first register is grey.
  EXPECT_EQ(shades[0].shade, CellShade::kChanged);
  EXPECT_EQ(shades[1].shade, CellShade::kChanged);
  EXPECT_EQ(session32_.Value(0x001005C4), 7u);
  // Reading the same words again changes nothing, so the cells fall back to their usual shades.
  shades = session32_.FinishRead(range, words);
  EXPECT_EQ(shades[0].shade, CellShade::kReserved);
  EXPECT_EQ(shades[1].shade, CellShade::kPlain);
}

// A value written outside the page (a combined field) reaches the image and the listeners; an
// address the map lacks changes nothing.
TEST_F(Register32SessionTest, AStoredValueReachesTheImageAndTheListeners) {
  Select(55, "TLD2555");
  session32_.StoreValue(0x001005C4, 0xCAFE0001);
  EXPECT_EQ(session32_.Value(0x001005C4), 0xCAFE0001u);
  EXPECT_THAT(listener_.heard, ElementsAre(kSessionImage));
  listener_.heard.clear();
  // 0x00777000 lies in no mapped page, so the value is dropped and no listener is told.
  session32_.StoreValue(0x00777000, 5);
  EXPECT_EQ(session32_.Value(0x00777000), 0u);
  EXPECT_THAT(listener_.heard, IsEmpty());
}

TEST_F(Register32SessionTest, ReadAllReplacesOnlyTheSelectedPages) {
  Select(55, "TLD2555");
  // Page 0x0012 is filled with 0x11 first, so the Read All can be seen to leave it alone.
  std::vector<uint32_t> words(64, 0x11);
  session32_.FinishRead({0x1200, 0x12FC}, words);
  session32_.SetPageFlag(0, false);
  // StartReadAll returns one flag per page, with page 0 now deselected.
  const std::vector<uint8_t> selection = session32_.StartReadAll();
  EXPECT_THAT(selection, ElementsAre(0, 1));
  std::vector<uint8_t> image32(2 * kPage32Bytes, 0);
  image32[kPage32Bytes + 0xC4] = 0x42;  // 0x001005C4, little-endian word
  const std::vector<RegisterShade> shades =
      session32_.FinishReadAll(image32, std::vector<size_t>{1});
  EXPECT_EQ(shades.size(), 64u);
  EXPECT_EQ(session32_.Value(0x1200), 0x11u);  // not selected: kept
  EXPECT_EQ(session32_.Value(0x001005C4), 0x42u);
  EXPECT_EQ(shades[0x31].address, 0x001005C4u);
  EXPECT_EQ(shades[0x31].shade, CellShade::kChanged);
  EXPECT_EQ(shades[0].address, 0x00100500u);
  EXPECT_EQ(shades[0].shade, CellShade::kReserved);  // before the page's first register
  EXPECT_EQ(shades[0x33].shade, CellShade::kPlain);
}

// A Read All that a failure or a cancel cut short: the pages it did not read keep their words and
// are not repainted, as if they had been read.
TEST_F(Register32SessionTest, PagesAReadAllDidNotReachKeepTheirWords) {
  Select(55, "TLD2555");
  std::vector<uint32_t> words(64, 0x11);
  session32_.FinishRead({0x1200, 0x12FC}, words);
  const std::vector<uint8_t> selection = session32_.StartReadAll();
  EXPECT_THAT(selection, ElementsAre(1, 1));
  // Both pages are selected, but only index 1 is passed to FinishReadAll, as if the Read All
  // stopped before reaching page 0.
  std::vector<uint8_t> image32(2 * kPage32Bytes, 0);  // page 0 was never reached
  image32[kPage32Bytes + 0xC4] = 0x42;
  const std::vector<RegisterShade> shades =
      session32_.FinishReadAll(image32, std::vector<size_t>{1});
  EXPECT_EQ(session32_.Value(0x1200), 0x11u);
  EXPECT_EQ(session32_.PreviousValue(0x1200), 0x11u);
  // Only cells of page 0x1005 come back to be repainted.
  for (const RegisterShade& cell : shades) EXPECT_EQ(cell.address >> 8, 0x1005u);
}

TEST_F(Register32SessionTest, CellActions) {
  Select(55, "TLD2555");
  const uint32_t a = 0x00001218;
  device_.words[a] = 0xCAFEF00D;
  // ReadCell copies the device's word into the image.
  ASSERT_EQ(session32_.ReadCell(device_, results_, a), 0);
  EXPECT_EQ(session32_.Value(a), 0xCAFEF00Du);

  struct Case {
    const char* what;
    std::optional<uint32_t> address;
    const char* text;
    int32_t stop, write, read;
    bool readOnly;
    int32_t result;
    uint32_t imageAfter;
    std::vector<std::string> messages;
  };
  // Each case forces ScalerStop, write and read-back results, may make the device ignore writes,
  // and gives the expected result, image word and messages. A forced failure code is returned as
  // it is. A write the device ignores reads back differently and gives 519 without a message. A
  // blank text writes nothing and returns 0.
  const Case cases[] = {
      {"written and read back", a, "12345678", 0, 0, 0, false, 0, 0x12345678, {}},
      {"empty writes nothing", a, "  ", 0, 0, 0, false, 0, 0xCAFEF00D, {}},
      {"no cell selected",
       std::nullopt,
       "1",
       0,
       0,
       0,
       false,
       519,
       0xCAFEF00D,
       {"Select a cell first!"}},
      {"not a word", a, "123456789", 0, 0, 0, false, 519, 0xCAFEF00D, {"Error value"}},
      {"reads back differently", a, "1", 0, 0, 0, true, 519, 0xCAFEF00D, {}},
      {"ScalerStop fails", a, "1", 0x101, 0, 0, false, 0x101, 0xCAFEF00D, {}},
      {"the write fails", a, "1", 0, 0x105, 0, false, 0x105, 1, {}},
      {"the read-back fails", a, "1", 0, 0, 0x106, false, 0x106, 0xCAFEF00D, {}},
  };
  for (const Case& c : cases) {
    // Every case starts with the device and the image both holding 0xCAFEF00D.
    device_.words[a] = 0xCAFEF00D;
    session32_.ReadCell(device_, results_, a);
    device_.stopResult = c.stop;
    device_.writeResult = c.write;
    device_.readResult = c.read;
    device_.readOnly.clear();
    if (c.readOnly) device_.readOnly.insert(a);
    // Each case gets a fresh prompt, so its messages are checked on their own.
    platform::ScriptedPrompt prompt;
    EXPECT_EQ(session32_.CommitCell(device_, results_, prompt, c.address, c.text), c.result)
        << c.what;
    EXPECT_EQ(session32_.Value(a), c.imageAfter) << c.what;
    EXPECT_THAT(prompt.MessageTexts(), ElementsAreArray(c.messages)) << c.what;
    // Clearing the forced results keeps them from reaching the next case's ReadCell.
    device_.stopResult = device_.writeResult = device_.readResult = 0;
  }
}

TEST_F(Register32SessionTest, BitBoxesWriteTheCellsValueWithTheBitChanged) {
  Select(55, "TLD2555");
  const uint32_t a = 0x001005C4;
  uint32_t shown = 0;
  // The text is taken as the cell's current value: 0x00000001 with bit 31 set gives 0x80000001,
  // which is both written and shown.
  ASSERT_EQ(session32_.SetBit(device_, results_, a, "00000001", 31, true, shown), 0);
  EXPECT_EQ(shown, 0x80000001u);
  EXPECT_EQ(device_.words[a], 0x80000001u);
  // An empty text counts as 0, so setting bit 4 gives 0x10.
  ASSERT_EQ(session32_.SetBit(device_, results_, a, "", 4, true, shown), 0);
  EXPECT_EQ(shown, 0x10u);
  // A write the device ignores: the cell shows what the register holds, and 519 says so.
  device_.readOnly.insert(a);
  // The device keeps 0x10 when asked for 0x11, so the shown value follows the register.
  EXPECT_EQ(session32_.SetBit(device_, results_, a, "10", 0, true, shown), 519);
  EXPECT_EQ(shown, 0x10u);
  // A failed write is reported even when the word already held the value.
  device_.readOnly.clear();
  device_.writeResult = 0x105;
  // 0x10 already has bit 4 set, yet the write is still made, and its failure is both returned and
  // posted.
  EXPECT_EQ(session32_.SetBit(device_, results_, a, "10", 4, true, shown), 0x105);
  EXPECT_EQ(results_.posted.back(), 0x105);
}

}  // namespace
}  // namespace vorlik::regdesk
