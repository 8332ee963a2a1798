// The session the register tool's windows share: controller selection, options, the image and
// its read colours, and the page's device actions against a recording device.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/profile.h"
#include "platform/core/tests/temp_folder.h"
#include "plugins/regdesk/core/description/scaler_description.h"
#include "plugins/regdesk/core/session/cell_value.h"
#include "plugins/regdesk/core/session/register_session.h"
#include "plugins/regdesk/core/tests/fixture_bytes.h"
#include "plugins/regdesk/core/tests/register_device.h"
#include "tools/datagen/writers.h"

namespace vorlik::regdesk {
namespace {

using platform::testing::TempFolder;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Page 00: a register, a reserved address, the index register 0x0002 of the indexed port 0x0003
// (index in bits 7..2), a register; page 01 reserved; page 02 two registers.
std::string Description(int id, const std::string& name) {
  // Both controllers of these tests share this one layout and differ only in ID and name, so the
  // selection tests turn on the name and ID alone. The PT0003 section gives the port its index
  // register (Address=2), the left shift (MoveLeftBit=2) and the mask (And=3) that the cell-edit
  // test relies on.
  return "[ScalerInfor]\r\nScalerID=" + std::to_string(id) + "\r\nScalerName=" + name +
         "\r\nScalerFileVersion=0\r\nIcType=2\r\n[PageInfor]\r\nPageCount=3\r\nPageSelect=159\r\n"
         "[PG00]\r\nPG00_Name=SYS/PORT\r\nPG00_Reserved=0\r\nPG00_TypeArry=1,0,2,3,1,\r\n"
         "PG00_Start=0\r\nPG00_End=4\r\n"
         "[PG01]\r\nPG01_Name=Reserved\r\nPG01_Reserved=1\r\n"
         "[PG02]\r\nPG02_Name=VIDEO\r\nPG02_Reserved=0\r\nPG02_TypeArry=1,1,\r\n"
         "PG02_Start=0\r\nPG02_End=1\r\n"
         "[PT0003]\r\nLength=64\r\nAddress=2\r\nMoveLeftBit=2\r\nAnd=3\r\nCmd=\r\nType=0\r\n"
         "TypeArry=1,1,1,1,1,1,1,1,\r\n";
}

// Controller 42's text sits at resource 1027; 65's text is at 1038 and its table at 1043, the
// numbers the built-in table gives ID 65 in the registry tests.
const std::string kText42 = Description(42, "TLD2542");
const std::string kText65 = Description(65, "TLD4165");
// Controller 65 has a 32-bit map.
const std::string kTable65 = [] {
  datagen::ControllerSource c = testing::Fixture({});
  // Over the empty fixture, one 32-bit page at 0x1000 whose registers run from 0 to 0xFC a word
  // apart: (0xFC − 0) / 4 + 1 = 64 words, hence 64 types.
  c.pages32 = {{0x1000, "VPU0", 0, 0xFC, std::vector<uint32_t>(64, 1)}};
  return datagen::WritePage32Table(c);
}();

// The resource holds only a pointer to the string's bytes, so each string passed in must outlive
// it; every caller here passes a namespace-scope constant.
platform::EmbeddedResource Resource(const char* type, int number, const std::string& data) {
  return {type, number, reinterpret_cast<const unsigned char*>(data.data()), data.size()};
}

// One resource set at namespace scope, so the fixture's registry and each reopened session's
// separate registry see the same descriptions.
const platform::EmbeddedResource kResources[] = {
    Resource("READALLDATA", 1027, kText42),
    Resource("READALLDATA", 1038, kText65),
    Resource("READALLDATA_32BIT", 1043, kTable65),
};

class StoppingDevice : public testing::RegisterDevice {
 public:
  int32_t stopResult = 0;
  // Records the stop in the inherited call list and returns stopResult, so a test can make the
  // stop fail and check that no device call follows it.
  int32_t ScalerStop() override {
    calls.push_back("ScalerStop()");
    return stopResult;
  }
};

struct Results : ResultSink {
  std::vector<int32_t> posted;
  // Keeps every posted code in order; the tests count them to see which steps of an action post a
  // result.
  void PostResult(int32_t code) override { posted.push_back(code); }
};

struct Listener : RegisterSessionListener {
  std::vector<unsigned> heard;
  // Records each change mask the session sends, one entry per notice.
  void SessionChanged(unsigned parts) override { heard.push_back(parts); }
};

class RegisterSessionTest : public ::testing::Test {
 protected:
  // folder_ and registry_ are declared before session_, so both exist when the session is built
  // over Setting.ini and the program folder; the listener joins before any selection, so each
  // notice of a test is heard.
  RegisterSessionTest() : session_(registry_, folder_.Path("Setting.ini"), folder_.Path("")) {
    session_.AddListener(&listener_);
  }
  // A file of the program folder, with the folders it needs.
  void Write(const std::string& name, const std::string& bytes) {
    // Creates the parent folders first so nested names such as TLD2542/WD_DB/b_enable.bin can be
    // written.
    std::filesystem::create_directories(std::filesystem::path(folder_.Path(name)).parent_path());
    folder_.Write(name, bytes);
  }
  void Select(int id, const std::string& name) {
    ASSERT_EQ(session_.SelectController(id, &name, prompt_), RegisterSession::Selection::kSelected);
    // Drops the selection's notice so each test's expectations on heard start after it.
    listener_.heard.clear();
  }

