// The script run engine: Run Step, Run All and the loop run over a ScriptDocument, with the
// device reached through CLxComm and every result reported to a RunSink.
//
// A loop run works on a worker thread of its own. While it runs the document belongs to the
// worker: callers must not touch it until LoopEnded() has been reported (LoopRunning() false),
// and a second RunAll is refused.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "common/comm/lx_comm.h"
#include "common/script/cmd_table.h"
#include "platform/core/user_prompt.h"
#include "plugins/scriptor/core/script_document.h"

namespace vorlik::scriptor {

inline constexpr int32_t kIgnoreCmd = 0x1603;  // "Ignore this Cmd!"
inline constexpr size_t kTableCapacity = 64 * 1024;
// Output buffer of a step; a step whose table reads more gets a buffer sized from its table.
inline constexpr size_t kStepOutputCapacity = 1024;

inline constexpr char kRatioZeroMessage[] =
    "The ratio parameter from delay to sleep can not be zero!";
inline constexpr char kSelectStepMessage[] = "Select a step to run first!";
inline constexpr char kSelectTextMessage[] = "Please select some to run!";
inline constexpr char kBlockCommentMessage[] = "CMD Error! Please check /* */!";
inline constexpr char kLoopRunningMessage[] = "A loop run is going on: press Stop first.";

// The text with one complete GT entry per line ("\r\n" ends); the first translation failure
// other than "values not enough" is returned with the text unchanged.
int32_t UniformGtText(std::string_view text, int32_t delayRatio, std::string& uniform);

// A translation made before its step runs, kept for it: the table, and the messages to show
// when the step runs.
struct KeptTranslation {
  int32_t code = 0;
  std::vector<uint8_t> table;
  std::vector<std::string> messages;
};

// True when every `/*` has a later `*/` and no `*/` stands outside a block.
bool BlockCommentsBalanced(std::string_view text);

class RunEngine {
 public:
  // `waiter` is the clock the steps' delays and polls wait on: the system's by default, one that
  // does not sleep for tests and fuzzing.
  RunEngine(ScriptDocument& document, RunOptions& options, CLxComm& comm,
            platform::UserPrompt& prompt, RunSink& sink,
            script::Waiter& waiter = script::SystemWaiter());
  ~RunEngine();
  RunEngine(const RunEngine&) = delete;
  RunEngine& operator=(const RunEngine&) = delete;

  // "Run Step": prepares the device when "Stop before run" is set, then runs one step.
  void RunStepCommand();
  // Runs the selected step and selects the next one; false when the caller must not go on.
  bool RunStep();
  // "Run All". With `loop` set the passes run on a worker thread and this returns at once.
  // False when the run stopped at a failure (or a loop run is already going on).
  bool RunAll();
  // Clears `loop`: a loop run ends after its current pass.
  void Stop() { loop = false; }
  bool LoopRunning() const { return loopRunning_; }
  // The GT translations made so far: each step's text is translated once.
  size_t Translations() const { return translations_; }
  // Waits for a loop run to end (the command line's way to finish).
  void WaitForLoop();
  // Prepares the device for a run: reads the comm type and debug mode, once sets the bus
  // speed and waiting mode on the USB bridges in ISP mode, then stops the scaler through the
  // library's own function.
  int32_t StopBeforeRun();
  // The page is being left: gives the bus settings back when StopBeforeRun changed them.
  void LeavePage();

  std::atomic<bool> loop = false;

 private:
  struct Step {
    std::string text;
    size_t index = 0;
    TextCaret caret;   // text mode: where the step was found
    size_t begin = 0;  // text mode: offset of the step's first line
    size_t end = 0;    // text mode: offset just after the step
  };
  bool FindStep(Step& step);
  void Advance(const Step& step);
  // Joins the lines from the step's first line on until they make one complete entry, whose
  // translation goes to `joined`.
  bool JoinEntry(Step& step, KeptTranslation& joined);
  // The translation of the step: the one Run All kept for its line, or a new one.
  int32_t TranslateStep(const Step& step, std::span<const uint8_t>& table,
                        platform::UserPrompt& prompt);
  int32_t UseKept(const KeptTranslation& kept, std::span<const uint8_t>& table,
                  platform::UserPrompt& prompt);
  // `statementLeftOut`: the translation refused a pseudo-statement of the step.
  bool RunTable(const Step& step, std::span<const uint8_t> table, bool plainResult,
                bool statementLeftOut);
  void SetResultRow(size_t index, const std::string& text);
  void LoopRun(size_t stepCount);
  bool RunSteps(size_t stepCount);

  ScriptDocument& document_;
  RunOptions& options_;
  CLxComm& comm_;
  platform::UserPrompt& prompt_;
  RunSink& sink_;
  script::Waiter& waiter_;
  std::vector<uint8_t> tableBuffer_;  // where each step's table is built
  // Run All's translations of the lines of the uniform text, by line, while the run goes on.
  std::vector<std::optional<KeptTranslation>> kept_;
  size_t translations_ = 0;
  bool inBlockComment_ = false;
  bool busPrepared_ = false;
  std::atomic<bool> loopRunning_ = false;
  std::jthread worker_;
};

}  // namespace vorlik::scriptor
