#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "common/script/cmd_table.h"
#include "common/script/gt_script.h"
#include "common/script/opcode_table.h"
#include "common/script/tests/recording_comm.h"
#include "platform/core/user_prompt.h"

namespace vorlik::script {
namespace {

std::vector<uint8_t> Translate(std::string_view text) {
  platform::ScriptedPrompt prompt;
  std::vector<uint8_t> out(256);
  size_t length = 0;
  EXPECT_EQ(ConvertGtToCmdTable(text, 1, out, length, prompt), 0) << text;
  EXPECT_TRUE(prompt.MessageTexts().empty()) << text;
  out.resize(length);
  return out;
}

// The operands of a command of `info` laid out by its fields: distinct small numbers, a count of
// two and two data items.
std::vector<uint8_t> SampleOperands(const OpcodeInfo& info) {
  std::vector<uint8_t> bytes;
  uint8_t next = 0x11;
  for (const OperandField& field : info.fields) {
    size_t count = 1;
    if (field.kind == FieldKind::Count) {
      bytes.insert(bytes.end(), field.width - 1u, 0);
      bytes.push_back(info.requiredCount != 0 ? info.requiredCount : 2);
      continue;
    }
    if (field.kind == FieldKind::Data) count = 2;
    for (size_t i = 0; i < count * field.width; ++i) bytes.push_back(next++);
  }
  return bytes;
}

std::vector<uint8_t> SampleCommand(const OpcodeInfo& info) {
  std::vector<uint8_t> command{static_cast<uint8_t>(info.opcode)};
  std::vector<uint8_t> operands = SampleOperands(info);
  command.insert(command.end(), operands.begin(), operands.end());
  return command;
}

// A special entry written by hand ("0, <kind>, operands") becomes its row's command with the
// same operands, for every kind.
TEST(OpcodeTable, EverySpecialEntryBecomesItsCommand) {
  std::set<uint8_t> kinds;
  for (const OpcodeInfo& info : kOpcodeTable) {
    if (info.special == SpecialEntry::None) continue;
    kinds.insert(static_cast<uint8_t>(info.special));
    std::string text = "0, " + std::to_string(static_cast<int>(info.special));
    for (uint8_t byte : SampleOperands(info)) text += ", " + std::to_string(byte);
    EXPECT_EQ(Translate(text), SampleCommand(info)) << text;
  }
  EXPECT_EQ(kinds.size(), kLastSpecialEntry);
  // No row for kind 0 or one beyond the last: those entries are illegal.
  for (int kind : {0, kLastSpecialEntry + 1}) {
    platform::ScriptedPrompt prompt;
    std::vector<uint8_t> out(64);
    size_t length = 0;
    EXPECT_EQ(ConvertGtToCmdTable("0, " + std::to_string(kind) + ", 1, 2, 3, 4", 1, out, length,
                                  prompt),
              kGtCmdIllegal)
        << kind;
  }
}

// Each pseudo-statement is rewritten into the special entry of the command that does it, and that
// entry is translated into exactly that one command.
TEST(OpcodeTable, PseudoStatementsBecomeTheirSpecialEntries) {
  struct Case {
    const char* statement;
    Opcode opcode;
  };
  const Case cases[] = {
      {"//DELAY(5)", Opcode::Sleep},
      {"//DELAY(5000, x)", Opcode::DelayUs},
      {"DELAY_XUS(3)", Opcode::DelayUs},
      {"//READ(0x10)", Opcode::ReadReg},
      {"//AIREAD(2, 0x10)", Opcode::ReadRegs},
      {"//FREAD(0x10, 1, 2)", Opcode::ReadRegs},
      {"//NAREAD32(2, 0x10000)", Opcode::Read32BitRegsEx},
      {"//IREAD32(0x10000, 1)", Opcode::Read32BitRegsEx},
      {"//POLLING(0x10, 0x73, 0x05)", Opcode::PollingReg},
      {"//POLLING(0x10000, 0xFF, 0x05)", Opcode::PollingReg32},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> table = Translate(c.statement);
    ASSERT_FALSE(table.empty()) << c.statement;
    EXPECT_EQ(table[0], static_cast<uint8_t>(c.opcode)) << c.statement;
    EXPECT_NE(InfoOf(c.opcode).special, SpecialEntry::None) << c.statement;
    EXPECT_EQ(CommandLength(table), table.size()) << c.statement;
  }
}

// The bytes a row says its command reads are what the executor appends, and only a reading
// command asks for an output buffer.
TEST(OpcodeTable, ReadBytesAreWhatTheExecutorAppends) {
  for (const OpcodeInfo& info : kOpcodeTable) {
    std::vector<uint8_t> command = SampleCommand(info);
    SCOPED_TRACE(std::string(info.name));
    ASSERT_EQ(CommandLength(command), command.size());

    testing::RecordingComm device;
    // The device's waits are only recorded: a poll that never matches ends at once.
    device.otherwise.values.assign(8, 0x5A);
    uint32_t count = 0;
    std::vector<uint8_t> out(64, 0);
    int32_t result = RunCmdTable(command, device, {}, nullptr, device);
    EXPECT_EQ(result == kNoOutputBuffer, info.Reads());
    RunCmdTable(command, device, out, &count, device);
    EXPECT_EQ(count, TableOutputLength(command));
    EXPECT_EQ(count != 0, info.Reads());
  }
}

}  // namespace
}  // namespace vorlik::script
