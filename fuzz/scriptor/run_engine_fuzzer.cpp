// The run engine on any script, text or command rows, over the recording device and with a
// waiter that does not sleep: step splitting, uniform joining, block comments and the read
// checks give a result for every step and never a crash, a hang or an overread.
//
// Input: one byte of options (bit 0 command mode, 1 uniform text, 2 check reads, 3 stop on a
// failed check, 4 and 5 how many steps to run one by one), one byte every read answers, then
// the script.
#include <cstdlib>
#include <string>
#include <vector>

#include "common/script/tests/recording_comm.h"
#include "platform/core/user_prompt.h"
#include "plugins/scriptor/core/read_check.h"
#include "plugins/scriptor/core/run_engine.h"
#include "plugins/scriptor/core/tests/recording_sink.h"

namespace {

using namespace vorlik::scriptor;

void Require(bool condition) {
  if (!condition) std::abort();
}

std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  for (size_t start = 0; start < text.size();) {
    const size_t end = std::min(text.find('\n', start), text.size());
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint8_t flags = data[0];
  const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);

  ScriptDocument document;
  if (flags & 1) {
    document.mode = EditMode::Command;
    document.instructions = Lines(text);
    if (!document.instructions.empty()) document.selectedRow = 0;
  } else {
    document.text = std::string(text);
    document.caret = TextCaret{};
  }
  RunOptions options;
  options.stopBeforeRun = false;
  options.uniform = flags & 2;
  options.checkReadResult = flags & 4;
  options.stopOnCheckFail = flags & 8;
  vorlik::script::testing::RecordingComm comm;
  comm.logLimit = 0;
  comm.otherwise = {0, std::vector<uint32_t>(8, data[1] * 0x01010101u)};
  vorlik::platform::ScriptedPrompt prompt;
  testing::RecordingSink sink;
  RunEngine engine(document, options, comm, prompt, sink, comm);
  for (int step = 0; step < (flags >> 4 & 3); ++step)
    if (!engine.RunStep()) break;
  engine.RunAll();
  Require(!engine.LoopRunning());
  for (const testing::RecordingSink::Step& step : sink.steps)
    Require(document.mode == EditMode::Command ? step.index < document.instructions.size()
                                               : step.index <= document.text.size());

  // The checks and the text rules on their own.
  std::string uniform;
  UniformGtText(text, options.delayRatio, uniform);
  BlockCommentsBalanced(text);
  const std::vector<uint8_t> bytes(data, data + std::min<size_t>(size, 4));
  for (const std::string& line : Lines(text)) {
    for (uint8_t opcode : {0x05, 0x06, 0x17, 0x1F}) {
      const ReadOutcome outcome = EvaluateReadResult(line, opcode, bytes, flags & 4);
      Require(!outcome.checkFailed || (flags & 4));
    }
  }
  return 0;
}
