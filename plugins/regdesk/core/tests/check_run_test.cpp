// A check run as the check window makes it: the information file loaded for the chosen check,
// and after the check the question for a workbook and the report, on the simulated monitor.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "plugins/regdesk/core/description/builtin_descriptions.h"
#include "plugins/regdesk/core/description/scaler_registry.h"
#include "plugins/regdesk/core/tests/sim_comm.h"
#include "plugins/regdesk/core/windows/check_run.h"

namespace vorlik::regdesk {
namespace {

// Keeps every title the check shows, in order, and ignores range and position, so a case can tell
// what the run showed while it worked.
class TitleProgress : public ProgressSink {
 public:
  void SetRange(int) override {}
  void SetPosition(int) override {}
  void ShowTitle(std::string_view title) override { titles.emplace_back(title); }
  std::vector<std::string> titles;
};

class CheckRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // All tests share the one connection that SimComm returns; a null module means the library
    // never loaded, and the assert stops the test before any call through it.
    ASSERT_NE(comm.module, nullptr) << "Comm.so did not load";
    setenv("VORLIK_SIM_STATE", "none", 1);
    ASSERT_EQ(comm.SetCmdLine(L"sim:65 sim-reset"), 0);
    ASSERT_EQ(comm.SetDebugMode(3), 0);
    platform::ScriptedPrompt quiet;
    // The built-in information is read for scaler 65, the same number the command line gives the
    // simulated monitor; messages from the read go to a prompt nobody looks at.
    info = ScalerRegistry(BuiltInResources()).ReadBuiltIn(65, quiet);
    ASSERT_TRUE(info);
    // A folder per test, emptied first, so a workbook left by an earlier run cannot make a file
    // check pass.
    folder = ::testing::TempDir() + "check_run_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }

  // One record: register 0x0000 is read-only, so the dummy check finds it; the reserve check finds
  // nothing in the scratch register 0x0010.
  static CheckInput Input(CheckKind kind) {
    CheckInput input;
    input.kind = kind;
    CheckRecord r;
    r.address = 0x0000;
    r.type = 1;
    r.access = 3;
    r.msb = 7;
    input.records = {r};
    ReserveRecord reserve;
    reserve.type = 1;
    // The reserve record uses a different address from the check record, so the two checks do not
    // test the same register.
    reserve.address = 0x0010;
    reserve.msb = 7;
    input.reserveRecords = {reserve};
    return input;
  }

