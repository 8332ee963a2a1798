#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/files/text_file.h"
#include "common/script/tests/recording_comm.h"
#include "platform/core/tests/temp_folder.h"
#include "plugins/scriptor/core/read_check.h"
#include "plugins/scriptor/core/run_engine.h"
#include "plugins/scriptor/core/tests/recording_sink.h"

namespace vorlik::scriptor {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class RunEngineTest : public ::testing::Test {
 protected:
  RunEngineTest() { options.stopBeforeRun = false; }

  void SetText(const std::string& text) {
    document.mode = EditMode::Text;
    document.text = text;
    document.caret = TextCaret{};
  }
  void SetRows(std::vector<std::string> rows) {
    document.mode = EditMode::Command;
    document.instructions = std::move(rows);
    document.selectedRow = 0;
  }
  // One read answer per value.
  void AnswerReads(std::initializer_list<uint32_t> values) {
    for (uint32_t value : values) comm.answers.push_back({0, {value}});
  }

  ScriptDocument document;
  RunOptions options;
  script::testing::RecordingComm comm;
  platform::ScriptedPrompt prompt;
  testing::RecordingSink sink;
  RunEngine engine{document, options, comm, prompt, sink};
};

TEST_F(RunEngineTest, RunAllRunsEveryLineSkipsCommentsAndChecksReads) {
  SetText(
      "4, _AUTOINC, 0x9F, 0x00,\r\n"
      "/* not run\r\n"
      "4, _AUTOINC, 0x10, 0x01,\r\n"
      "*/\r\n"
      "\r\n"
      "_END\r\n"
      "//READ(0xAC) 8'b0101XXXX\r\n"
      "//READ(0xAD)\r\n");
  comm.answers = {{0, {}}};
  AnswerReads({0x5A, 0x07});
  EXPECT_TRUE(engine.RunAll());
  EXPECT_THAT(comm.calls, ElementsAre("WriteReg(0x9F, 0x0)", "ReadReg(0xAC)", "ReadReg(0xAD)"));
  EXPECT_THAT(sink.codes, ElementsAre(0, 0, 0));
  EXPECT_EQ(document.results,
            (std::vector<std::string>{"", "", "", "", "", "", "OK", "0x07,", ""}));
  ASSERT_EQ(sink.steps.size(), 3u);
  EXPECT_EQ(sink.steps[1].index, 6u);
  EXPECT_THAT(prompt.MessageTexts(), IsEmpty());
}

// The delays of a step go to the waiter the engine was handed: a minute-long script step runs at
// once, and the wait it asked for is recorded.
TEST_F(RunEngineTest, DelaysGoToTheWaiterItWasHanded) {
  RunEngine handed{document, options, comm, prompt, sink, comm};
  SetText("//DELAY(60000)\r\n4, _AUTOINC, 0x9F, 0x00,\r\n");
  options.delayRatio = 1;
  EXPECT_TRUE(handed.RunAll());
  EXPECT_THAT(comm.calls, ElementsAre("Sleep(60000)", "WriteReg(0x9F, 0x0)"));
}

TEST_F(RunEngineTest, AFailedCheckStopsTheRunOnlyWhenAskedTo) {
  const std::string script = "//READ(0xAC) 8'b0101XXXX\r\n//READ(0xAD)\r\n";
  for (bool stop : {false, true}) {
    SCOPED_TRACE(stop);
    comm.calls.clear();
    sink.codes.clear();
    SetText(script);
    options.stopOnCheckFail = stop;
    AnswerReads({0x6A, 0x01});
    EXPECT_EQ(engine.RunAll(), !stop);
    EXPECT_EQ(document.results[0], "0x6A,");
    EXPECT_EQ(comm.calls.size(), stop ? 1u : 2u);
    EXPECT_EQ(sink.codes.back(), stop ? kCheckReadValueFail : 0);
    comm.answers.clear();
  }
}

// A counted read carries its check pattern after the statement, with or without a comma, and
// is checked like //READ; so are the read-backs Insert writes for bit and 32-bit writes.
TEST_F(RunEngineTest, CountedReadsAreCheckedAgainstTheirPatterns) {
  SetText(
      "//AIREAD(1, 0x12) 8'b01011010\r\n"
      "//NAREAD32(1, 0x10) 32'b00000000_10100001_10110010_11000011\r\n"
      "//IREAD32(0x10, 0), 32'b00000000_10100001_1011XXXX_11000011\r\n"
      "//READ(0x10, 8'bXXXX0101) // reg 0x10=(reg&0xF0)|0x05\r\n"
      "//AIREAD(1, 0x12) 8'b11111111\r\n");
  AnswerReads({0x5A, 0x00A1B2C3, 0x00A1B7C3, 0xA5, 0x5A});
  EXPECT_TRUE(engine.RunAll());
  EXPECT_THAT(comm.calls,
              ElementsAre("ReadRegs(0x12, 0x1, 0x1)", "Read32BitRegsEx(0x10, 0x1, 0x0)",
                          "Read32BitRegsEx(0x10, 0x1, 0x1)", "ReadReg(0x10)",
                          "ReadRegs(0x12, 0x1, 0x1)"));
  EXPECT_EQ(document.results, (std::vector<std::string>{"OK", "OK", "OK", "OK", "0x5A,", ""}));
  EXPECT_EQ(sink.steps.back().code, kCheckReadValueFail);
}

// A pseudo-statement whose parameters cannot be read is left out of its step (the message says
// so); the sink hears which step that was, also when nothing else of it was left to run.
TEST_F(RunEngineTest, AStepWithARefusedStatementIsReported) {
  SetText("//READ(zz)\r\n4, _AUTOINC, 0x9F, 0x00, //DELAY(x)\r\n//READ(0x10)\r\n");
  comm.answers = {{0, {}}};
  AnswerReads({0x5A});
  EXPECT_TRUE(engine.RunAll());
  EXPECT_THAT(comm.calls, ElementsAre("WriteReg(0x9F, 0x0)", "ReadReg(0x10)"));
  EXPECT_THAT(prompt.MessageTexts(),
              ElementsAre("Read's parameter is invalid!", "Delay's parameter is invalid!"));
  ASSERT_EQ(sink.steps.size(), 3u);
  EXPECT_EQ(sink.steps[0].index, 0u);
  EXPECT_EQ(sink.steps[0].code, 0x1600);
  EXPECT_EQ(sink.steps[1].index, 1u);
  EXPECT_EQ(sink.steps[1].code, 0x1600);
  EXPECT_EQ(sink.steps[2].code, 0);
  EXPECT_EQ(sink.steps[2].result, "0x5A,");
}

TEST_F(RunEngineTest, UnbalancedBlockCommentsStopRunAllBeforeAnyStep) {
  for (const char* text : {"/* a */ */\r\n", "/* open\r\n4, _AUTOINC, 0x9F, 0x00,\r\n"}) {
    SetText(text);
    EXPECT_FALSE(engine.RunAll());
    EXPECT_THAT(comm.calls, IsEmpty());
  }
  EXPECT_THAT(prompt.MessageTexts(), ElementsAre(kBlockCommentMessage, kBlockCommentMessage));
  EXPECT_THAT(sink.codes, ElementsAre(0x1600, 0x1600));
}

TEST_F(RunEngineTest, AnEntryOverTwoLinesRunsOnlyWhenUniformIsAsked) {
  const std::string script = "6, _AUTOINC, 0x10,\r\n1, 2, 3,\r\n";
  SetText(script);
  EXPECT_FALSE(engine.RunAll());
  EXPECT_THAT(sink.codes, ElementsAre(0x1602));
  EXPECT_THAT(comm.calls, IsEmpty());

  // Run Step joins the lines itself; Run All first rewrites the text.
  options.uniform = true;
  SetText(script);
  EXPECT_TRUE(engine.RunStep());
  EXPECT_EQ(document.caret, (TextCaret{script.size(), 2}));
  SetText(script);
  EXPECT_TRUE(engine.RunAll());
  EXPECT_EQ(document.text, "6, _AUTOINC, 0x10,1, 2, 3,\r\n");
  EXPECT_THAT(comm.calls, ElementsAre("WriteRegs(0x10, 0x3, [01 02 03], 0x1)",
                                      "WriteRegs(0x10, 0x3, [01 02 03], 0x1)"));
}

// Run All with "uniform" runs the translations it made to find the entries: a line that is an
// entry of its own is translated once, and its messages are shown once, when its step runs.
TEST_F(RunEngineTest, UniformRunAllTranslatesEachLineOnce) {
  options.uniform = true;
  SetText(
      "4, _AUTOINC, 0x10, 0x01,\r\n"
      "//READ(zz)\r\n"
      "4, _AUTOINC, 0x11, 0x02,\r\n"
      "//READ(0xAC)\r\n");
  comm.otherwise.values = {0x5A};
  EXPECT_TRUE(engine.RunAll());
  EXPECT_EQ(engine.Translations(), 4u);
  EXPECT_THAT(comm.calls,
              ElementsAre("WriteReg(0x10, 0x1)", "WriteReg(0x11, 0x2)", "ReadReg(0xAC)"));
  EXPECT_THAT(prompt.MessageTexts(), ElementsAre("Read's parameter is invalid!"));
  // The step whose statement was left out says so, as a translated step would.
  ASSERT_EQ(sink.steps.size(), 4u);
  EXPECT_EQ(sink.steps[1].code, 0x1600);
  EXPECT_EQ(document.results[3], "0x5A,");

  // A loop's passes run the same translations; the next run translates afresh.
  EXPECT_TRUE(engine.RunAll());
  EXPECT_EQ(engine.Translations(), 8u);
}

// Run Step joins an entry's lines: the step's line alone, then each longer join, and the join that
// completes the entry is the one that runs.
TEST_F(RunEngineTest, AJoinedStepRunsTheTranslationThatCompletedIt) {
  options.uniform = true;
  SetText("6, _AUTOINC, 0x10,\r\n1, 2,\r\n3,\r\n");
  EXPECT_TRUE(engine.RunStep());
  EXPECT_EQ(engine.Translations(), 3u);
  EXPECT_THAT(comm.calls, ElementsAre("WriteRegs(0x10, 0x3, [01 02 03], 0x1)"));
}

TEST_F(RunEngineTest, UniformGtTextPutsOneEntryOnEachLine) {
  std::string uniform;
  EXPECT_EQ(UniformGtText("5, _AUTOINC,\r\n 0x10, 1,\r\n2,\r\n// c\r\n4, _AUTOINC, 1, 2,",
                          12000, uniform),
            0);
  EXPECT_EQ(uniform, "5, _AUTOINC, 0x10, 1,2,\r\n// c\r\n4, _AUTOINC, 1, 2,\r\n");
  uniform = "kept";
  EXPECT_EQ(UniformGtText("6, _AUTOINC, 0x10,\r\n", 12000, uniform), 0x1602);
  EXPECT_EQ(uniform, "kept");
}

TEST_F(RunEngineTest, CommandModeRunsRowsAndMovesTheSelection) {
  SetRows({"WriteRegEx, 0x0210, 0x55", "ReadRegEx, 0x0210", "Sleep, 0", "ScalerRun"});
  AnswerReads({});
  comm.answers = {{0, {}}, {0, {0x55}}};
  EXPECT_TRUE(engine.RunAll());
  EXPECT_THAT(comm.calls,
              ElementsAre("WriteRegEx(0x210, 0x55)", "ReadRegEx(0x210)", "ScalerRun()"));
  EXPECT_EQ(document.results, (std::vector<std::string>{"", "0x55,", "", ""}));
  EXPECT_EQ(document.selectedRow, std::nullopt);

  EXPECT_FALSE(engine.RunStep());
  EXPECT_THAT(prompt.MessageTexts(), ElementsAre(kSelectStepMessage));
}

TEST_F(RunEngineTest, FailuresArePostedAndEndTheRun) {
  struct Case {
    std::vector<std::string> rows;
    int32_t code;
  } cases[] = {
      {{"Foo, 1", "ScalerRun"}, 0x1600},
      // An incomplete GT row is reported rather than ending the run silently.
      {{"6, _AUTOINC, 0x10,", "ScalerRun"}, 0x1602},
  };
  for (const Case& c : cases) {
    sink.codes.clear();
    SetRows(c.rows);
    EXPECT_FALSE(engine.RunAll());
    EXPECT_THAT(sink.codes, ElementsAre(c.code));
    EXPECT_THAT(comm.calls, IsEmpty());
  }
  comm.answers = {{0x0105, {}}};
  SetRows({"WriteReg, 0x10, 0x01", "ScalerRun"});
  EXPECT_FALSE(engine.RunAll());
  EXPECT_THAT(sink.codes.back(), 0x0105);
  EXPECT_EQ(document.selectedRow, 0u);
}

TEST_F(RunEngineTest, ARatioOfZeroStopsEveryStep) {
  options.delayRatio = 0;
  SetText("4, _AUTOINC, 0x9F, 0x00,\r\n4, _AUTOINC, 0x9F, 0x01,\r\n");
  EXPECT_FALSE(engine.RunAll());
  EXPECT_THAT(prompt.MessageTexts(), ElementsAre(kRatioZeroMessage));
  EXPECT_THAT(comm.calls, IsEmpty());
}

TEST_F(RunEngineTest, RunStepRunsTheLineAtTheCaret) {
  SetText("4, _AUTOINC, 0x9F, 0x00,\r\n4, _AUTOINC, 0x9F, 0x01,\r\n4, _AUTOINC, 0x9F, 0x02,");
  document.caret = CaretAtOffset(document.text, document.text.find("0x01"));
  EXPECT_TRUE(engine.RunStep());
  EXPECT_TRUE(engine.RunStep());
  EXPECT_THAT(comm.calls, ElementsAre("WriteReg(0x9F, 0x1)", "WriteReg(0x9F, 0x2)"));
  EXPECT_EQ(document.caret, (TextCaret{document.text.size(), 2}));
  document.caret.reset();
  EXPECT_FALSE(engine.RunStep());
  EXPECT_THAT(prompt.MessageTexts(), ElementsAre(kSelectTextMessage));
}

// The caret's line is the step's index: a read after non-ASCII comments fills its own row.
TEST_F(RunEngineTest, TheStepAtTheCaretFillsTheRowOfItsLineAfterNonAsciiText) {
  SetText("// 中文注释\r\n// 25 °C\r\n//READ(0xAC)\r\n//READ(0xAD)\r\n");
  document.caret = CaretAtLine(document.text, 3, 0);
  AnswerReads({0x42});
  EXPECT_TRUE(engine.RunStep());
  EXPECT_THAT(comm.calls, ElementsAre("ReadReg(0xAD)"));
  ASSERT_EQ(sink.steps.size(), 1u);
  EXPECT_EQ(sink.steps[0].index, 3u);
  EXPECT_EQ(document.results, (std::vector<std::string>{"", "", "", "0x42,"}));
  EXPECT_EQ(document.caret, CaretAtOffset(document.text, document.text.size()));
}

// Delays wait on the clock the engine was handed, so a run can be driven without sleeping.
TEST_F(RunEngineTest, DelaysWaitOnTheClockTheEngineWasHanded) {
  RunEngine timed{document, options, comm, prompt, sink, comm};
  SetText("//DELAY(36000000)\r\n4, _AUTOINC, 0x9F, 0x01,\r\n");
  EXPECT_TRUE(timed.RunAll());
  EXPECT_THAT(comm.calls, ElementsAre("Sleep(3000)", "WriteReg(0x9F, 0x1)"));
}

TEST_F(RunEngineTest, AStepReadingMoreThanTheUsualBufferGetsABufferSizedFromItsTable) {
  SetText("//AIREAD(2000, 0x10)\r\n");
  comm.otherwise.values.assign(2000, 0x33);
  EXPECT_TRUE(engine.RunAll());
  EXPECT_THAT(sink.codes, ElementsAre(0));
  EXPECT_EQ(document.results[0].size(), 2000u * 5);
}

TEST_F(RunEngineTest, ALoopRunsItsPassesOnAWorkerAndLogsThem) {
  platform::testing::TempFolder folder;
  options.loopCount = 3;
  options.saveLoopLog = true;
  options.loopLogPath = folder.Path("loop.txt");
  engine.loop = true;
  SetText("//READ(0xAC)\r\n");
  AnswerReads({1, 2, 3});
  EXPECT_TRUE(engine.RunAll());
  engine.WaitForLoop();
  EXPECT_FALSE(engine.LoopRunning());
  EXPECT_EQ(sink.loopsEnded, 1);
  EXPECT_EQ(comm.calls.size(), 3u);
  std::string log = *files::ReadTextFile(options.loopLogPath);
  for (const char* expected : {"Loop times: 0 =", "Loop times: 1 =", "Loop times: 2 =", "0x03,"})
    EXPECT_THAT(log, HasSubstr(expected));
  EXPECT_EQ(log.find("Loop times: 3"), std::string::npos);
}

// Library functions the engine must call directly, past the virtual operations.
struct LibraryCalls {
  static inline std::vector<std::string> calls;
  static int32_t SetI2CSpeed(uint32_t speed) {
    calls.push_back("SetI2CSpeed " + std::to_string(speed));
    return 0;
  }
  static int32_t SetWaitingMode(uint32_t mode, uint32_t time) {
    calls.push_back("SetWaitingMode " + std::to_string(mode) + " " + std::to_string(time));
    return 0;
  }
  static int32_t ScalerStop() {
    calls.push_back("ScalerStop");
    return 0;
  }
};

class BridgeComm : public script::testing::RecordingComm {
 public:
  int32_t commId = 3, debugMode = 2;
  int32_t GetCommID() override { return commId; }
  int32_t GetDebugMode() override { return debugMode; }
};

TEST(StopBeforeRun, PreparesTheBridgeOnceAndStopsTheScalerThroughTheLibrary) {
  ScriptDocument document;
  RunOptions options;
  BridgeComm comm;
  platform::ScriptedPrompt prompt;
  testing::RecordingSink sink;
  RunEngine engine{document, options, comm, prompt, sink};
  EXPECT_EQ(engine.StopBeforeRun(), CLxComm::kMissing);  // nothing bound
  EXPECT_THAT(sink.busNotices, ElementsAre(1134, 1135));
  sink.busNotices.clear();

  LibraryCalls::calls.clear();
  comm.fn.SetI2CSpeed = &LibraryCalls::SetI2CSpeed;
  comm.fn.SetWaitingMode = &LibraryCalls::SetWaitingMode;
  comm.fn.ScalerStop = &LibraryCalls::ScalerStop;
  EXPECT_EQ(engine.StopBeforeRun(), 0);
  EXPECT_EQ(engine.StopBeforeRun(), 0);
  EXPECT_THAT(LibraryCalls::calls, ElementsAre("SetI2CSpeed 200", "SetWaitingMode 0 10",
                                               "ScalerStop", "ScalerStop"));
  EXPECT_THAT(comm.calls, IsEmpty());  // never the host's overridden ScalerStop
  engine.LeavePage();
  engine.LeavePage();
  EXPECT_THAT(sink.busNotices, ElementsAre(1134, 1135));

  LibraryCalls::calls.clear();
  comm.commId = 5;  // not a USB bridge: only the scaler stop
  EXPECT_EQ(engine.StopBeforeRun(), 0);
  EXPECT_THAT(LibraryCalls::calls, ElementsAre("ScalerStop"));
}

}  // namespace
}  // namespace vorlik::scriptor
