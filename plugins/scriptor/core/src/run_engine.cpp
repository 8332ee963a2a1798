/*
 * Turns the steps of a script into command tables and runs them on the device link, either one
 * step at a time, every step in order, or every step repeatedly on a worker thread. A step is
 * found from the document's position, which is the selected row in command mode or the caret's
 * line in text mode. It is skipped when it lies in a block comment, translated or taken from
 * translations kept by Run All, widened over further lines when its values run short, and then
 * run. Running records the step's result row and moves the position on. StopBeforeRun prepares the
 * bus once, and LeavePage gives the settings back.
 */
#include "plugins/scriptor/core/run_engine.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>
#include <vector>

#include "common/comm/comm_ids.h"
#include "common/files/log_file.h"
#include "common/script/cmd_table.h"
#include "common/script/gt_script.h"
#include "plugins/scriptor/core/command_catalogue.h"
#include "plugins/scriptor/core/read_check.h"
#include "plugins/scriptor/core/src/text_util.h"

namespace vorlik::scriptor {

namespace {

constexpr uint32_t kPreparedI2CSpeed = 200;
using comm::kDebugModeIsp;
constexpr int32_t kDebugModeIsp4 = 4;

// A translation is complete when it succeeded or produced nothing to run. kGtValuesNotEnough and
// errors are not complete, which is what makes UniformEntries and JoinEntry keep adding lines.
bool Complete(int32_t code) {
  return code == 0 || code == script::kGtNoCmd || code == kIgnoreCmd;
}

// Translations write into one table of full capacity per thread, made once: a fresh one for
// every step and every test translation cost more than the translation itself.
std::span<uint8_t> ScratchTable() {
  // The returned span aliases this buffer, so a table read from it must be copied before the next
  // translation on the same thread, as TestTranslate does for kept.
  thread_local std::vector<uint8_t> scratch(kTableCapacity);
  return scratch;
}

// Test translations decide where an entry ends; their messages are kept, not shown, and shown
// only when a step runs the translation.
int32_t TestTranslate(std::string_view text, int32_t delayRatio, size_t& translations,
                      KeptTranslation* kept = nullptr) {
  // Messages land in this prompt instead of the user's, so repeated trial translations stay quiet.
  platform::ScriptedPrompt silent;
  size_t length = 0;
  ++translations;
  int32_t code = script::ConvertGtToCmdTable(text, delayRatio, ScratchTable(), length, silent);
  if (kept) {
    // A failed translation keeps an empty table but still keeps its code and messages.
    std::span<const uint8_t> table = ScratchTable().first(code == 0 ? length : 0);
    *kept = {code, {table.begin(), table.end()}, silent.MessageTexts()};
  }
  return code;
}

// The lines of `text`, each with its '\n'; a last empty piece is not a line.
std::vector<std::string_view> LinesWithEnds(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // Example: "a\nb" gives "a\n" and "b", while "a\n" gives only "a\n".
    end = end == std::string_view::npos ? text.size() : end + 1;
    lines.push_back(text.substr(start, end - start));
    start = end;
  }
  return lines;
}

std::string WithoutLineEnds(std::string_view text) {
  // CRLF pairs go first, then any lone '\n'; a lone '\r' stays.
  std::string flat = ReplaceAll(text, "\r\n", "");
  std::erase(flat, '\n');
  return flat;
}

// Passes the translation's messages on and notes that there were some: a pseudo-statement whose
// parameters could not be read is left out of its step, which then does not run as written.
class NotingPrompt : public platform::UserPrompt {
 public:
  explicit NotingPrompt(platform::UserPrompt& prompt) : prompt_(prompt) {}
  platform::PromptAnswer Message(std::string_view text, platform::PromptButtons buttons,
                                 platform::PromptIcon icon) override {
    // Only messages count; the file dialogs pass through without marking anything.
    noted = true;
    return prompt_.Message(text, buttons, icon);
  }
  std::optional<platform::FileChoice> AskOpenFile(
      const platform::FileDialogRequest& request) override {
    return prompt_.AskOpenFile(request);
  }
  std::optional<platform::FileChoice> AskSaveFile(
      const platform::FileDialogRequest& request) override {
    return prompt_.AskSaveFile(request);
  }

