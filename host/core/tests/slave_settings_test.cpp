/*
 * Checks the slave-address settings. ParseSlaveAddressInput validates what is typed into an
 * address edit. SlaveSettingsEditor stores each accepted edit both in the shared HostSelections
 * and under the Vorlik section of the settings file. ReadSlaveSettings reads the values back, and
 * ApplySlaveSettingsToLibrary hands the three addresses to the comm library's setters. Addresses
 * are typed in hex and written to the file in decimal.
 */
#include "host/core/slave_settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/core/host_settings.h"
#include "platform/core/profile.h"
#include "platform/core/tests/temp_folder.h"

namespace vorlik::host {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Up to two hex digits in either case are accepted, and empty reads as 0. Three characters are too
// long whatever they are, so 0x9 is too long rather than illegal. Spaces and signs are illegal.
// One é is illegal, three are too long.
TEST(SlaveAddressInput, FollowsTheEditRules) {
  struct Case {
    const char* text;
    const char* message;  // null: accepted
    int address;
  };
  const Case cases[] = {
      {"", nullptr, 0},          {"9", nullptr, 0x09},        {"94", nullptr, 0x94},
      {"6a", nullptr, 0x6A},     {"FF", nullptr, 0xFF},       {"0", nullptr, 0},
      {"941", kInputTooLong, 0}, {"0x9", kInputTooLong, 0},   {"9G", kInputIllegal, 0},
      {" 9", kInputIllegal, 0},  {"-1", kInputIllegal, 0},    {"\xC3\xA9", kInputIllegal, 0},
      {"\xC3\xA9\xC3\xA9\xC3\xA9", kInputTooLong, 0},
  };
  for (const Case& c : cases) {
    const SlaveAddressInput input = ParseSlaveAddressInput(c.text);
    // A missing message means accepted. Both sides fall back to the same word so the comparison
    // reads plainly when it fails.
    EXPECT_EQ(input.message.value_or("accepted"), c.message ? c.message : "accepted") << c.text;
    EXPECT_EQ(input.address, c.address) << c.text;
  }
}

class SlaveSettingsEditorTest : public ::testing::Test {
 protected:
  // Reads the stored key as text, giving (none) when it was never written.
  std::string Stored(const char* key) const {
    return platform::ReadProfileString("Vorlik", key, "(none)", path);
  }

  platform::testing::TempFolder folder;
  std::string path = folder.Path("VorlikSetting.ini");
  HostSelections selections;
  SlaveSettingsEditor editor{selections, path};
};

// The file holds decimal: typing 9 writes 9, then 94 writes 148, which is 0x94.
TEST_F(SlaveSettingsEditorTest, EachKeystrokeIsWrittenAtOnce) {
  std::vector<std::string> written;
  for (const char* text : {"9", "94"}) {
    editor.EditAddress(SlaveAddressField::Isp, text);
    written.push_back(Stored("IspSlaveAddr"));
  }
  EXPECT_THAT(written, ElementsAre("9", "148"));
  EXPECT_EQ(selections.ispSlaveAddr, 0x94);
  EXPECT_EQ(editor.AddressText(SlaveAddressField::Isp), "94");
}

// The refused text leaves the file at 110 (0x6E), the last accepted value. The next accepted text,
// even an empty one, is written again as 0.
TEST_F(SlaveSettingsEditorTest, ARefusedTextChangesNothingUntilTheEditIsEmptied) {
  editor.EditAddress(SlaveAddressField::Debug, "6E");
  const SlaveAddressInput refused = editor.EditAddress(SlaveAddressField::Debug, "6E1");
  EXPECT_EQ(refused.message, kInputTooLong);
  EXPECT_EQ(Stored("DebugSlaveAddr"), "110");
  // The window empties the edit, which reports its new text.
  editor.EditAddress(SlaveAddressField::Debug, "");
  EXPECT_EQ(Stored("DebugSlaveAddr"), "0");
  EXPECT_EQ(selections.debugSlaveAddr, 0);
}

// IspContinuous writes its own key, so 9a lands there as 154 and the ISP key stays unwritten. The
// flag is written as 0, and ReadSlaveSettings gets both values back.
TEST_F(SlaveSettingsEditorTest, EachFieldHasItsKeyAndTheFlagIsWrittenToo) {
  editor.EditAddress(SlaveAddressField::IspContinuous, "9a");
  editor.SetAutoDetect(false);
  EXPECT_EQ(Stored("IspContinuousSlaveAddr"), "154");
  EXPECT_EQ(Stored("bAutoDetectSlaveAddr"), "0");
  EXPECT_EQ(Stored("IspSlaveAddr"), "(none)");
  EXPECT_FALSE(selections.autoDetectSlaveAddr);

  HostSelections reread;
  ReadSlaveSettings(path, reread);
  EXPECT_FALSE(reread.autoDetectSlaveAddr);
  EXPECT_EQ(reread.ispContinuousSlaveAddr, 0x9A);
}

// With the folder missing the write fails: written reports false and SetAutoDetect returns false.
// The input is still not refused, and the selection still takes 0x98.
TEST_F(SlaveSettingsEditorTest, AFileThatCannotBeWrittenIsToldButTheValueIsKept) {
  SlaveSettingsEditor nowhere(selections, folder.Path("missing/VorlikSetting.ini"));
  bool written = true;
  EXPECT_FALSE(nowhere.EditAddress(SlaveAddressField::Isp, "98", &written).message);
  EXPECT_FALSE(written);
  EXPECT_EQ(selections.ispSlaveAddr, 0x98);
  EXPECT_FALSE(nowhere.SetAutoDetect(true));
}

// The library's three setters, logged.
std::vector<std::string> calls;
// Captureless lambdas convert to the setters' function pointers, which is why the log is global.
// Each setter returns 0 after logging.
void InstallSetters(CLxComm& comm) {
  comm.fn.SetIspSlave = [](uint32_t a) { return calls.push_back("isp " + std::to_string(a)), 0; };
  comm.fn.SetIspContinuousSlave = [](uint32_t a) {
    return calls.push_back("continuous " + std::to_string(a)), 0;
  };
  comm.fn.SetDebugSlave = [](uint32_t a) { return calls.push_back("debug " + std::to_string(a)), 0; };
}

// Default selections keep auto-detect on, so nothing reaches the library. Once it is off, the
// three setters are called in ISP, continuous, debug order with 148 (0x94), 150 (0x96) and 110
// (0x6E).
TEST(ApplySlaveSettingsToLibrary, OnlyWithAutoDetectOff) {
  CLxComm comm;
  InstallSetters(comm);
  HostSelections selections;
  selections.debugSlaveAddr = 0x6E;
  calls.clear();
  ApplySlaveSettingsToLibrary(selections, comm);
  EXPECT_THAT(calls, IsEmpty());
  selections.autoDetectSlaveAddr = false;
  ApplySlaveSettingsToLibrary(selections, comm);
  EXPECT_THAT(calls, ElementsAre("isp 148", "continuous 150", "debug 110"));
}

}  // namespace
}  // namespace vorlik::host
