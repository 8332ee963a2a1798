// Files the commands read that are missing, folders or not what the command reads: each ends in
// a message that names the file and status 1, never in silence, success or an abort.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "cli/tests/cli_test_fixture.h"

namespace {

using vorlik::cli::testing::CliRun;
using vorlik::cli::testing::CliTest;

TEST_F(CliTest, InputsThatAreNoFileOrNotTheRightFileFailWithAMessage) {
  std::filesystem::create_directory(folder_ / "folder.bin");
  Write("garbage.bin", std::string("\x7F\x13\xFE\x00\x99garbage", 12));
  Write("garbage.dat", std::string("\x7F\x13\xFE\x00\x99garbage", 12));
  Write("notes.txt", "a note, not a script\n");
  // Sparse: one byte beyond the size any command takes whole, without writing 64 MiB.
  Write("huge.bin", "");
  std::filesystem::resize_file(folder_ / "huge.bin", (64u << 20) + 1);
  struct Case {
    const char* arguments;
    const char* err;
  };
  const Case cases[] = {
      // Said "Open file fail!" without naming the file.
      {"gt run /nonexistent/script.txt",
       "vorlik-cli: cannot read /nonexistent/script.txt: No such file or directory\n"},
      {"gt run folder.bin", "vorlik-cli: cannot read folder.bin: it is a folder\n"},
      {"gt decode folder.bin", "vorlik-cli: cannot read folder.bin: it is a folder\n"},
      // Ended in an uncaught exception and an abort.
      {"dump show folder.bin", "vorlik-cli: cannot read folder.bin: it is a folder\n"},
      {"dump show garbage.bin",
       "vorlik-cli: garbage.bin is not a Read All dump (encrypted? try --encrypt)\n"},
      {"gt decode garbage.bin", "File is illegal!\n"},
      // Printed nothing and succeeded.
      {"gt decode garbage.dat", "File is illegal!\n"},
      {"gt decode notes.txt", "File is illegal!\n"},
      // Said "cannot read" without the reason.
      {"gt compile huge.bin", "vorlik-cli: cannot read huge.bin: larger than 64 MiB\n"},
      {"db reg --file huge.bin --addr 0x10",
       "vorlik-cli: cannot read the register database huge.bin: larger than 64 MiB\n"},
      {"db reg --file garbage.bin --addr 0x10",
       "vorlik-cli: garbage.bin is not a register database or is damaged\n"},
      {"db combine --file huge.bin IP FIELD",
       "vorlik-cli: the combined-field database huge.bin cannot be read: larger than 64 MiB\n"},
  };
  for (const Case& c : cases) {
    CliRun run = Run(c.arguments);
    EXPECT_EQ(run.exitCode, 1) << c.arguments;
    EXPECT_EQ(run.out, "") << c.arguments;
    EXPECT_EQ(run.err, c.err) << c.arguments;
  }
}

// A pipe or a device named as a file to read or to write is refused before anything runs:
// these blocked for ever on the open or the read (the check after the whole check had run).
TEST_F(CliTest, PipesAndDevicesAreRefusedBeforeAnythingRuns) {
  ASSERT_EQ(mkfifo((folder_ / "fifo").c_str(), 0600), 0);
  Write("s.txt", "1, _AUTOINC, 0x6A, 0x10,\n");
  struct Case {
    const char* arguments;
    const char* err;
  };
  const Case cases[] = {
      {"report show fifo", "vorlik-cli: cannot read fifo: it is not a regular file\n"},
      {"chip show --file fifo", "vorlik-cli: cannot read fifo: it is not a regular file\n"},
      {"db reg --file fifo --addr 0x10",
       "vorlik-cli: cannot read the register database fifo: it is not a regular file\n"},
      {"check dummy -o fifo",
       "vorlik-cli: Save file fail! fifo is not a file (a device or a pipe): it is left alone.\n"},
      {"reg dump -o fifo", "vorlik-cli: -o: fifo: it is not a regular file\n"},
      {"reg dump -o /dev/null", "vorlik-cli: -o: /dev/null: it is not a regular file\n"},
      {"gt compile s.txt -o fifo", "vorlik-cli: -o: fifo: it is not a regular file\n"},
  };
  for (const Case& c : cases) {
    CliRun run = Run(c.arguments);
    EXPECT_NE(run.exitCode, 0) << c.arguments;
    EXPECT_EQ(run.out, "") << c.arguments;
    EXPECT_EQ(run.err, c.err) << c.arguments;
  }
  EXPECT_TRUE(std::filesystem::is_fifo(folder_ / "fifo"));
}

}  // namespace
