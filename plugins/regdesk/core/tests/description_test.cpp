/*
 * Checks the parser that turns a scaler description into a ScalerInfo of header values, pages,
 * ports and OSD and USB blocks. The text has bracketed sections and key=value lines ending in CR
 * LF. The helpers build that text: Header gives the scaler and page-count sections, Page and
 * ReservedPage one page section each, and Codes a comma-ended list of per-offset codes.
 * ParseScalerDescription reports messages through a scripted prompt and returns no value when the
 * scaler ID is zero or unreadable. Page codes decide what else is read: a 4 marks the page-select
 * offset, a 3 or 5 a port whose PTppoo section is then looked up, and a 6 an OSD block.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugins/regdesk/core/description/scaler_description.h"

namespace vorlik::regdesk {
namespace {

// Every line ends in CR LF, where the parser's to-line-end reads stop.
std::string Lines(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The defaults give scaler ID 42 and three pages, and PageSelect 159 stands until some page's
// codes name a page-select offset.
std::string Header(const std::string& id = "42", const std::string& pageCount = "3") {
  return Lines({"[ScalerInfor]", "ScalerID=" + id, "ScalerName=TLD2542", "ScalerFileVersion=0",
                "IcType=2", "", "[PageInfor]", "PageCount=" + pageCount, "PageSelect=159", ""});
}

// Start and End default to the whole 256-offset page, so the page holds one code per offset from 0
// to 255.
std::string Page(const std::string& prefix, const std::string& name, const std::string& codes,
                 const std::string& start = "0", const std::string& end = "255") {
  return Lines({"[" + prefix + "]", prefix + "_Name=" + name, prefix + "_Reserved=0",
                prefix + "_TypeArry=" + codes, prefix + "_Start=" + start, prefix + "_End=" + end,
                ""});
}

// A reserved page carries no codes, no Start and no End.
std::string ReservedPage(const std::string& prefix) {
  return Lines({"[" + prefix + "]", prefix + "_Name=Reserved", prefix + "_Reserved=1", ""});
}

// Codes for offsets 0 .. count-1, with `code` at `at`.
std::string Codes(size_t count, std::initializer_list<std::pair<size_t, int>> set) {
  std::vector<int> codes(count, 1);
  for (auto [at, code] : set) codes[at] = code;
  std::string list;
  for (int code : codes) list += std::to_string(code) + ",";
  return list;
}

// A failed parse records a test failure and returns a default ScalerInfo, so the caller's checks
// fail on values instead of reading an empty optional.
ScalerInfo Parse(const std::string& text, std::vector<std::string>* messages = nullptr) {
  platform::ScriptedPrompt prompt;
  std::optional<ScalerInfo> info = ParseScalerDescription(text, prompt);
  if (messages) *messages = prompt.MessageTexts();
  EXPECT_TRUE(info);
  return info.value_or(ScalerInfo{});
}

TEST(Description, HeaderValuesAreReadByWidth) {
  struct Case {
    const char* name;
    const char* id;
    const char* icType;
    const char* pageCount;
    int32_t expectedId;
    int32_t expectedIcType;
    uint16_t expectedPageCount;
  };
  // Header values are read by fixed width: ScalerID takes at most 2 characters, IcType 1, and
  // PageCount and PageSelect 3 each. So "123" gives 12, "2560" gives 256 and "1590" gives 159.
  // ScalerName alone runs to the line end, spaces included.
  const Case cases[] = {
      {"plain values", "42", "2", "256", 42, 2, 256},
      {"longer values are cut", "123", "35", "2560", 12, 3, 256},
      {"shorter values stop at the line end", "5", "7", "3", 5, 7, 3},
      {"conversion stops at a non-digit", "4x", "9", "25A", 4, 9, 25},
  };
  for (const Case& c : cases) {
    // Unlike Header, this text puts no blank lines between the sections.
    const std::string text =
        Lines({"[ScalerInfor]", std::string("ScalerID=") + c.id, "ScalerName=TLD 2542 rev B",
               "ScalerFileVersion=0", std::string("IcType=") + c.icType, "[PageInfor]",
               std::string("PageCount=") + c.pageCount, "PageSelect=1590"});
    const ScalerInfo info = Parse(text);
    EXPECT_EQ(info.scalerId, c.expectedId) << c.name;
    EXPECT_EQ(info.scalerName, "TLD 2542 rev B") << c.name;
    EXPECT_EQ(info.icType, c.expectedIcType) << c.name;
    EXPECT_EQ(info.pageCount, c.expectedPageCount) << c.name;
    EXPECT_EQ(info.pageSelect, 159) << c.name;  // no page-select code: the header's value
  }
}

TEST(Description, ScalerIdZeroIsNoDescription) {
  // A zero ID counts as no description, whether written as "0" or "00" or left unconverted as in
  // "x1". So do text without the header and empty text.
  for (const std::string& text :
       {Header("0"), Header("00"), Header("x1"), std::string("garbage"), std::string()}) {
    platform::ScriptedPrompt prompt;
    EXPECT_FALSE(ParseScalerDescription(text, prompt)) << text;
  }
}

TEST(Description, EveryPresentPageIsStored) {
  std::string text = Header("42", "256");
  // Prefixes run from PG00 to PGFF. Each page whose number leaves remainder 1 when divided by 3 is
  // reserved, and the rest carry 0xA0 codes with code 4 at 0x9F.
  for (unsigned page = 0; page < 256; ++page) {
    char prefix[8];
    std::snprintf(prefix, sizeof prefix, "PG%02X", page);
    text += page % 3 == 1 ? ReservedPage(prefix) : Page(prefix, "A/B/C", Codes(0xA0, {{0x9F, 4}}));
  }
  const ScalerInfo info = Parse(text);
  ASSERT_EQ(info.pages.size(), 256u);
  const PageInfo& reserved = info.pages.at(0x01);
  EXPECT_EQ(reserved.reserved, 1);
  EXPECT_TRUE(reserved.types.empty());
  EXPECT_EQ(reserved.end, 0u);
  // The last page reads its End although no page header follows it.
  const PageInfo& last = info.pages.at(0xFF);
  EXPECT_EQ(last.name, "A/B/C");
  EXPECT_EQ(last.start, 0u);
  EXPECT_EQ(last.end, 255u);
  // A list shorter than the page: zero codes for the rest.
  ASSERT_EQ(last.types.size(), 256u);
  // Start 0 to End 255 gives 256 entries: the first 0xA0 come from the list, and the 0x60 after
  // them read as kTypeReserved.
  EXPECT_EQ(last.types[0x9F], kTypePageSelect);
  EXPECT_EQ(last.types[0xA0], kTypeReserved);
  EXPECT_EQ(info.pageSelect, 0x9F);
}

TEST(Description, PagesAreReadAsTheForwardSearchFindsThem) {
  // Page 00's three codes cover offsets 16 to 18, so its page select is 16 + 2 = 18, which
  // replaces the header's 159. Page 02 asks for offsets 2 to 1000, is cut to 255 and so holds 254
  // entries: its five codes, then zeros. Page 03 spans 4 entries but lists three codes.
  const std::string text =
      Header("42", "4") + Page("PG00", "SYS", "1,1,4,", "16", "18") +
      // No header for page 01: skipped.
      Page("PG02", "DISP", "1,1,1,1,1,", "2", "1000") +
      // Start and End before the codes: looked for from the Reserved key, so still found.
      Lines({"[PG03]", "PG03_Name=LUT", "PG03_Reserved=0", "PG03_Start=4", "PG03_End=7",
             "PG03_TypeArry=1,0,1,", ""});
  const ScalerInfo info = Parse(text);
  ASSERT_EQ(info.pages.size(), 3u);
  // PageCount says 4, but only the page sections present become pages.
  EXPECT_FALSE(info.pages.contains(1));
  const PageInfo& first = info.pages.at(0);
  EXPECT_EQ(first.start, 16u);
  EXPECT_EQ(first.end, 18u);
  EXPECT_EQ(first.types, (std::vector<int32_t>{1, 1, 4}));
  EXPECT_EQ(info.pageSelect, 18);  // the offset within the page, from the page's codes
  // An end beyond the page stops at the page's last offset.
  EXPECT_EQ(info.pages.at(2).end, 255u);
  EXPECT_EQ(info.pages.at(2).types.size(), 254u);
  const PageInfo& third = info.pages.at(3);
  EXPECT_EQ(third.start, 4u);
  EXPECT_EQ(third.end, 7u);
  EXPECT_EQ(third.types, (std::vector<int32_t>{1, 0, 1, 0}));
}

TEST(Description, ListsFollowTheByteRules) {
  struct Case {
    const char* name;
    const char* list;
    std::vector<int32_t> expected;
  };
  const Case cases[] = {
      {"hexadecimal and decimal", "0x03, 3, 0x1,", {3, 3, 1}},
      {"a value above 255 empties the list", "1,2,256,", {}},
      {"no values", "", {}},
  };
  for (const Case& c : cases) {
    const ScalerInfo info = Parse(Header("42", "1") + Page("PG00", "SYS", c.list, "0", "1"));
    std::vector<int32_t> expected = c.expected;
    // The page spans offsets 0 and 1, so the parser pads every list to two entries, and an emptied
    // list ends as two zeros.
    expected.resize(std::max<size_t>(expected.size(), 2), 0);
    EXPECT_EQ(info.pages.at(0).types, expected) << c.name;
  }
}

TEST(Description, TwoPageSelectsOnOnePageAreReported) {
  // Page 0: the second code 4 ends the walk of the page, so the port after it is not read.
  const std::string text =
      Header("42", "2") + Page("PG00", "SYS", "4,1,4,3,") + Page("PG01", "DISP", "1,4,3,") +
      Lines({"[PT0003]", "Length=2", "Address=2", "MoveLeftBit=0", "And=0", "Cmd=", "Type=0",
             "TypeArry=1,1,", "", "[PT0102]", "Length=2", "Address=2", "MoveLeftBit=0", "And=0",
             "Cmd=", "Type=0", "TypeArry=1,0,", ""});
  std::vector<std::string> messages;
  const ScalerInfo info = Parse(text, &messages);
  // The two page selects on page 0 give one message, and the parse still succeeds.
  EXPECT_EQ(messages, std::vector<std::string>{std::string(kMessageTwoPageSelects)});
  EXPECT_FALSE(info.ports.contains(0x0003));
  EXPECT_TRUE(info.ports.contains(0x0102));
  EXPECT_EQ(info.pageSelect, 1);  // the last page with one sets it
}

// PT0010 is Type 0, PT0020 Type 2, PT0030 Type 1 with two port pages and PT0040 Type 5 with one.
// Offset 0x60 carries port code 3 but has no section.
std::string PortText() {
  return Header("42", "1") +
         Page("PG00", "PORTS",
              Codes(0x70, {{0x10, 3}, {0x20, 5}, {0x30, 5}, {0x40, 5}, {0x50, 3}, {0x60, 3}})) +
         Lines({"[PT0010]", "Length=4", "Address=15", "MoveLeftBit=2", "And=3",
                "Cmd=0x03, 0x9F, 0xC0,", "Type=0", "TypeArry=1,0,1,1,1,1,", "", "[PT0020]",
                "Length=3", "Address=0", "MoveLeftBit=0", "And=0", "Cmd=0x10, 0x00, 0x1F, 0x01,",
                "Type=2", "TypeArry=1,", "", "[PT0030]", "Length=0", "Address=47", "MoveLeftBit=0",
                "And=0", "Cmd=", "Type=1", "PTPG_PageCount=2", "PTPG_PageSelect=46",
                "PTPG_MoveLeftBit=5", "PTPG_And=159", "PTPG_Cmd=0x11, 0x00,", "0x2D, 0xFE, 0x01,",
                "PT0030_PG00_Name=FIRST", "PT0030_PG00_Length=4", "PT0030_PG00_TypeArry=1,1,",
                "PT0030_PG01_Name=SECOND", "PT0030_PG01_Length=1", "PT0030_PG01_TypeArry=0,1,1,",
                "", "[PT0040]", "Length=9", "Address=63", "MoveLeftBit=0", "And=0",
                "Cmd=", "Type=5", "PTPG_PageCount=1", "PTPG_PageSelect=62", "PTPG_MoveLeftBit=0",
                "PTPG_And=0", "PTPG_Cmd=", "PT0040_PG00_Name=ONLY", "PT0040_PG00_Length=2",
                "PT0040_PG00_TypeArry=1,1,", "",
                // Keys out of order, the last section: the forward search passes "Address",
                // which stands behind "Length", and does not take "PTPG_And" for "And".
                "[PT0050]", "Address=79", "Length=1", "MoveLeftBit=0", "Cmd=", "Type=0",
                "TypeArry=1,", "PTPG_And=7", ""});
}

TEST(Description, PortsOfEveryType) {
  const ScalerInfo info = Parse(PortText());
  ASSERT_EQ(info.ports.size(), 5u);  // no section for the data register at 0x60

  const PortInfo& indexed = info.ports.at(0x10);
  EXPECT_EQ(indexed.portType, kPortIndexed);
  EXPECT_EQ(indexed.indexAddress, 15);
  EXPECT_EQ(indexed.moveLeftBit, 2);
  EXPECT_EQ(indexed.andMask, 3);
  EXPECT_EQ(indexed.cmd, (std::vector<uint8_t>{0x03, 0x9F, 0xC0}));
  // Length 4 cuts the six listed codes down to four.
  EXPECT_EQ(indexed.types, (std::vector<int32_t>{1, 0, 1, 1}));  // cut to the length

  const PortInfo& command = info.ports.at(0x20);
  EXPECT_EQ(command.portType, kPortCommand);
  // Length 3 pads a one-code list with zeros.
  EXPECT_EQ(command.types, (std::vector<int32_t>{1, 0, 0}));  // missing codes are 0
  EXPECT_TRUE(command.portPages.empty());

  const PortInfo& paged = info.ports.at(0x30);
  EXPECT_EQ(paged.portType, kPortPaged);
  // Length 0 gives the paged port no codes of its own; they are held in its port pages.
  EXPECT_TRUE(paged.types.empty());
  EXPECT_EQ(paged.pageCount, 2);
  EXPECT_EQ(paged.pageSelect, 46);
  EXPECT_EQ(paged.pageMoveLeftBit, 5);
  EXPECT_EQ(paged.pageAnd, 159);
  // PTPG_Cmd runs up to the first port page's Name key, over its line end.
  EXPECT_EQ(paged.pageCmd, (std::vector<uint8_t>{0x11, 0x00, 0x2D, 0xFE, 0x01}));
  ASSERT_EQ(paged.portPages.size(), 2u);
  EXPECT_EQ(paged.portPages.at(0).length, 4);
  // Port page 0's Length of 4 pads its two listed codes with zeros.
  EXPECT_EQ(paged.portPages.at(0).types, (std::vector<int32_t>{1, 1, 0, 0}));
  EXPECT_EQ(paged.portPages.at(1).index, 1);
  EXPECT_EQ(paged.portPages.at(1).types, (std::vector<int32_t>{0, 1, 1}));

  const PortInfo& stream = info.ports.at(0x40);
  EXPECT_EQ(stream.portType, kPortPagedStream);
  EXPECT_EQ(stream.indexAddress, 63);
  // A Type 5 port keeps both its own Length and the Length of each of its port pages.
  EXPECT_EQ(stream.length, 9);
  EXPECT_EQ(stream.portPages.at(0).length, 2);

  const PortInfo& shuffled = info.ports.at(0x50);
  EXPECT_EQ(shuffled.length, 1);
  EXPECT_EQ(shuffled.indexAddress, 0);
  EXPECT_EQ(shuffled.andMask, 0);
  EXPECT_EQ(shuffled.types, (std::vector<int32_t>{1}));
}

// The OSD_0002 block lists four entries, one of which is too short to read. OSD_0008 goes with a
// code 6 at offset 8, and the USB block's four DataAddr keys name offsets 4 to 7.
std::string BlockText(const std::string& pageCodes) {
  return Header("42", "1") + Page("PG00", "OSD/USB", pageCodes) +
         Lines({"[OSD_0002]",
                "Data=2",
                "Count=4",
                "AddrM=0",
                "MoveM=12",
                "AndM=240",
                "AddrL=1",
                "MoveL=1",
                "AndL=0",
                "Cmd=0x11, 0x00, 0x03, 0xFE, 0x01,",
                "Addr&TypeArray0=0004&1, 1, 1, ",
                "Addr&TypeArray1=0105&1,0,",
                "Addr&TypeArray2=01",
                "Addr&TypeArray3=ffFF&1, 1, 1, 1, 1,",
                "",
                "[OSD_0008]",
                "Count=1",
                "AddrM=0",
                "MoveM=0",
                "AndM=0",
                "AddrL=1",
                "MoveL=0",
                "AndL=0",
                "Cmd=",
                "Addr&TypeArray0=0009&1,1,1,",
                "",
                "[USB_0004]",
                "DataAddr0=4",
                "DataAddr1=5",
                "DataAddr2=6",
                "DataAddr3=7",
                "Count=2",
                "AddrM=0",
                "MoveM=12",
                "AndM=0",
                "AddrL=1",
                "MoveL=0",
                "AndL=0",
                "Cmd=",
                "Addr&TypeArray0=0004&1, 1, 1, 1, ",
                "Addr&TypeArray1=0010&0, 1, ",
                ""});
}

TEST(Description, OsdAndUsbBlocks) {
  // A later OSD register replaces the earlier block.
  const ScalerInfo info = Parse(BlockText("2,2,6,1,7,7,7,7,6,"));
  EXPECT_EQ(info.osd.address, 8);
  EXPECT_EQ(info.osd.entries.size(), 1u);

  // With only three codes, no OSD register sits at offset 8, so the block at 2 is kept.
  const OsdInfo osd = Parse(BlockText("2,2,6,")).osd;
  EXPECT_EQ(osd.address, 2);
  EXPECT_EQ(osd.count, 4);
  // MoveM=12 becomes 1 because only its first character is read.
  EXPECT_EQ(osd.moveM, 1);  // read by width in the OSD block
  EXPECT_EQ(osd.andM, 240);
  EXPECT_EQ(osd.moveL, 1);
  EXPECT_EQ(osd.cmd.size(), 5u);
  // Count says 4, but only the entries that parse are stored.
  ASSERT_EQ(osd.entries.size(), 3u);  // "01" is too short and skipped
  // Entry keys are four hex digits read without regard to case, so "ffFF" becomes 0xFFFF. Each OSD
  // entry keeps three codes, padding a shorter list with zeros and cutting a longer one.
  EXPECT_EQ(osd.entries.at(0x0004), (std::array<uint8_t, 3>{1, 1, 1}));
  EXPECT_EQ(osd.entries.at(0x0105), (std::array<uint8_t, 3>{1, 0, 0}));
  EXPECT_EQ(osd.entries.at(0xFFFF), (std::array<uint8_t, 3>{1, 1, 1}));

  const UsbInfo& usb = info.usb;
  EXPECT_EQ(usb.dataAddr, (std::array<uint16_t, 4>{4, 5, 6, 7}));
  EXPECT_EQ(usb.moveM, 12);  // to the end of the line in the USB block
  ASSERT_EQ(usb.entries.size(), 2u);
  // Each USB entry keeps four codes, so "0, 1, " pads to {0, 1, 0, 0}.
  EXPECT_EQ(usb.entries.at(0x0004), (std::array<uint8_t, 4>{1, 1, 1, 1}));
  EXPECT_EQ(usb.entries.at(0x0010), (std::array<uint8_t, 4>{0, 1, 0, 0}));
}

TEST(Description, ReservedPagesAreNotWalked) {
  // The reserved page lists a port code at offset 0 and a PT0000 section exists. Yet neither the
  // codes nor the port are read, because a reserved page's codes are not walked.
  const std::string text =
      Header("42", "1") +
      Lines({"[PG00]", "PG00_Name=Reserved", "PG00_Reserved=1", "PG00_TypeArry=3,", "PG00_Start=0",
             "PG00_End=0", "", "[PT0000]", "Length=1", "Address=1", "MoveLeftBit=0", "And=0",
             "Cmd=", "Type=0", "TypeArry=1,", ""});
  const ScalerInfo info = Parse(text);
  EXPECT_TRUE(info.pages.at(0).types.empty());
  EXPECT_TRUE(info.ports.empty());
}

}  // namespace
}  // namespace vorlik::regdesk
