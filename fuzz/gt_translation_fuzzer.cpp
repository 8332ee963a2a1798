// Any text through the GT translation: a result code, never a crash, an overread or a hang, and
// every table it produces is one the executor reads to its end.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "common/script/cmd_table.h"
#include "common/script/gt_script.h"
#include "common/script/tests/recording_comm.h"

namespace {

using namespace vorlik;

void Require(bool condition) {
  if (!condition) std::abort();
}

// Every command of the table whole, and nothing left over.
void RequireWellFormed(std::span<const uint8_t> table) {
  size_t pos = 0;
  while (pos < table.size()) {
    auto length = script::CommandLength(table.subspan(pos));
    Require(length.has_value());
    pos += *length;
  }
  Require(pos == table.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  constexpr int32_t kRatios[] = {12000, 1, 10000, -3};
  int32_t ratio = kRatios[size % 4];

  platform::ScriptedPrompt prompt;
  std::vector<uint8_t> table(script::kGtStreamCapacity * 2);
  size_t length = 0;
  int32_t code = script::ConvertGtToCmdTable(text, ratio, table, length, prompt);
  Require(code == 0 || code == script::kGtCmdIllegal || code == script::kGtNoCmd ||
          code == script::kGtValuesNotEnough || code == script::kGtRegisterNotOneByte);
  Require(code == 0 ? length > 0 && length <= table.size() : length == 0);
  // One message at most per keyword: DELAY, DELAY_XUS, nine reads, POLLING.
  Require(prompt.Messages().size() <= 12);

  if (code == 0) {
    std::span<const uint8_t> commands(table.data(), length);
    RequireWellFormed(commands);
    // A short buffer gets what fits and the full size.
    std::vector<uint8_t> shortTable(length - 1);
    size_t shortLength = 0;
    platform::ScriptedPrompt quiet;
    Require(script::ConvertGtToCmdTable(text, ratio, shortTable, shortLength, quiet) ==
            script::kGtOutOfBuffer);
    Require(shortLength == length);
    Require(std::equal(shortTable.begin(), shortTable.end(), table.begin()));

    script::testing::RecordingComm comm;
    comm.logLimit = 0;
    comm.otherwise = {0, {0xFF}};
    std::vector<uint8_t> out(script::TableOutputLength(commands) + 1);
    uint32_t count = 0;
    Require(script::RunCmdTable(commands, comm, out, &count, comm) != script::kInvalidCmdTable);
    Require(count < out.size());
  }

  std::vector<uint8_t> stream(1 + size % 512);
  Require(script::TokenizeGt(text, stream) <= stream.size());
  std::array<uint8_t, script::kGtBytesCapacity> bytes;
  Require(script::ConvertGtToBytes(text, bytes) <= bytes.size());
  return 0;
}
