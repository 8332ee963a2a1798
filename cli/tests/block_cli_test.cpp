// vorlik-cli port, osd and usb end to end on the simulated monitor of chip 65: the whole port or
// block, one byte read and written, and the arguments refused.
#include <gmock/gmock.h>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <string>

#include "cli/tests/cli_test_fixture.h"

namespace vorlik::cli::testing {
namespace {

using ::testing::HasSubstr;

std::string Hex2(unsigned value) {
  char text[4];
  std::snprintf(text, sizeof text, "%02X", value & 0xFFu);
  return text;
}

class BlockCliTest : public CliTest {
 protected:
  // The byte a read command prints; fails the test on anything else.
  unsigned ReadByte(const std::string& command) {
    CliRun run = Run(command);
    EXPECT_EQ(run.exitCode, 0) << command << ": " << run.err;
    EXPECT_TRUE(std::regex_match(run.out, std::regex("[0-9A-F]{2}\n")))
        << command << ": " << run.out;
    return run.out.empty() ? 0 : static_cast<unsigned>(std::stoul(run.out, nullptr, 16));
  }
};

// Bytes of chip 65 whose bit 1 takes what is written: an indexed, a command-selected and a paged
// port's index, an OSD and a USB entry's byte. Each is written with that bit flipped, read alone
// and found in the whole read.
TEST_F(BlockCliTest, AByteWrittenReadsBackAloneAndInTheWholeRead) {
  struct Case {
    std::string read, write, whole, line;  // `line`: the whole read's line holding the byte
    int column;                            // the byte's place in that line, from 0
  };
  const Case cases[] = {
      {"port read 0x0251 2", "port write 0x0251 2", "port read 0x0251", "00:", 2},
      {"port read 0x0361 5", "port write 0x0361 5", "port read 0x0361", "00:", 5},
      {"port read 0x0069 0x30 --page 0", "port write 0x0069 0x30", "port read 0x0069 --page 0",
       "30:", 0},
      {"osd read 0x0100 0", "osd write 0x0100 0", "osd read", "0100:", 0},
      {"usb read 0x0081 0", "usb write 0x0081 0", "usb read", "0081:", 0},
  };
  for (const Case& c : cases) {
    const unsigned value = ReadByte(c.read) ^ 0x02;
    const std::string page = c.read.find("--page") != std::string::npos ? " --page 0" : "";
    CliRun write = Run(c.write + " 0x" + Hex2(value) + page);
    EXPECT_EQ(write.exitCode, 0) << c.write << ": " << write.err;
    EXPECT_EQ(write.out, Hex2(value) + "\n") << c.write;
    EXPECT_EQ(ReadByte(c.read), value) << c.read;
    CliRun whole = Run(c.whole);
    EXPECT_EQ(whole.exitCode, 0) << c.whole << ": " << whole.err;
    const std::regex line("(^|\n)" + c.line + "((?: (?:[0-9A-F]{2}|--))+)\n");
    std::smatch found;
    ASSERT_TRUE(std::regex_search(whole.out, found, line)) << c.whole << ":\n" << whole.out;
    EXPECT_EQ(found[2].str().substr(static_cast<size_t>(c.column) * 3 + 1, 2), Hex2(value))
        << c.whole;
  }
}

TEST_F(BlockCliTest, EveryEntryOfTheBlocksIsListed) {
  for (const std::string block : {"osd", "usb"}) {
    CliRun run = Run(block + " read");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const int bytes = block == "osd" ? 3 : 4;
    const std::regex line("[0-9A-F]{4}:( [0-9A-F]{2}){" + std::to_string(bytes) + "}");
    size_t lines = 0;
    for (size_t start = 0; start < run.out.size(); ++lines) {
      const size_t end = run.out.find('\n', start);
      ASSERT_NE(end, std::string::npos);
      EXPECT_TRUE(std::regex_match(run.out.substr(start, end - start), line))
          << run.out.substr(start, end - start);
      start = end + 1;
    }
    EXPECT_GT(lines, 1u) << block;
  }
}

TEST_F(BlockCliTest, ArgumentsTheControllerDoesNotFitAreRefused) {
  struct Case {
    const char* arguments;
    int exitCode;
    const char* err;
  };
  const Case cases[] = {
      {"port read 0x0010", 2, "no port with data register 0x0010"},
      {"port read 0x0069", 2, "is paged"},
      {"port read 0x0251 --page 0", 2, "has no port pages"},
      {"port write 0x0069 0 1 --page 0x7", 2, "is paged"},
      {"osd read 0x0999 0", 2, "no entry 0999"},
      {"osd read 0x0100", 2, "ENTRY needs BYTE"},
      {"osd write 0x0100 3 1", 2, "no entry 0100 with byte 3"},
      {"usb write 0x0081 4 1", 2, "4"},
      {"port write 0x0251 2 0x100", 2, "0x100"},
  };
  for (const Case& c : cases) {
    CliRun run = Run(c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments << ": " << run.err;
    EXPECT_EQ(run.out, "") << c.arguments;
    EXPECT_THAT(run.err, HasSubstr(c.err)) << c.arguments;
  }
}

// With the controller known beforehand (--chip), an index beyond the port is refused before the
// device is reached: --trace, which shows every transfer, shows none.
TEST_F(BlockCliTest, AnIndexBeyondThePortIsRefusedWithoutDeviceTraffic) {
  for (const char* arguments :
       {"port read 0x0251 0xFF", "port write 0x0251 0xFF 1", "port read 0x0069 0x50 --page 3"}) {
    CliRun run = Run(std::string("--trace --chip 65 ") + arguments);
    EXPECT_EQ(run.exitCode, 1) << arguments;
    EXPECT_EQ(run.out, "") << arguments;
    EXPECT_THAT(run.err, HasSubstr("Out of port range!")) << arguments;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << arguments << ":\n" << run.err;
  }
  // Within the port the same command reaches the device, and the trace shows it.
  CliRun inside = Run("--trace --chip 65 port read 0x0251 0x02");
  EXPECT_EQ(inside.exitCode, 0) << inside.err;
  EXPECT_GT(std::count(inside.err.begin(), inside.err.end(), '\n'), 1) << inside.err;
}

TEST_F(BlockCliTest, EveryCommandHasHelp) {
  for (const char* command :
       {"port read", "port write", "osd read", "osd write", "usb read", "usb write"}) {
    CliRun run = Run(std::string(command) + " --help");
    EXPECT_EQ(run.exitCode, 0) << command;
    EXPECT_THAT(run.out, HasSubstr("Usage")) << command;
  }
}

}  // namespace
}  // namespace vorlik::cli::testing