  CLxComm& comm = testing::SimComm();
  std::optional<ScalerInfo> info;
  std::string folder;
};

TEST_F(CheckRunTest, TheReportIsOfferedAfterACompleteRunAndItsFailureIsTheResult) {
  struct Case {
    const char* name;
    CheckKind kind;
    bool cancel;
    // With no answer queued, the workbook question is asked and gets none; that counts as no
    // workbook chosen.
    std::optional<std::string> file;  // the answer to the workbook question
    bool library;                     // DLL/DEDiradAZ.so is in the program folder
    bool asked;
    int32_t result;
    std::vector<std::string> messages;
  };
  // Without the library, the user is first asked about it and then told the workbook could not be
  // set up, in this order.
  const std::vector<std::string> missing = {kNeedLibraryQuestion, kInitExcelFailText};
  const Case cases[] = {
      {"no workbook chosen", CheckKind::kDummy, false, std::nullopt, true, true, 0, {}},
      {"a cancelled run writes nothing", CheckKind::kDummy, true, "r.xlsx", true, false,
       kResultUserCancel, {}},
      {"the reserve check offers it after a cancel", CheckKind::kReserve, true, std::nullopt, true,
       true, kResultUserCancel, {}},
      {"no library", CheckKind::kDummy, false, "r.xlsx", false, true, kResultInitExcelFail,
       missing},
      {"no library after a reserve cancel", CheckKind::kReserve, true, "r.xlsx", false, true,
       kResultInitExcelFail, missing},
      {"written", CheckKind::kDummy, false, "r.xlsx", true, true, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The workbook is removed before each case, so the existence check below only sees what this
    // case wrote.
    std::filesystem::remove(folder + "r.xlsx");
    platform::ScriptedPrompt prompt;
    if (c.file) prompt.QueueFile(platform::FileChoice{folder + *c.file, 0});
    TitleProgress progress;
    OperationControl control;
    // The control is cancelled before the run starts, so the check sees the cancel from its first
    // step.
    if (c.cancel) control.Cancel();
    const RegisterAccess access(*info, {}, comm);
    const CheckContext context{access, {progress, control}, prompt, folder};
    SavedRegisters saved;
    CheckOutcome outcome;
    // The program folder is either the build folder, which holds the library, or the test folder,
    // which does not.
    const int32_t result = RunCheckAndReport(context, Input(c.kind), {}, saved,
                                             c.library ? VORLIK_BIN_DIR : folder, outcome);
    EXPECT_EQ(result, c.result);
    // Asserted so the filter check below may index the first request.
    ASSERT_EQ(prompt.FileRequests().size(), c.asked ? 1u : 0u);
    if (c.asked) {
      EXPECT_EQ(prompt.FileRequests()[0].filter, "Excel file|*.xlsx||");
    }
    EXPECT_EQ(prompt.MessageTexts(), c.messages);
    // A workbook appears only when a name was answered, the question was asked and the library was
    // found; the cancelled dummy run has a name but is never asked, so it writes nothing.
    const bool written = c.file && c.asked && c.library;
    EXPECT_EQ(std::filesystem::exists(folder + "r.xlsx"), written);
    if (written && c.kind == CheckKind::kDummy) {
      // A written dummy run shows the single saving title, and its one result is the read-only
      // register 0x0000.
      EXPECT_EQ(progress.titles, std::vector<std::string>{"Sav..."});
      EXPECT_EQ(outcome.results.size(), 1u);
    }
  }
}

// The window lists the outcome whatever became of the report: a workbook that cannot be opened
// fails the report with the library's reason, and the check's findings stay.
TEST_F(CheckRunTest, AFailedReportKeepsTheFindings) {
  const std::string path = folder + "notes.xlsx";
  // A plain text file carries the .xlsx name, so the library opens it and refuses it as no zip
  // archive.
  std::ofstream(path) << "plain text";
  platform::ScriptedPrompt prompt;
  prompt.QueueFile(platform::FileChoice{path, 0});
  TitleProgress progress;
  OperationControl control;
  const RegisterAccess access(*info, {}, comm);
  const CheckContext context{access, {progress, control}, prompt, folder};
  SavedRegisters saved;
  CheckOutcome outcome;
  // The report fails, yet the outcome still holds the one finding the check made before the report
  // was written.
  EXPECT_EQ(RunCheckAndReport(context, Input(CheckKind::kDummy), {}, saved, VORLIK_BIN_DIR, outcome),
            kResultCreateReportFail);
  EXPECT_EQ(outcome.results.size(), 1u);
  ASSERT_EQ(prompt.MessageTexts().size(), 1u);
  EXPECT_EQ(prompt.MessageTexts()[0], "The workbook " + path +
                                          " cannot be opened: it is not a workbook (no zip archive)");
}

TEST_F(CheckRunTest, LoadingGivesTheWindowsMessages) {
  CheckInput input;
  // A missing file gives a message that depends on the check: the dummy check and the default
  // check each have their own.
  EXPECT_EQ(LoadCheckInput(CheckKind::kDummy, folder + "none.bin", input),
            "Reg info path does't exist!");
  EXPECT_EQ(LoadCheckInput(CheckKind::kDefault, folder + "none.bin", input),
            "Default reg file does't exist!");
  // Two records whose addresses decrease.
  std::string bytes(16, '\0');
  // Byte 8 is the low byte of the record count in the 16-byte header, so the header declares two
  // records.
  bytes[8] = 2;
  for (uint8_t address : {0x20, 0x10}) {
    // Each record is 40 bytes with its address in the low byte at offset 0 and its type at offset
    // 16.
    std::string record(40, '\0');
    record[0] = static_cast<char>(address);
    record[16] = 1;
    bytes += record;
  }
  std::ofstream(folder + "unsorted.bin", std::ios::binary) << bytes;
  // The second address, 0x10, is below the first, 0x20, so the file is refused as unsorted.
  EXPECT_EQ(LoadCheckInput(CheckKind::kDummy, folder + "unsorted.bin", input),
            "This file is illegal!");
  // The reserve information file installed for this scaler sits in a folder named after the scaler
  // under the build folder; loading it gives no message.
  const std::string installed = std::string(VORLIK_BIN_DIR) + info->scalerName + "/";
  EXPECT_EQ(LoadCheckInput(CheckKind::kReserve, BuiltInInfoFile(installed, CheckKind::kReserve),
                           input),
            std::nullopt);
  EXPECT_EQ(input.kind, CheckKind::kReserve);
  EXPECT_GT(input.Count(), 0);
  // For the reserve check the count is the number of reserve records.
  EXPECT_EQ(input.Count(), static_cast<int>(input.reserveRecords.size()));
  EXPECT_EQ(CheckOperation(CheckKind::kDdr), OperationCode::kDdrCheck);
  EXPECT_EQ(CheckOperation(CheckKind::kReserve), OperationCode::kReserveCheck);
}

}  // namespace
}  // namespace vorlik::regdesk
