// The script page's data without its widgets: the instruction rows or the GT text, the step
// selection, the result rows and the options the check boxes and fields hold. The page mirrors
// it; the command line fills it from a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorlik::scriptor {

enum class EditMode { Command, Text };

inline constexpr int32_t kDefaultDelayTime = 200;
inline constexpr int32_t kDefaultDelayRatio = 12000;
inline constexpr int kMaxLoopCount = 10000;

struct ScriptDocument {
  EditMode mode = EditMode::Text;
  // Command mode: one catalogue line (or GT text) per row, and the selected row.
  std::vector<std::string> instructions;
  std::optional<size_t> selectedRow;
  // Text mode: GT text with "\r\n" line ends, and the byte offset of the selection's start.
  std::string text;
  std::optional<size_t> caret;
  // One row per step; empty rows for steps that read nothing.
  std::vector<std::string> results;
  bool modified = false;
};

struct RunOptions {
  int32_t delayRatio = kDefaultDelayRatio;
  int32_t delayTime = kDefaultDelayTime;
  bool stopBeforeRun = true;
  bool uniform = false;          // "Need uniform GT string before run" (text mode)
  bool checkReadResult = true;
  bool stopOnCheckFail = false;  // "Stop When Read Result Check Fail"
  int loopCount = 0;             // 0 to kMaxLoopCount
  bool saveLoopLog = false;
  std::string loopLogPath;
};

// Where the engine reports: the page posts to the host window, the command line prints.
// Called on the thread that runs the steps (the loop worker during a loop run).
class RunSink {
 public:
  virtual ~RunSink() = default;
  virtual void ShowResult(int32_t code) = 0;  // message 1127
  virtual void SaveBusSettings() = 0;         // message 1134
  virtual void RestoreBusSettings() = 0;      // message 1135
  // After every step that was translated or failed: the step as run, its index, its result
  // text (empty when it read nothing) and its result code. A step that ran but did not do what
  // it says reports kCheckReadValueFail (0x1608) when its read did not match its pattern, and
  // 0x1600 when the translation left out a pseudo-statement whose parameters it could not read
  // (also when nothing else of the step was left to run).
  virtual void StepDone(const std::string& step, size_t index, const std::string& resultText,
                        int32_t code) = 0;
  // A loop run ended (its last pass, a failing step or Stop).
  virtual void LoopEnded() {}
};

}  // namespace vorlik::scriptor