  TempFolder folder_;
  ScalerRegistry registry_{kResources};
  RegisterSession session_;
  Listener listener_;
  platform::ScriptedPrompt prompt_;
  StoppingDevice device_;
  Results results_;
};

TEST_F(RegisterSessionTest, SelectionLoadsTheDescriptionOnce) {
  // Before any selection the last ID is the initial one.
  EXPECT_EQ(session_.LastScalerId(), kInitialScalerId);
  const std::string name = "TLD2542";
  EXPECT_EQ(session_.SelectController(42, &name, prompt_), RegisterSession::Selection::kSelected);
  EXPECT_EQ(session_.ScalerName(), "TLD2542");
  EXPECT_EQ(session_.Description().scalerId, 42);
  // The database folder is the program folder plus the scaler name and a slash.
  EXPECT_EQ(session_.DatabaseFolder(), folder_.Path("TLD2542/"));
  EXPECT_FALSE(session_.Has32BitMap());
  // A single notice carries both the controller and the image bits.
  EXPECT_THAT(listener_.heard, ElementsAre(kSessionController | kSessionImage));
  // Reserved page 01 is hidden by default.
  EXPECT_EQ(session_.Rows().size(), 32u);
  EXPECT_THAT(session_.PageBoxEntries(), ElementsAre("Page00: SYS/PORT", "Page02: VIDEO"));

  // The same controller again changes nothing and tells nobody; the ID is still recorded.
  listener_.heard.clear();
  // ID 44 has no resource here, so this result comes from the name matching the current
  // controller, not from a load; with no name at all the controller is kept too.
  EXPECT_EQ(session_.SelectController(44, &name, prompt_), RegisterSession::Selection::kUnchanged);
  EXPECT_EQ(session_.SelectController(44, nullptr, prompt_),
            RegisterSession::Selection::kUnchanged);
  EXPECT_EQ(session_.LastScalerId(), 44);
  EXPECT_THAT(listener_.heard, IsEmpty());
  EXPECT_THAT(prompt_.MessageTexts(), IsEmpty());
}

TEST_F(RegisterSessionTest, AControllerWithoutDescriptionKeepsTheCurrentOne) {
  Select(42, "TLD2542");
  const std::string unknown = "TLD9999";
  // ID 99 has no description: the load fails, its message is shown and the result is kFailed.
  EXPECT_EQ(session_.SelectController(99, &unknown, prompt_), RegisterSession::Selection::kFailed);
  EXPECT_THAT(prompt_.MessageTexts(), ElementsAre(std::string(kMessageLoadDataFail)));
  // An ID whose description carries another name: loaded, but the name is still not found.
  EXPECT_EQ(session_.SelectController(65, &unknown, prompt_), RegisterSession::Selection::kFailed);
  // Neither failure changed the current controller or sent a notice.
  EXPECT_EQ(session_.ScalerName(), "TLD2542");
  EXPECT_EQ(session_.Description().scalerId, 42);
  EXPECT_THAT(listener_.heard, IsEmpty());
}

TEST_F(RegisterSessionTest, RegisterInfoPathMustExist) {
  Select(42, "TLD2542");
  // A folder that does not exist is refused and the database folder stays as it was.
  EXPECT_FALSE(session_.SetRegisterInfoPath(folder_.Path("nowhere")));
  EXPECT_EQ(session_.DatabaseFolder(), folder_.Path("TLD2542/"));
  Write("info/keep", "");
  // The relative name is taken inside the program folder, where Write just made it exist.
  EXPECT_TRUE(session_.SetRegisterInfoPath("info"));  // inside the program folder
  EXPECT_EQ(session_.DatabaseFolder(), folder_.Path("info/TLD2542/"));
  // The registry was emptied: selecting loads again.
  EXPECT_EQ(registry_.Find("TLD2542"), nullptr);
}

TEST_F(RegisterSessionTest, HideReserveRebuildsTheRowsAndIsSaved) {
  Select(42, "TLD2542");
  session_.SetHideReserve(false);
  // Showing reserved pages adds page 01: 3 pages × 16 rows of 16 registers = 48 rows, against 2 ×
  // 16 = 32 when hidden.
  EXPECT_EQ(session_.Rows().size(), 48u);
  EXPECT_EQ(session_.PageBoxEntries().size(), 3u);
  session_.SetHideReserve(false);  // no change, no notice
  session_.SetReadReserve(true);
  // Only the first SetHideReserve(false) and SetReadReserve(true) changed something, hence two
  // notices.
  EXPECT_THAT(listener_.heard, ElementsAre(kSessionOptions, kSessionOptions));
  ASSERT_TRUE(session_.SaveSettings());
  ScalerRegistry other(kResources);
  // A fresh registry and session over the same settings file can only see options that
  // SaveSettings wrote.
  RegisterSession reopened(other, folder_.Path("Setting.ini"), folder_.Path(""));
  EXPECT_FALSE(reopened.HideReserve());
  EXPECT_TRUE(reopened.ReadReserve());
}

TEST_F(RegisterSessionTest, TheCompareWindowsBackupAndJustShowDifferenceAreSaved) {
  session_.SetBackupFilePath("/dumps/backup 1.bin");
  session_.SetJustShowDifference(false);
  ASSERT_TRUE(session_.SaveSettings());
  ScalerRegistry other(kResources);
  RegisterSession reopened(other, folder_.Path("Setting.ini"), folder_.Path(""));
  EXPECT_EQ(reopened.Settings().backupFilePath, "/dumps/backup 1.bin");
  // The flag is stored as an int, 0 or 1; setting it on the reopened session updates it at once,
  // without a save.
  EXPECT_EQ(reopened.Settings().justShowDifference, 0);
  reopened.SetJustShowDifference(true);
  EXPECT_EQ(reopened.Settings().justShowDifference, 1);
}

TEST_F(RegisterSessionTest, TheCheckChoiceIsSavedInItsTwoKeys) {
  EXPECT_EQ(session_.Settings().regCheckType, 1);  // the default check until one is chosen
  session_.SetRegCheck(0, "/data/DummyRegInfo.bin");
  ASSERT_TRUE(session_.SaveSettings());
  // The -1 fallback would appear here if the key had not been written.
  EXPECT_EQ(platform::ReadProfileInt("CtrlReg", "enumRegCheckType", -1,
                                     folder_.Path("Setting.ini")), 0u);
  ScalerRegistry other(kResources);
  RegisterSession reopened(other, folder_.Path("Setting.ini"), folder_.Path(""));
  EXPECT_EQ(reopened.Settings().regCheckType, 0);
  EXPECT_EQ(reopened.Settings().dummyInfoOrDefaultRegPath, "/data/DummyRegInfo.bin");
}

TEST_F(RegisterSessionTest, ReadRangeOfARowTheGridLacksIsAWrongAddress) {
  EXPECT_EQ(session_.ReadRangeOf(0, prompt_), std::nullopt);  // no controller, no rows
  Select(42, "TLD2542");
  // Worked: rows 0–15 are page 00 and 16–31 page 02, so row 20 is page 02's row 4, 0x0200 + 4 ×
  // 0x10 = 0x0240, and the range runs to that page's end, 0x02FF.
  const auto range = session_.ReadRangeOf(20, prompt_);  // page 02, row 4: to its last row
  ASSERT_TRUE(range);
  EXPECT_EQ(range->first, 0x0240);
  EXPECT_EQ(range->last, 0x02FF);
  // Rows are counted from 0, so 32 is one past the last of the 32 rows.
  EXPECT_EQ(session_.ReadRangeOf(32, prompt_), std::nullopt);
  // One message for the call with no controller and one for row 32.
  EXPECT_THAT(prompt_.MessageTexts(), ElementsAre("Wrong addr!", "Wrong addr!"));
}

TEST_F(RegisterSessionTest, ReadsMarkChangedValuesRed) {
  Select(42, "TLD2542");
  // The returned view writes straight into the session's image, so the assignments below are what
  // FinishRead compares.
  auto image = session_.ImageForRead();
  image[0x0000] = 0x12;
  image[0x0002] = 0x12;
  // This first read over 0x0000–0x000F makes the previous image hold 0x12 at 0x0000 and 0x0002.
  session_.FinishRead(0x0000, 0x000F);
  image[0x0000] = 0x13;
  std::vector<CellShade> shades = session_.FinishRead(0x0000, 0x0003);
  // 0x0000 went from 0x12 to 0x13 and is kChanged; 0x0001 is the reserved address; the unchanged
  // index and port entries at 0x0002 and 0x0003 come back kHighlight.
  EXPECT_THAT(shades, ElementsAre(CellShade::kChanged, CellShade::kReserved, CellShade::kHighlight,
                                  CellShade::kHighlight));
  // FinishRead copies the new value into the previous image, so reading 0x0000 again with 0x13
  // both times gives kPlain below.
  EXPECT_EQ(session_.PreviousImage()[0x0000], 0x13);
  shades = session_.FinishRead(0x0000, 0x0000);
  EXPECT_THAT(shades, ElementsAre(CellShade::kPlain));
}

TEST_F(RegisterSessionTest, ReadAllClearsHiddenReservedFlags) {
  Select(42, "TLD2542");
  session_.SetAllPageFlags(true);
  session_.SetPageFlag(0x02, false);
  const auto flags = session_.StartReadAll();
  EXPECT_EQ(flags[0x00], 1);
  EXPECT_EQ(flags[0x01], 0);  // reserved and hidden: never read, even when ticked
  EXPECT_EQ(flags[0x02], 0);
  // The cleared flag of hidden page 01 is written back to the settings too, not only to the
  // returned flags.
  EXPECT_EQ(session_.Settings().pageSelect[0x01], 0);
}

// Only the pages a Read All read whole reach the image and are shaded; those a failure or a
// cancel left unread keep what they held, as does the previous image, and are not repainted.
TEST_F(RegisterSessionTest, ReadAllTakesOnlyThePagesItRead) {
  Select(42, "TLD2542");
  auto image = session_.ImageForRead();
  image[0x0010] = 0x11;
  image[0x0310] = 0x33;
  // Seeds both the image and the previous image over pages 00 to 03.
  session_.FinishRead(0x0000, 0x03FF);
  session_.StartReadAll();
  std::vector<uint8_t> read(kImageSize, 0);
  read[0x0010] = 0x12;
  read[0x0011] = 0x00;
  // Only page 00 is reported read; the buffer's zeros on page 03 must not reach the image.
  const std::vector<uint16_t> pagesRead = {0x00};
  const std::vector<RegisterSession::PageShades> pages = session_.FinishReadAll(
      std::span<const uint8_t, kImageSize>(read.data(), kImageSize), pagesRead);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].page, 0x00);
  // One shade per register of the page, 0x100 of them.
  ASSERT_EQ(pages[0].shades.size(), 0x100u);
  EXPECT_EQ(pages[0].shades[0x10], CellShade::kChanged);
  // 0x0011 was 0 before and 0 in the read, so it is not marked changed.
  EXPECT_NE(pages[0].shades[0x11], CellShade::kChanged);
  EXPECT_EQ(session_.Image()[0x0010], 0x12);
  // The previous image takes the read value on the pages read, 0x12 here.
  EXPECT_EQ(session_.PreviousImage()[0x0010], 0x12);
  EXPECT_EQ(session_.Image()[0x0310], 0x33);  // not reached: kept, not zeroed
  EXPECT_EQ(session_.PreviousImage()[0x0310], 0x33);
}

