// Any bytes as a command table, run over the recording device: a result code, never a crash, an
// overread of the table or a write past the output buffer (the device writes every byte it is
// asked for, so the sanitizers see a buffer that is too small).
//
// Input: one byte the device reads back for every register, one byte choosing the output
// buffer (none, half or all of what the table reads), then the table.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "common/script/cmd_table.h"
#include "common/script/tests/recording_comm.h"

namespace {

using namespace vorlik;

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  std::span<const uint8_t> table(data + 2, size - 2);

  script::testing::RecordingComm comm;
  comm.logLimit = 16;
  comm.otherwise = {0, std::vector<uint32_t>(4, data[0] * 0x01010101u)};

  size_t needed = script::TableOutputLength(table);
  size_t given = data[1] % 3 == 1 ? needed / 2 : needed;
  // One byte more than given, so that even an empty buffer is not a null one.
  std::vector<uint8_t> out(given + 1);
  std::span<uint8_t> buffer;
  if (data[1] % 3 != 0) buffer = std::span(out).first(given);
  uint32_t count = 0;
  int32_t result = script::RunCmdTable(table, comm, buffer, &count, comm);

  Require(count <= given);
  Require(result == 0 || result == script::kInvalidCmdTable || result == script::kNoOutputBuffer ||
          result == script::kPollingFail || result == script::kOutputBufferFull ||
          result == CLxComm::kMissing);
  // A table that reads wholly into a buffer of its size runs to its end or to a real failure.
  if (data[1] % 3 == 2 && table.size() > 0 && script::CommandLength(table))
    Require(result != script::kNoOutputBuffer && result != script::kOutputBufferFull);
  return 0;
}
