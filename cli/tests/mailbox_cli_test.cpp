// vorlik-cli reg write/read and reg dump on a mailbox key, end to end on the simulated monitor:
// a byte of the mailbox port written with and without a mask reads back, by its key and in the
// Read All text. The byte is one the generated controller makes wholly read-write.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "cli/tests/cli_test_fixture.h"
#include "tools/datagen/controller_source.h"

namespace vorlik::cli::testing {
namespace {

// The key of the first wholly read-write mailbox byte past page 0 of controller `chip`, so that
// the page selection counts.
std::string MailboxKey(int32_t chip) {
  const datagen::ControllerSource c = datagen::BuildController(chip);
  const auto found = std::ranges::find_if(c.registers, [&](const datagen::RegisterSource& reg) {
    return reg.access == datagen::Access::PagedPort && reg.address == c.mailbox->portAddress &&
           reg.index >= 0x100 && (reg.readOnly | reg.writeOnly | reg.reserved) == 0;
  });
  if (found == c.registers.end()) return {};
  char key[16];
  std::snprintf(key, sizeof key, "0x%04X_%04X", c.mailbox->portAddress, found->index);
  return key;
}

using MailboxCliTest = CliTest;

TEST_F(MailboxCliTest, MailboxKeysWrittenWithAndWithoutAMaskReadBack) {
  const struct {
    const char* arguments;  // after "reg write KEY"
    const char* value;      // printed by the write and by the read after it
  } writes[] = {{"0x5A", "5A\n"}, {"0xA5 --mask 0xF0", "55\n"}};
  // Controller 45 reaches its mailbox port at 0x6162 through the 0xDFxx registers.
  for (const int32_t chip : {65, 44, 45}) {
    const std::string key = MailboxKey(chip), on = "--chip " + std::to_string(chip) + " ";
    ASSERT_FALSE(key.empty()) << chip;
    for (const auto& w : writes) {
      const CliRun write = Run(on + "reg write " + key + " " + w.arguments);
      EXPECT_EQ(write.exitCode, 0) << key << " " << w.arguments << ": " << write.err;
      EXPECT_EQ(write.out, w.value) << key << " " << w.arguments;
      EXPECT_EQ(Run(on + "reg read " + key).out, w.value) << key << " " << w.arguments;
    }
  }
}

TEST_F(MailboxCliTest, ReadAllShowsTheWrittenMailboxByte) {
  const std::string key = MailboxKey(65);
  ASSERT_EQ(Run("--chip 65 reg write " + key + " 0x3C").exitCode, 0);
  const CliRun dump = Run("--chip 65 reg dump -o dump.txt");
  ASSERT_EQ(dump.exitCode, 0) << dump.err;
  EXPECT_NE(ReadAll(folder_ / "dump.txt").find(key + "=3C\r\n"), std::string::npos) << key;
}

}  // namespace
}  // namespace vorlik::cli::testing