TEST_F(RegisterSessionTest, CellReadStopsFirstAndStoresTheValue) {
  Select(42, "TLD2542");
  device_.registers[0x0204] = 0x5A;
  device_.mcu[0x10] = 0xA5;
  EXPECT_EQ(session_.ReadCell(device_, results_, 0x0204), 0);
  // 0xFF10 is read from the MCU by its low byte, 0x10, as the calls below show.
  EXPECT_EQ(session_.ReadCell(device_, results_, 0xFF10), 0);
  EXPECT_THAT(device_.calls,
              ElementsAre("ScalerStop()", "ReadRegEx(0x204)", "ScalerStop()", "ReadMcuReg(0x10)"));
  EXPECT_EQ(session_.Image()[0x0204], 0x5A);
  EXPECT_EQ(session_.Image()[0xFF10], 0xA5);
  // Each read posts two codes: the stop's and the read's.
  EXPECT_THAT(results_.posted, ElementsAre(0, 0, 0, 0));

  device_.calls.clear();
  device_.stopResult = 0x0B01;
  // A failed stop returns its code and the register is not read.
  EXPECT_EQ(session_.ReadCell(device_, results_, 0x0204), 0x0B01);
  EXPECT_THAT(device_.calls, ElementsAre("ScalerStop()"));
}