  bool noted = false;

 private:
  platform::UserPrompt& prompt_;
};

// A step is a catalogue line when it starts with a letter; otherwise GT text. An empty step and
// `_END` are ignored.
enum class StepKind { Ignored, Catalogue, Gt };

StepKind KindOf(std::string_view trimmed) {
  // `_END` is matched in any letter case.
  if (trimmed.empty() || EqualsNoCase(trimmed, "_END")) return StepKind::Ignored;
  if (std::isalpha(static_cast<unsigned char>(trimmed[0]))) return StepKind::Catalogue;
  return StepKind::Gt;
}

// The table is built in `buffer`, which is kept from step to step so that a step does not clear
// 64 KiB.
int32_t Translate(std::string_view step, int32_t delayRatio, std::vector<uint8_t>& buffer,
                  std::span<const uint8_t>& table, platform::UserPrompt& prompt,
                  size_t& translations) {
  std::string_view trimmed = Trim(step);
  table = {};
  StepKind kind = KindOf(trimmed);
  if (kind == StepKind::Ignored) return kIgnoreCmd;
  // The buffer is grown to full capacity once; a catalogue line larger than that grows it further
  // below.
  if (buffer.size() < kTableCapacity) buffer.resize(kTableCapacity);
  if (kind == StepKind::Catalogue) {
    std::vector<uint8_t> encoded;
    // Catalogue lines are encoded directly and are not counted as translations.
    if (!EncodeCatalogueLine(trimmed, encoded)) return script::kGtCmdIllegal;
    if (buffer.size() < encoded.size()) buffer.resize(encoded.size());
    std::copy(encoded.begin(), encoded.end(), buffer.begin());
    table = std::span<const uint8_t>(buffer.data(), encoded.size());
    return 0;
  }
  size_t length = 0;
  ++translations;
  int32_t code = script::ConvertGtToCmdTable(
      step, delayRatio, std::span<uint8_t>(buffer).first(kTableCapacity), length, prompt);
  // On failure the table stays empty. On success it points into buffer and stays valid until the
  // buffer is next written.
  if (code == 0) table = std::span<const uint8_t>(buffer.data(), length);
  return code;
}

// UniformGtText, keeping the translation of every entry that is a line of its own by the line it
// becomes: that line is translated as the entry was, so its step need not translate it again.
int32_t UniformEntries(std::string_view text, int32_t delayRatio, std::string& uniform,
                       size_t& translations, std::vector<std::optional<KeptTranslation>>* kept) {
  std::vector<std::string_view> lines = LinesWithEnds(text);
  std::string result;
  std::vector<std::optional<KeptTranslation>> entries;
  for (size_t i = 0; i < lines.size();) {
    std::string entry(lines[i++]);
    KeptTranslation translation;
    int32_t code = TestTranslate(entry, delayRatio, translations, kept ? &translation : nullptr);
    bool oneLine = true;
    // An entry that reports too few values takes the next line, again and again, until it
    // translates or the text runs out. Example: for lines "A\n" and "B\n" where A alone is short,
    // the entry becomes "A\nB\n" and the output line "AB\r\n".
    while (code == script::kGtValuesNotEnough && i < lines.size()) {
      entry += lines[i++];
      code = TestTranslate(entry, delayRatio, translations);
      oneLine = false;
    }
    // An entry still short at the end of the text, or any other error, aborts the pass and leaves
    // uniform untouched.
    if (!Complete(code)) return code;
    std::string line = WithoutLineEnds(entry);
    if (kept) {
      // Joined entries and non-GT lines get an empty slot, so entries holds one slot per output
      // line and can be indexed by that line's number.
      entries.push_back(oneLine && KindOf(Trim(line)) == StepKind::Gt ? std::optional(std::move(translation))
                                                  : std::nullopt);
    }
    result += line + "\r\n";
  }
  uniform = result;
  if (kept) *kept = std::move(entries);
  return 0;
}

}  // namespace

