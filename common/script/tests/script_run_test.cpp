/*
 * Translates each script with ConvertGtToCmdTable, runs the resulting table with RunCmdTable
 * against a RecordingComm, then compares the device calls it logged and the hex text of the output
 * bytes with what the case expects.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/script/cmd_table.h"
#include "common/script/gt_script.h"
#include "common/script/tests/recording_comm.h"
#include "common/script/tests/test_bytes.h"

namespace vorlik::script {
namespace {

using testing::Answer;
using testing::RecordingComm;

// Scripts as the tools write them, translated and run: the device sees what the script says.
TEST(TranslatedScript, RunsAsWritten) {
  // Answers are handed out in order to the device's reads; calls is the expected log of device
  // calls; output is the expected hex text of the bytes written.
  struct Case {
    const char* script;
    std::vector<Answer> answers;
    std::vector<std::string> calls;
    const char* output;
  };
  // In the third case, the bit write reads 0x12345678, keeps the bits of mask 0xFFFF00FF
  // (0x12340078) and ORs in 0x00005500, giving 0x12345578.
  const Case cases[] = {
      {"4, _AUTOINC, 0x9F, 0x47,\r\n//READ(0xCD),//\r\n0, 3, 0xCD, 0xF0, 0x00",
       {{}, {0, {0x3C}}},
       {"WriteReg(0x9F, 0x47)", "ReadReg(0xCD)", "WriteRegBit(0xCD, 0xF0, 0x0)"},
       "3C"},
      {"5, _AUTOINC, 0xFA, 0x08,0xCD,\r\n//DELAY(24000)\r\n//POLLING(0xFC, 0x70, 0x05),\r\n",
       {{}, {0, {0x05}}},
       {"WriteRegs(0xFA, 0x2, [08 CD], 0x1)", "Sleep(2)", "ReadReg(0xFC)"},
       ""},
      {"4, _AUTOINC_32, 0xA0001000, 0x12345678,\r\n//AIREAD32(2, 0xA0001000)\r\n"
       "5, _NON_AUTOINC_BIT_32, 0xA0001000, 0xFFFF00FF, 0x00005500,\r\n//DELAY_XUS(50)\r\n",
       {{}, {0, {0x12345678, 0x9ABCDEF0}}, {0, {0x12345678}}},
       {"Write32BitRegEx(0xA0001000, 0x12345678)", "Read32BitRegsEx(0xA0001000, 0x2, 0x1)",
        "Read32BitRegEx(0xA0001000)", "Write32BitRegEx(0xA0001000, 0x12345578)", "DelayUs(50)"},
       "78 56 34 12 F0 DE BC 9A"},
  };
  for (const auto& c : cases) {
    platform::ScriptedPrompt prompt;
    std::vector<uint8_t> table(kGtStreamCapacity);
    size_t length = 0;
    ASSERT_EQ(ConvertGtToCmdTable(c.script, 12000, table, length, prompt), 0) << c.script;
    // Trimming to the translated length keeps TableOutputLength and RunCmdTable from seeing the
    // buffer's unused tail.
    table.resize(length);

    RecordingComm comm;
    comm.answers.assign(c.answers.begin(), c.answers.end());
    // count, not the buffer size, bounds the compared hex text.
    std::vector<uint8_t> out(TableOutputLength(table));
    uint32_t count = 0;
    EXPECT_EQ(RunCmdTable(table, comm, out, &count, comm), 0) << c.script;
    EXPECT_EQ(comm.calls, c.calls) << c.script;
    EXPECT_EQ(testing::HexText(out.data(), count), c.output) << c.script;
  }
}

}  // namespace
}  // namespace vorlik::script