TEST_F(RegisterSessionTest, Controller65NeverReadsItsTwoVolatileRegisters) {
  Select(65, "TLD4165");
  EXPECT_TRUE(session_.Has32BitMap());
  // On controller 65, 0xFDE6 returns kResultCannotRead after the stop, with no device read.
  EXPECT_EQ(session_.ReadCell(device_, results_, 0xFDE6), kResultCannotRead);
  EXPECT_THAT(device_.calls, ElementsAre("ScalerStop()"));
  // The stop's 0 is posted, then kResultCannotRead.
  EXPECT_THAT(results_.posted, ElementsAre(0, kResultCannotRead));
}

TEST_F(RegisterSessionTest, CellEditsOfBadTextWriteNothing) {
  Select(42, "TLD2542");
  const struct {
    std::optional<uint16_t> address;
    const char* text;
    int32_t result;
    const char* message;  // null: none
  } cases[] = {
      {std::nullopt, "12", kResultNotWritable, kSelectCellFirstMessage},
      {0x0000, "", 0, nullptr},
      {0x0000, "  ", 0, nullptr},
      {0x0000, "zz", kResultNotWritable, kErrorValueMessage},
      {0x0000, "1FF", kResultNotWritable, kErrorValueMessage},
  };
  // No address asks for a cell first; empty or blank text returns 0 with no message; text that is
  // not hex, or 0x1FF, which is past a byte, shows the value error.
  for (const auto& c : cases) {
    platform::ScriptedPrompt prompt;
    EXPECT_EQ(session_.CommitCell(device_, results_, prompt, c.address, c.text), c.result)
        << c.text;
    const std::vector<std::string> shown =
        c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{};
    EXPECT_EQ(prompt.MessageTexts(), shown) << c.text;
  }
  // No case reached the device, not even the stop, and none posted: the text is checked before
  // anything is sent.
  EXPECT_THAT(device_.calls, IsEmpty());
  EXPECT_THAT(results_.posted, IsEmpty());
}

