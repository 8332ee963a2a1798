// The compare on any two dump texts (the input split at its first zero byte) over a small
// description with one key of every form: it never crashes, answers every question it asks, and
// its report agrees with its rows.
#include <algorithm>
#include <string>

#include "fuzz/regdesk/regdesk_fuzz_checks.h"
#include "plugins/regdesk/core/compare/dump_compare.h"

namespace {

using namespace vorlik::regdesk;

// Progress reports are dropped; the compare only needs a sink it can call.
class NoProgress : public ProgressSink {
 public:
  void SetRange(int) override {}
  void SetPosition(int) override {}
};

// A small fixed description with one key of every form: plain page registers, an indexed port, a
// paged port, an OSD entry, a USB entry and a 32-bit page.
ScalerInfo Description() {
  ScalerInfo info;
  info.scalerId = 0x30;
  info.pages[0x00] = {0x00, "Main", 0, 5, 0, {1, 0, 3, 5, 6, 7}};
  info.pages[0x01] = {0x01, "Spare", 0, 1, 1, {1, 1}};
  // The type list gives a type to each of the page's 256 offsets.
  info.pages[0xFF] = {0xFF, "Mcu", 0, 255, 0, std::vector<int32_t>(256, 1)};
  PortInfo indexed;
  indexed.dataAddress = 0x0002;
  indexed.length = 3;
  indexed.types = {1, 0, 1};
  info.ports[0x0002] = indexed;
  PortInfo paged;
  paged.dataAddress = 0x0003;
  paged.portType = kPortPaged;
  paged.portPages[1] = {1, 2, {1, 1}};
  info.ports[0x0003] = paged;
  info.osd.address = 0x0004;
  info.osd.entries[0x0123] = {1, 1, 0};
  info.usb.dataAddr = {0x0005, 0x0006, 0x0007, 0x0008};
  info.usb.entries[0x0004] = {1, 0, 1, 1};
  info.pages32[0x1005] = {0x1005, "Late", 0x40, 0x48, 0, {1, 0, 1}};
  return info;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Built once per process, so every run compares against the same description.
  static const ScalerInfo info = Description();
  const std::string_view input = vorlik::regdesk::fuzz::AsText(data, size);
  // Without a zero byte, split equals the size and the backup text is empty; "A\0B" gives current
  // "A" and backup "B".
  const size_t split = std::min(input.find('\0'), input.size());
  const DumpEntries current(input.substr(0, split));
  const DumpEntries backup(input.substr(std::min(split + 1, input.size())));
  // Both address maps run on the same two texts, each with its own prompt, progress and result.
  for (bool map32 : {false, true}) {
    vorlik::platform::ScriptedPrompt prompt;
    prompt.QueueAnswer(vorlik::platform::PromptAnswer::Ok);
    NoProgress progress;
    OperationControl control;
    CompareResult result;
    const int32_t code =
        CompareDumps(info, map32, current, backup, prompt, {progress, control}, result);
    // Only success or not-run may come back; any other code aborts the run as a finding.
    VORLIK_FUZZ_CHECK(code == 0 || code == kResultNotRun);
    if (code != 0) continue;
    // The difference count, the differing rows and the rows shown when only differences are wanted
    // must all agree.
    const auto differing = std::count_if(result.rows.begin(), result.rows.end(),
                                         [](const CompareRow& row) { return row.Differs(); });
    VORLIK_FUZZ_CHECK(differing == result.differences);
    VORLIK_FUZZ_CHECK(ShownRows(result.rows, true).size() == static_cast<size_t>(differing));
    VORLIK_FUZZ_CHECK(result.report.ends_with(
        "Total count: " + std::to_string(result.rows.size()) +
        ", Diff count: " + std::to_string(result.differences)));
    for (const CompareRow& row : result.rows) {
      VORLIK_FUZZ_CHECK(!row.current.empty());
      // Every current value must parse as a dump value within the limit of the map in use.
      VORLIK_FUZZ_CHECK(DumpValue(row.current, map32 ? kValueLimit32 : kValueLimit16));
    }
  }
  return 0;
}
