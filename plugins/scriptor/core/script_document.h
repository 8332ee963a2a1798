// The script page's data without its widgets: the instruction rows or the GT text, the step
// selection, the result rows and the options the check boxes and fields hold. The page's
// ScriptSession holds it and the page shows it; the command line fills it from a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlik::scriptor {

enum class EditMode { Command, Text };

inline constexpr int32_t kDefaultDelayTime = 200;
inline constexpr int32_t kDefaultDelayRatio = 12000;
inline constexpr int kMaxLoopCount = 10000;

// A place in the GT text: its byte offset and the line that holds it (the number of '\n' before
// the offset), kept together so that walking through the text never counts lines from its start.
// The editor speaks of the same place as a line and a UTF-8 byte column within it.
struct TextCaret {
  size_t offset = 0;
  size_t line = 0;
  bool operator==(const TextCaret&) const = default;
};

// The caret at `offset` (at most the text's end); counts the lines before it.
TextCaret CaretAtOffset(std::string_view text, size_t offset);
// The caret `from` moved to `offset`, counting only the lines in between.
TextCaret MoveCaret(std::string_view text, TextCaret from, size_t offset);
// The caret at byte `column` of line `line`. A line beyond the text gives the text's end, a
// column beyond the line the line's end (before its "\r\n").
TextCaret CaretAtLine(std::string_view text, size_t line, size_t column);
// The offset of the first byte of the line holding `offset`.
size_t LineStart(std::string_view text, size_t offset);

struct ScriptDocument {
  EditMode mode = EditMode::Text;
  // Command mode: one catalogue line (or GT text) per row, and the selected row.
  std::vector<std::string> instructions;
  std::optional<size_t> selectedRow;
  // Text mode: GT text with "\r\n" line ends, and the start of the editor's selection.
  std::string text;
  std::optional<TextCaret> caret;
  // One row per step; empty rows for steps that read nothing.
  std::vector<std::string> results;
  bool modified = false;
};

// The row of the step Run Step runs next, which is also its result row: the selected row in
// command mode, the caret's line in text mode; none when there is no such step.
std::optional<size_t> NextStepRow(const ScriptDocument& document);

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
  // A loop run is about to start its worker: the last moment the caller's thread owns the
  // document until LoopEnded().
  virtual void LoopStarting() {}
  // A loop run ended (its last pass, a failing step or Stop).
  virtual void LoopEnded() {}
};

}  // namespace vorlik::scriptor