TEST_F(RegisterSessionTest, CellEditOfAPortDataRegisterWritesTheCurrentIndex) {
  Select(42, "TLD2542");
  // Index register 0x15 with and-mask 3 and moveLeftBit 2: index 5.
  session_.StoreValue(0x0002, 0x15);
  // The text is trimmed and read as hex, 0x5A; the index 5 is shifted back left by 2 to 0x14 and
  // written to index register 0x0002 before the data byte and again before the read back, so the
  // read sees the same indexed entry.
  EXPECT_EQ(session_.CommitCell(device_, results_, prompt_, 0x0003, " 5a "), 0);
  EXPECT_THAT(device_.calls,
              ElementsAre("ScalerStop()", "WriteRegBitEx(0x2, 0x3, 0x14)", "WriteRegEx(0x3, 0x5A)",
                          "WriteRegBitEx(0x2, 0x3, 0x14)", "ReadRegEx(0x3)"));
  EXPECT_EQ(session_.Image()[0x0003], 0x5A);
  EXPECT_THAT(results_.posted, ElementsAre(0));
}

TEST_F(RegisterSessionTest, CellEditKeepsWhatTheRegisterReadsBack) {
  Select(42, "TLD2542");
  device_.registers[0x0200] = 0x07;
  device_.readOnly.insert(0x0200);
  // The read-only register keeps 0x07, and the write reports kResultNotWritable.
  EXPECT_EQ(session_.CommitCell(device_, results_, prompt_, 0x0200, "80"), kResultNotWritable);
  // The image holds what the register read back, not the text written.
  EXPECT_EQ(session_.Image()[0x0200], 0x07);
  EXPECT_THAT(results_.posted, ElementsAre(kResultNotWritable));
  // A failed stop is posted and nothing is written.
  device_.calls.clear();
  device_.stopResult = 0x0B01;
  EXPECT_EQ(session_.CommitCell(device_, results_, prompt_, 0x0200, "80"), 0x0B01);
  EXPECT_THAT(device_.calls, ElementsAre("ScalerStop()"));
}

