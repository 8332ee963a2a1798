// The script page's session: the save-before-leaving question, the switch between text and
// command mode, the default command files, the loop count and the modified mark, as the page
// observes them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "common/script/tests/recording_comm.h"
#include "platform/core/tests/temp_folder.h"
#include "plugins/scriptor/core/page_settings.h"
#include "plugins/scriptor/core/script_session.h"

namespace vorlik::scriptor {
namespace {

using platform::PromptAnswer;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class RecordingObserver : public SessionObserver {
 public:
  void DocumentChanged(unsigned parts) override {
    changes.push_back(parts);
    threads.push_back(std::this_thread::get_id());
  }
  void ShowResult(int32_t code) override { codes.push_back(code); }
  void SaveBusSettings() override { busNotices.push_back(1134); }
  void RestoreBusSettings() override { busNotices.push_back(1135); }
  void LoopStepDone(const LoopStep& step) override {
    loopSteps.push_back(step);
    loopStepThreads.push_back(std::this_thread::get_id());
  }
  void LoopEnded() override { ++loopsEnded; }

  std::vector<unsigned> changes;
  std::vector<std::thread::id> threads;
  std::vector<int32_t> codes;
  std::vector<int> busNotices;
  std::vector<LoopStep> loopSteps;
  std::vector<std::thread::id> loopStepThreads;
  int loopsEnded = 0;
};

class ScriptSessionTest : public ::testing::Test {
 protected:
  ScriptSessionTest() {
    std::filesystem::create_directories(folder.Path("program/DefaultGT"));
    std::filesystem::create_directories(folder.Path("settings"));
    session.Options().stopBeforeRun = false;
  }

  // Text typed into the editor: the page hands it over and reports the edit.
  void Type(const std::string& text) {
    session.SetText(text);
    session.TextEdited();
  }
  void AddRow(const std::string& row) { session.PlaceLine(Placement::Add, row); }
  std::string SettingsPath() const { return folder.Path("settings/Setting.ini"); }