int32_t UniformGtText(std::string_view text, int32_t delayRatio, std::string& uniform) {
  size_t translations = 0;
  return UniformEntries(text, delayRatio, uniform, translations, nullptr);
}

bool BlockCommentsBalanced(std::string_view text) {
  bool inside = false;
  for (size_t at = 0; at + 1 < text.size();) {
    std::string_view pair = text.substr(at, 2);
    if (pair == "/*") {
      inside = true;
      at += 2;
    } else if (pair == "*/") {
      if (!inside) return false;
      inside = false;
      at += 2;
    } else {
      ++at;
    }
  }
  return !inside;
}

RunEngine::RunEngine(ScriptDocument& document, RunOptions& options, CLxComm& comm,
                     platform::UserPrompt& prompt, RunSink& sink, script::Waiter& waiter)
    : document_(document), options_(options), comm_(comm), prompt_(prompt), sink_(sink),
      waiter_(waiter) {}

RunEngine::~RunEngine() {
  // Clearing loop stops the worker after its current pass; the join then waits for that pass to
  // end.
  loop = false;
  WaitForLoop();
}

void RunEngine::WaitForLoop() {
  // A thread cannot join itself, so a call made from the worker returns without waiting.
  if (worker_.joinable() && worker_.get_id() != std::this_thread::get_id()) worker_.join();
}

void RunEngine::RunStepCommand() {
  if (options_.stopBeforeRun) {
    if (int32_t code = StopBeforeRun(); code != 0) {
      sink_.ShowResult(code);
      return;
    }
  }
  RunStep();
}

bool RunEngine::FindStep(Step& step) {
  if (document_.mode == EditMode::Command) {
    // A missing or out-of-range row asks the user to select one and runs nothing.
    if (!document_.selectedRow || *document_.selectedRow >= document_.instructions.size()) {
      prompt_.Message(kSelectStepMessage);
      return false;
    }
    step.index = *document_.selectedRow;
    step.text = document_.instructions[step.index];
    return true;
  }
  if (!document_.caret) {
    prompt_.Message(kSelectTextMessage);
    return false;
  }
  const std::string& text = document_.text;
  // The caret carries its line: a step costs its own length, not the text before it.
  step.caret = document_.caret->offset <= text.size() ? *document_.caret
                                                      : CaretAtOffset(text, text.size());
  size_t caret = step.caret.offset;
  size_t start = text.empty() ? 0 : text.rfind('\n', std::min(caret, text.size() - 1));
  step.begin = start == std::string::npos ? 0 : start + 1;
  // On the first line there is no newline before the caret, so begin and the text both start at 0.
  if (start == std::string::npos) start = 0;
  size_t lineEnd = text.find("\r\n", start);
  // A last line without CRLF runs to the end of the text.
  step.end = lineEnd == std::string::npos ? text.size() : lineEnd + 2;
  step.text = text.substr(start, step.end - start);
  // The index is the caret's line, which is also the index used for kept_ and for the result rows.
  step.index = step.caret.line;
  return true;
}

void RunEngine::Advance(const Step& step) {
  if (document_.mode == EditMode::Command) {
    size_t next = step.index + 1;
    // Past the last row the selection is cleared, so the next Run Step asks for a row.
    document_.selectedRow =
        next < document_.instructions.size() ? std::optional<size_t>(next) : std::nullopt;
  } else {
    // MoveCaret counts only the newlines between the old caret and end, so the line number stays
    // right without rescanning the text.
    document_.caret = MoveCaret(document_.text, step.caret, step.end);
  }
}