TEST_F(RegisterSessionTest, BitBoxesWriteTheCellValueWithTheBitChanged) {
  Select(42, "TLD2542");
  const struct {
    const char* cellText;
    int bit;
    bool on;
    uint8_t written;
  } cases[] = {
      {"12", 0, true, 0x13},
      {"", 7, true, 0x80},  // empty counts as 0
      {"FF", 7, false, 0x7F},
  };
  for (const auto& c : cases) {
    device_.calls.clear();
    uint32_t shown = 0;
    // Worked: 0x12 with bit 0 on is 0x13; empty text is 0, so bit 7 on gives 0x80; 0xFF with bit 7
    // off gives 0x7F.
    EXPECT_EQ(session_.SetBit(device_, results_, 0x0200, c.cellText, c.bit, c.on, shown), 0);
    EXPECT_EQ(shown, c.written) << c.cellText;
    EXPECT_EQ(session_.Image()[0x0200], c.written) << c.cellText;
    // Index 1 is the write that follows the stop at index 0.
    EXPECT_EQ(device_.calls.at(1), testing::CallText("WriteRegEx", {0x200, c.written}));
  }
  // A register that keeps its value: the cell and boxes show what it reads back.
  device_.readOnly.insert(0x0200);
  uint32_t shown = 0;
  EXPECT_EQ(session_.SetBit(device_, results_, 0x0200, "7F", 0, false, shown), kResultNotWritable);
  // The last case left 0x7F in the register; with bit 0 off the write of 0x7E is refused, and
  // shown gets the 0x7F read back.
  EXPECT_EQ(shown, 0x7F);
}

TEST_F(RegisterSessionTest, DebugModeRunsTheEnableFilesInNameOrder) {
  Select(42, "TLD2542");
  // WriteRegEx(0x0010, value): opcode 0x10, address high and low, value.
  Write("TLD2542/WD_DB/b_enable.bin", std::string("\x10\x00\x10\x02", 4));
  Write("TLD2542/WD_DB/A_Enable.BIN", std::string("\x10\x00\x10\x01", 4));
  Write("TLD2542/WD_DB/enable_c.bin", std::string("\x10\x00\x10\x03", 4));
  Write("TLD2542/WD_DB/d_enable.txt", std::string("\x10\x00\x10\x04", 4));
  EXPECT_EQ(session_.RunDebugMode(device_, results_), 0);
  // Only names ending in _enable.bin run, with case ignored in the match, here A_Enable.BIN and
  // then b_enable.bin; enable_c.bin and d_enable.txt are skipped.
  EXPECT_THAT(device_.calls,
              ElementsAre("ScalerStop()", "WriteRegEx(0x10, 0x1)", "WriteRegEx(0x10, 0x2)"));
  // One code for the stop and one for the whole run, not one per file.
  EXPECT_THAT(results_.posted, ElementsAre(0, 0));

  // The first failing table ends the run and is posted.
  Write("TLD2542/WD_DB/a_enable.bin", std::string("\xEE", 1));
  device_.calls.clear();
  results_.posted.clear();
  const int32_t failed = session_.RunDebugMode(device_, results_);
  EXPECT_NE(failed, 0);
  // The stop's 0 is posted, then the failure code, which is also returned.
  EXPECT_THAT(results_.posted, ElementsAre(0, failed));
}

TEST_F(RegisterSessionTest, DebugModeWithoutFilesOrControllerRunsNothing) {
  EXPECT_EQ(session_.RunDebugMode(device_, results_), 0);
  Select(42, "TLD2542");
  EXPECT_EQ(session_.RunDebugMode(device_, results_), 0);
  // Each run stops the scaler, yet neither writes: one has no controller, the other no enable
  // files.
  EXPECT_THAT(device_.calls, ElementsAre("ScalerStop()", "ScalerStop()"));
}

TEST_F(RegisterSessionTest, ListenersCanLeave) {
  Listener second;
  session_.AddListener(&second);
  session_.AddListener(&second);  // once only
  session_.SetReadReserve(true);
  session_.RemoveListener(&listener_);
  session_.SetReadReserve(false);
  // listener_ was removed after the first change, so it heard one notice; second, added twice,
  // heard each change once.
  EXPECT_THAT(listener_.heard, ElementsAre(kSessionOptions));
  EXPECT_THAT(second.heard, ElementsAre(kSessionOptions, kSessionOptions));
}

}  // namespace
}  // namespace vorlik::regdesk