  platform::testing::TempFolder folder;
  platform::ScriptedPrompt prompt;
  script::testing::RecordingComm comm;
  RecordingObserver observer;
  ScriptSession session{prompt,
                        observer,
                        [this] { return &comm; },
                        {folder.Path("program/"), folder.Path("settings/")},
                        folder.Path("settings/Setting.ini"),
                        nullptr};
};

TEST_F(ScriptSessionTest, TypedTextCountsAsModifiedButLeavesTheModeFree) {
  Type("//READ(0x10)\r\n");
  EXPECT_TRUE(session.Document().modified);
  EXPECT_TRUE(session.UnsavedWork());
  EXPECT_TRUE(session.ModeSwitchAllowed());
  EXPECT_THAT(observer.changes, ElementsAre(kPartModified));
  session.TextEdited();  // already marked: nothing new to show
  EXPECT_EQ(observer.changes.size(), 1u);

  // Edited rows would be lost by going back to the text they came from.
  session.SwitchMode(EditMode::Command);
  AddRow("ReadReg, 0x11");
  EXPECT_FALSE(session.ModeSwitchAllowed());
  session.SwitchMode(EditMode::Text);
  EXPECT_EQ(session.Document().mode, EditMode::Command);
  EXPECT_EQ(observer.changes.back(), unsigned{kPartMode});
}

// The one question of closing and of leaving for another page.
TEST_F(ScriptSessionTest, LeavingWithUnsavedWorkAsksAndCancelRefuses) {
  struct Case {
    const char* name;
    Leaving leaving;
    bool rows;  // a command list instead of typed text
    std::optional<PromptAnswer> answer;
    bool fileChosen;
    bool left;
    bool modifiedAfter;
  } cases[] = {
      {"CloseCancel", Leaving::Close, false, PromptAnswer::Cancel, false, false, true},
      {"CloseClosedBox", Leaving::Close, false, std::nullopt, false, false, true},
      {"CloseNo", Leaving::Close, false, PromptAnswer::No, false, true, true},
      {"CloseYesSaves", Leaving::Close, false, PromptAnswer::Yes, true, true, false},
      {"CloseYesButNoFile", Leaving::Close, false, PromptAnswer::Yes, false, false, true},
      {"CloseRowsCancel", Leaving::Close, true, PromptAnswer::Cancel, false, false, true},
      {"SwitchCancel", Leaving::SwitchPage, false, PromptAnswer::Cancel, false, false, true},
      {"SwitchNoForgetsTheMark", Leaving::SwitchPage, true, PromptAnswer::No, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::ScriptedPrompt answers;
    ScriptSession leaving(
        answers, observer, [this] { return &comm; },
        {folder.Path("program/"), folder.Path("settings/")}, SettingsPath(), nullptr);
    leaving.SetText("//READ(0x10)\r\n");
    if (c.rows) {
      leaving.SwitchMode(EditMode::Command);
      leaving.PlaceLine(Placement::Add, "ReadReg, 0x11");
    } else {
      leaving.TextEdited();
    }
    if (c.answer) answers.QueueAnswer(*c.answer);
    std::string saved = folder.Path(std::string(c.name) + ".txt");
    if (c.fileChosen) answers.QueueFile(platform::FileChoice{saved, 0});
    EXPECT_EQ(leaving.ConfirmLeave(c.leaving), c.left);
    EXPECT_EQ(answers.MessageTexts().at(0),
              c.leaving == Leaving::Close ? kSaveBeforeCloseQuestion : kSaveBeforeSwitchQuestion);
    EXPECT_EQ(leaving.Document().modified, c.modifiedAfter);
    EXPECT_EQ(std::filesystem::exists(saved), c.fileChosen);
  }
}

TEST_F(ScriptSessionTest, NothingUnsavedLeavesWithoutAQuestionAndClosingWritesTheSettings) {
  session.SetText("//READ(0x10)\r\n");  // shown from a file, not typed
  session.Options().delayTime = 75;
  session.Options().delayRatio = -3;
  session.SwitchMode(EditMode::Command);
  EXPECT_TRUE(session.ConfirmLeave(Leaving::SwitchPage));
  EXPECT_TRUE(session.ConfirmLeave(Leaving::Close));
  EXPECT_THAT(prompt.MessageTexts(), IsEmpty());
  PageSettings settings = ReadPageSettings(SettingsPath());
  EXPECT_EQ(settings.delayTime, 75);
  EXPECT_EQ(settings.delayRatio, -3);
  EXPECT_TRUE(settings.commandMode);

  // Modified but empty: nothing to lose.
  Type("");
  session.SwitchMode(EditMode::Text);
  EXPECT_TRUE(session.ConfirmLeave(Leaving::Close));
  EXPECT_THAT(prompt.MessageTexts(), IsEmpty());
}

// The page's choices used to be dropped in silence when the settings file refused them.
TEST_F(ScriptSessionTest, ClosingTellsWhenTheSettingsCannotBeWritten) {
  std::filesystem::create_directory(SettingsPath());  // a folder where the file should be
  session.SwitchMode(EditMode::Command);
  EXPECT_TRUE(session.ConfirmLeave(Leaving::Close));
  EXPECT_THAT(prompt.MessageTexts(), ElementsAre(PageSettingsNotSavedMessage(SettingsPath())));
  EXPECT_EQ(PageSettingsNotSavedMessage("/x/Setting.ini"),
            "Settings not saved: cannot write /x/Setting.ini");
}

TEST_F(ScriptSessionTest, TheCommandModeSwitchTurnsTheTextIntoRows) {
  session.SetText("4, _AUTOINC, 0x10, 0x33,\r\n//READ(0x10)\r\n");
  session.SwitchMode(EditMode::Command);
  EXPECT_EQ(session.Document().mode, EditMode::Command);
  EXPECT_THAT(session.Document().instructions,
              ElementsAre("WriteReg, 0x10, 0x33", "ReadReg, 0x10"));
  EXPECT_THAT(session.Document().results, ElementsAre("", ""));
  EXPECT_EQ(observer.changes.back() & (kPartMode | kPartRows | kPartResults),
            kPartMode | kPartRows | kPartResults);
  EXPECT_TRUE(session.ModeSwitchAllowed());  // the rows are the text's: nothing to lose

  // Back to text, and a text that does not translate leaves no rows.
  session.SwitchMode(EditMode::Text);
  session.SetText("6, _AUTOINC, 0x10,\r\n");
  session.SwitchMode(EditMode::Command);
  EXPECT_THAT(session.Document().instructions, IsEmpty());
  EXPECT_THAT(observer.codes, ElementsAre(0x1602));
}

TEST_F(ScriptSessionTest, TheLoopCountIsKeptToItsRange) {
  struct Case {
    const char* text;
    int count;
    std::optional<std::string> shown;
  } cases[] = {
      {"5", 5, std::nullopt},  {"10000", 10000, std::nullopt}, {"10001", 10000, "10000"},
      {"-3", 0, std::nullopt}, {"abc", 0, std::nullopt},  // not a number: unchanged
      {"7", 7, std::nullopt},  {"", 7, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(session.LoopCountEdited(c.text), c.shown);
    EXPECT_EQ(session.Options().loopCount, c.count);
  }
}

TEST_F(ScriptSessionTest, ADefaultFileLoadsUnlessUnsavedRowsAreToBeKept) {
  folder.Write("program/DefaultGT/Init.bin", std::string("\x03\x9F\x00", 3));
  EXPECT_EQ(session.ChooseDefault("Init"), DefaultChoice::Loaded);
  EXPECT_THAT(session.Document().instructions, ElementsAre("WriteReg, 0x9F, 0x00"));
  EXPECT_EQ(session.Document().mode, EditMode::Command);
  EXPECT_FALSE(session.Document().modified);
  EXPECT_FALSE(session.ModeSwitchAllowed());
  EXPECT_EQ(observer.changes.back(), unsigned{kPartAll});

  AddRow("ReadReg, 0x10");
  prompt.QueueAnswer(PromptAnswer::Ok);
  EXPECT_EQ(session.ChooseDefault("Init"), DefaultChoice::SaveFirst);
  EXPECT_EQ(session.ChooseDefault("Init"), DefaultChoice::Kept);  // Cancel
  EXPECT_EQ(session.Document().instructions.size(), 2u);
  EXPECT_THAT(prompt.MessageTexts(), ElementsAre(kSaveFirstQuestion, kSaveFirstQuestion));

  ASSERT_TRUE(session.SaveToDefault("Mine"));
  EXPECT_TRUE(std::filesystem::exists(folder.Path("settings/DefaultGT/Mine.bin")));
  EXPECT_FALSE(session.Document().modified);
  EXPECT_TRUE(session.ModeSwitchAllowed());
  EXPECT_THAT(session.DefaultNames(), ElementsAre("Init", "Mine"));
}

TEST_F(ScriptSessionTest, RunsReportWhatTheyChangedAndALoopReportsBeforeItsWorkerStarts) {
  session.SetText("//READ(0xAC)\r\n//READ(0xAD)\r\n");
  session.SetCaret(TextCaret{});
  comm.otherwise.values = {0x5A};
  session.RunStep();
  // The step to run next is marked: the line of the caret and its result row.
  EXPECT_EQ(observer.changes.back(),
            unsigned{kPartSelection | kPartCaret | kPartResults | kPartNextStep});
  EXPECT_EQ(session.Document().caret, (TextCaret{14, 1}));
  EXPECT_EQ(NextStepRow(session.Document()), 1u);

  session.loop = true;
  session.Options().loopCount = 2;
  size_t before = observer.changes.size();
  session.RunAll();
  // Waiting lets a quick loop end before RunAll's report would have been looked at.
  session.FinishLoop();
  // Reported once, on this thread, before the worker owned the document; the end comes from the
  // worker.
  ASSERT_EQ(observer.changes.size(), before + 1);
  EXPECT_EQ(observer.threads.back(), std::this_thread::get_id());
  EXPECT_EQ(observer.changes.back(),
            unsigned{kPartSelection | kPartCaret | kPartResults | kPartNextStep});
}

}  // namespace
}  // namespace vorlik::scriptor

namespace vorlik::scriptor {
namespace {

// A loop run's steps reach the observer from the worker with their result rows, so the page never
// reads the document the worker owns; steps outside a loop run are shown by the run's notice.
TEST_F(ScriptSessionTest, LoopStepsTravelWithTheirRows) {
  session.SetText("//READ(0xAC)\r\n4, _AUTOINC, 0x10, 0x01,\r\n//READ(0xAD)");
  session.SetCaret(TextCaret{});
  comm.otherwise.values = {0x5A};
  session.RunStep();
  EXPECT_THAT(observer.loopSteps, IsEmpty());

  session.loop = true;
  session.Options().loopCount = 1;  // FinishLoop stops a longer run after its current pass
  session.RunAll();
  session.FinishLoop();
  ASSERT_EQ(observer.loopSteps.size(), 3u);
  for (size_t i = 0; i < observer.loopSteps.size(); ++i) {
    const LoopStep& step = observer.loopSteps[i];
    EXPECT_EQ(step.index, i % 3);
    EXPECT_EQ(step.resultRow, step.index == 1 ? "" : "0x5A,") << i;
    EXPECT_EQ(step.mode, EditMode::Text);
    EXPECT_NE(observer.loopStepThreads[i], std::this_thread::get_id());
  }
  EXPECT_EQ(observer.loopsEnded, 1);
}

}  // namespace
}  // namespace vorlik::scriptor