bool RunEngine::JoinEntry(Step& step, KeptTranslation& joined) {
  const std::string& text = document_.text;
  size_t pos = step.begin;
  std::string entry;
  int32_t code = script::kGtValuesNotEnough;
  // The step's line alone was found short: the entry has at least one more line.
  for (size_t lines = 0; pos < text.size() && code == script::kGtValuesNotEnough; ++lines) {
    size_t end = text.find('\n', pos);
    end = end == std::string::npos ? text.size() : end + 1;
    entry += WithoutLineEnds(std::string_view(text).substr(pos, end - pos));
    pos = end;
    // The first pass only takes the step's own line, which is already known to be short. Each
    // later line is tried, and joined keeps the table and messages of the last trial.
    if (lines > 0) code = TestTranslate(entry, options_.delayRatio, translations_, &joined);
  }
  // Running out of text while still short also lands here.
  if (!Complete(code)) {
    sink_.ShowResult(code);
    sink_.StepDone(entry, step.index, "", code);
    return false;
  }
  // The step now spans every joined line, so Advance moves past all of them.
  step.text = entry;
  step.end = pos;
  return true;
}

int32_t RunEngine::UseKept(const KeptTranslation& kept, std::span<const uint8_t>& table,
                           platform::UserPrompt& prompt) {
  // The kept messages are replayed through the step's prompt, so a NotingPrompt notes them as if
  // the translation had just run.
  for (const std::string& message : kept.messages) prompt.Message(message);
  if (tableBuffer_.size() < kept.table.size()) tableBuffer_.resize(kept.table.size());
  // The table is copied into the engine's buffer so it outlives kept, which may be a local of
  // RunStep.
  std::copy(kept.table.begin(), kept.table.end(), tableBuffer_.begin());
  table = std::span<const uint8_t>(tableBuffer_.data(), kept.table.size());
  return kept.code;
}

int32_t RunEngine::TranslateStep(const Step& step, std::span<const uint8_t>& table,
                                 platform::UserPrompt& prompt) {
  if (step.index < kept_.size() && kept_[step.index]) {
    // Run All's translation of this line, for every pass of a loop.
    return UseKept(*kept_[step.index], table, prompt);
  }
  return Translate(step.text, options_.delayRatio, tableBuffer_, table, prompt, translations_);
}

void RunEngine::SetResultRow(size_t index, const std::string& text) {
  if (document_.results.size() <= index) document_.results.resize(index + 1);
  document_.results[index] = text;
}

bool RunEngine::RunTable(const Step& step, std::span<const uint8_t> table, bool plainResult,
                         bool statementLeftOut) {
  // A step may read more than the usual buffer holds: size it from the table instead.
  std::vector<uint8_t> out(std::max(kStepOutputCapacity, script::TableOutputLength(table)));
  uint32_t count = 0;
  int32_t code = script::RunCmdTable(table, comm_, out, &count, waiter_);
  sink_.ShowResult(code);
  // A failed run reports no text and leaves the position where it was, so the same step is found
  // again.
  if (code != 0) {
    sink_.StepDone(step.text, step.index, "", code);
    return false;
  }
  std::span<const uint8_t> bytes(out.data(), count);
  // Either option makes EvaluateReadResult check the value; only stopOnCheckFail stops the run.
  bool checking = options_.checkReadResult || options_.stopOnCheckFail;
  // A joined entry is shown byte by byte instead of being evaluated.
  ReadOutcome outcome = plainResult ? ReadOutcome{PerByteText(bytes)}
                                    : EvaluateReadResult(Trim(step.text), table[0], bytes,
                                                         checking);
  // Only reading commands write a result row; other steps keep whatever row they had.
  if (IsReadingOpcode(table[0])) SetResultRow(step.index, outcome.text);
  if (options_.saveLoopLog && !outcome.text.empty())
    files::AppendLogLine(options_.loopLogPath, outcome.text);
  // The code reported is chosen in order: a failed check first, then a left-out pseudo-statement
  // as kGtCmdIllegal, otherwise the run's code.
  sink_.StepDone(step.text, step.index, outcome.text,
                 outcome.checkFailed ? kCheckReadValueFail
                 : statementLeftOut  ? script::kGtCmdIllegal
                                     : code);
  // The position moves on before a check failure stops the run, so the next step starts after the
  // failing one.
  Advance(step);
  if (options_.stopOnCheckFail && outcome.checkFailed) {
    sink_.ShowResult(kCheckReadValueFail);
    return false;
  }
  return true;
}

bool RunEngine::RunStep() {
  // A zero ratio is refused before any step is found.
  if (options_.delayRatio == 0) {
    prompt_.Message(kRatioZeroMessage);
    return false;
  }
  Step step;
  if (!FindStep(step)) return false;
  bool opens = step.text.find("/*") != std::string::npos;
  bool closes = step.text.find("*/") != std::string::npos;
  if (opens || closes || inBlockComment_) {
    if (opens) inBlockComment_ = true;
    if (closes) inBlockComment_ = false;
    Advance(step);
    return true;
  }
  std::span<const uint8_t> table;
  // NotingPrompt passes messages to the user and notes them, which marks a step whose
  // pseudo-statement was left out.
  NotingPrompt translation(prompt_);
  int32_t code = TranslateStep(step, table, translation);
  bool joined = false;
  // Only the text editor with uniform on widens a short step over further lines; otherwise the
  // shortage is an error below.
  if (code == script::kGtValuesNotEnough && document_.mode == EditMode::Text &&
      options_.uniform) {
    KeptTranslation entry;
    if (!JoinEntry(step, entry)) return false;
    code = UseKept(entry, table, translation);
    joined = true;
  }
  // When there is nothing to run, the step is passed over and reported as illegal only if its
  // translation complained.
  if (code == script::kGtNoCmd || code == kIgnoreCmd) {
    if (translation.noted) sink_.StepDone(step.text, step.index, "", script::kGtCmdIllegal);
    Advance(step);
    return true;
  }
  // Any other error stops here without advancing.
  if (code != 0) {
    sink_.ShowResult(code);
    sink_.StepDone(step.text, step.index, "", code);
    return false;
  }
  // A joined entry's result is shown plainly, and any translation message marks the step as left
  // out.
  return RunTable(step, table, joined, translation.noted);
}

bool RunEngine::RunSteps(size_t stepCount) {
  for (size_t i = 0; i < stepCount; ++i)
    if (!RunStep()) return false;
  return true;
}

bool RunEngine::RunAll() {
  // A second Run All while a loop runs is refused.
  if (loopRunning_) {
    prompt_.Message(kLoopRunningMessage);
    return false;
  }
  // A finished loop's thread is joined before worker_ is reassigned.
  WaitForLoop();
  document_.results.clear();
  std::vector<std::optional<KeptTranslation>> kept;
  size_t stepCount = 0;
  if (document_.mode == EditMode::Command) {
    stepCount = document_.instructions.size();
    document_.selectedRow = stepCount > 0 ? std::optional<size_t>(0) : std::nullopt;
  } else {
    // The uniform text replaces the document's, with one entry per line. kept gets each line's
    // translation, so the steps need not translate again.
    if (options_.uniform) {
      std::string uniform;
      if (int32_t code = UniformEntries(document_.text, options_.delayRatio, uniform,
                                        translations_, &kept);
          code != 0) {
        sink_.ShowResult(code);
        return false;
      }
      document_.text = uniform;
    }
    // Lines are counted, so a text ending in CRLF has an empty last step, which is ignored when
    // reached.
    stepCount = static_cast<size_t>(std::count(document_.text.begin(), document_.text.end(), '\n')) + 1;
    document_.caret = TextCaret{};
    if (!BlockCommentsBalanced(document_.text)) {
      prompt_.Message(kBlockCommentMessage);
      sink_.ShowResult(script::kGtCmdIllegal);
      return false;
    }
    // The markers were just found balanced: a block left open by an earlier Run Step must not
    // swallow this run.
    inBlockComment_ = false;
  }
  // One empty result row is made per step before anything runs.
  document_.results.assign(stepCount, "");
  if (options_.stopBeforeRun) {
    if (int32_t code = StopBeforeRun(); code != 0) {
      sink_.ShowResult(code);
      return false;
    }
  }
  // Kept translations are installed only after every check has passed.
  kept_ = std::move(kept);
  if (loop) {
    sink_.LoopStarting();
    loopRunning_ = true;
    // The loop runs on its own thread and Run All returns at once; LoopRun clears kept_ and
    // reports LoopEnded when done.
    worker_ = std::jthread([this, stepCount] { LoopRun(stepCount); });
    return true;
  }
  bool completed = RunSteps(stepCount);
  // Kept translations belong to this run only, so a later Run Step translates afresh.
  kept_.clear();
  return completed;
}

void RunEngine::LoopRun(size_t stepCount) {
  // Each pass starts at the first row or the start of the text. A loopCount of zero or less runs
  // no pass but still ends the loop.
  for (int pass = 0; pass < options_.loopCount; ++pass) {
    if (document_.mode == EditMode::Command)
      document_.selectedRow = document_.instructions.empty() ? std::nullopt
                                                             : std::optional<size_t>(0);
    else
      document_.caret = TextCaret{};
    if (options_.saveLoopLog) {
      char header[96];
      std::snprintf(header, sizeof header,
                    "\r\n========================Loop times: %d =========================", pass);
      files::AppendLogLine(options_.loopLogPath, header);
    }
    // A failed step, or loop cleared from outside or by the destructor, ends the loop after the
    // current pass.
    if (!RunSteps(stepCount) || !loop) break;
  }
  kept_.clear();
  loopRunning_ = false;
  sink_.LoopEnded();
}

int32_t RunEngine::StopBeforeRun() {
  int32_t debugMode = comm_.GetDebugMode();
  int32_t commId = comm_.GetCommID();
  // Only a USB bridge link in an ISP debug mode needs the bus prepared: settings saved, speed set
  // to kPreparedI2CSpeed and waiting mode set.
  bool bridge = commId == comm::kCommNorvaneUsb || commId == comm::kCommNewNorvaneUsb;
  bool isp = debugMode == kDebugModeIsp || debugMode == kDebugModeIsp4;
  // The library's own functions: the host's ScalerStop override would re-enter ISP.
  if (bridge && isp && !busPrepared_) {
    sink_.SaveBusSettings();
    // A missing SetI2CSpeed is skipped without failing.
    if (comm_.fn.SetI2CSpeed) comm_.fn.SetI2CSpeed(kPreparedI2CSpeed);
    // A missing SetWaitingMode counts as a failure and undoes the preparation.
    int32_t code = comm_.fn.SetWaitingMode ? comm_.fn.SetWaitingMode(0, 10) : CLxComm::kMissing;
    // A half-made preparation is undone at once: nothing else would give the speed back.
    if (code != 0) {
      sink_.RestoreBusSettings();
      return code;
    }
    // The bus is marked prepared only after both steps worked, so a failed preparation is tried
    // again on the next stop.
    busPrepared_ = true;
  }
  if (!comm_.fn.ScalerStop) return CLxComm::kMissing;
  return comm_.fn.ScalerStop();
}

void RunEngine::LeavePage() {
  // There is nothing to give back unless StopBeforeRun prepared the bus; clearing the mark makes
  // the next stop prepare it again.
  if (!busPrepared_) return;
  sink_.RestoreBusSettings();
  busPrepared_ = false;
}

}  // namespace vorlik::scriptor
