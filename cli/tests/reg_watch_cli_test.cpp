// reg watch end to end: the built command line on the simulated monitor, with another process
// writing the watched register through the shared state file, Ctrl-C, CSV and bad arguments.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "cli/tests/cli_test_fixture.h"

namespace vorlik::cli::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::Not;

// std::getline drops each '\n', and a final newline adds no empty element, so the size equals the
// number of printed lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Runs the watch as a child process so the test can read its lines while it runs, write the
// register from another process and send it SIGINT. Start must come first, and Finish both drains
// the output and reaps the child.
class RegWatchTest : public CliTest {
 protected:
  // Starts `vorlik-cli reg watch ...` in the test's folder, its stdout on a pipe.
  void Start(std::vector<std::string> arguments) {
    // out[0] is the test's read end and out[1] becomes the child's stdout.
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    child_ = fork();
    // In the child, both pipe descriptors are closed once stdout is duplicated, so the pipe's only
    // writer is the watch's stdout and the test sees end of file when it exits.
    if (child_ == 0) {
      dup2(out[1], 1);
      close(out[0]);
      close(out[1]);
      const std::string program = programFolder_ + "vorlik-cli";
      const std::string state = (folder_ / "sim.state").string();
      const std::string err = (folder_ / "watch.err").string();
      // execv needs mutable, null-terminated char pointers; they point into the copies held in
      // this frame's arguments vector, which lives until execv replaces the process.
      std::vector<char*> argv{const_cast<char*>(program.c_str())};
      for (auto& a : arguments) argv.push_back(a.data());
      argv.push_back(nullptr);
      // Stderr goes to watch.err so the summary can be read after the process ends.
      // VORLIK_SIM_STATE points the simulated monitor at the shared state file, so a later Run of
      // "reg write" changes the register this child watches.
      if (freopen(err.c_str(), "w", stderr) && chdir(folder_.c_str()) == 0 &&
          setenv("VORLIK_SIM_STATE", state.c_str(), 1) == 0)
        execv(program.c_str(), argv.data());
      // If any setup step or execv fails, the child ends at once with 127; _exit skips the atexit
      // handlers and stdio buffers it inherited from the test process.
      _exit(127);
    }
    // Without this close the parent itself would hold a writer, and fgets would never return end
    // of file.
    close(out[1]);
    watchOut_ = fdopen(out[0], "r");
  }

  // The next line the watch prints; empty once it has ended.
  std::string NextLine() {
    char buffer[512];
    // This blocks until a whole line or end of file arrives; the returned text keeps its '\n',
    // which the regexes below expect.
    if (!fgets(buffer, sizeof buffer, watchOut_)) return {};
    return buffer;
  }

  // The remaining output is drained before waitpid so the child cannot block on a full pipe. The
  // result is -1 when the child was killed by a signal rather than exiting.
  int Finish() {
    while (!NextLine().empty()) {
    }
    fclose(watchOut_);
    int status = 0;
    waitpid(child_, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  pid_t child_ = -1;
  FILE* watchOut_ = nullptr;
};

// Expecting 130 through WIFEXITED means the watch must catch SIGINT and exit normally with that
// status, not die from the signal.
TEST_F(RegWatchTest, ShowsAValueAnotherProcessWritesAndCtrlCEndsItWithStatus130) {
  ASSERT_EQ(Run("reg write 0x01E5 0x03").exitCode, 0);
  Start({"reg", "watch", "0x01E5", "--interval", "20", "--changes-only"});
  const std::string first = NextLine();
  EXPECT_THAT(first, MatchesRegex("[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9:]{8}\\.[0-9]{3}Z 03\n"));

  ASSERT_EQ(Run("reg write 0x01E5 0x0B").exitCode, 0);  // another process, the same monitor
  const std::string changed = NextLine();
  // HasSubstr matches literally, so this requires the changed value to be followed by a '*' mark.
  EXPECT_THAT(changed, HasSubstr(" 0B*\n"));

  kill(child_, SIGINT);
  EXPECT_EQ(Finish(), 130);
  const std::string err = ReadAll(folder_ / "watch.err");
  EXPECT_THAT(err, HasSubstr("watching every 20 ms: 0x01E5 SYS_GATE\n"));
  EXPECT_THAT(err, MatchesRegex("(.|\n)*vorlik-cli: [0-9]+ samples, [0-9.]+ per second \\(interval "
                                "20 ms\\)\n"));
}

// The header names the register column and the field column; for register value 7 the field column
// holds 1, and --count 4 gives exactly four rows after the header.
TEST_F(RegWatchTest, WritesCsvWithAHeaderOfKeysAndFieldNamesAndEndsAfterItsCount) {
  ASSERT_EQ(Run("reg write 0x01E5 0x07").exitCode, 0);
  const CliRun run = Run("reg watch 0x01E5 SYS_GATE.CORE_GATE --interval 10 --count 4 --csv");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 5u) << run.out;
  EXPECT_EQ(lines[0], "time,0x01E5 SYS_GATE,0x01E5 SYS_GATE.CORE_GATE[0]");
  for (size_t i = 1; i < lines.size(); ++i)
    EXPECT_THAT(lines[i], MatchesRegex("[-0-9]{10}T[0-9:]{8}\\.[0-9]{3}Z,7,1")) << lines[i];
  EXPECT_THAT(run.err, HasSubstr("vorlik-cli: 4 samples"));
}

TEST_F(RegWatchTest, DoesNotStopTheFirmwareUnlessAsked) {
  // --trace logs the bus frames to stderr, so the stop frame's presence shows whether the firmware
  // was stopped.
  const CliRun quiet = Run("--trace reg watch 0x01E5 --count 1");
  ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
  const CliRun stopped = Run("--trace reg watch 0x01E5 --count 1 --stop");
  ASSERT_EQ(stopped.exitCode, 0) << stopped.err;
  // The controller's stop command is the one-byte frame 0x01 (docs/wire-protocol.md).
  const std::string stopFrame = "w=1 [01]";
  EXPECT_THAT(quiet.err, Not(HasSubstr(stopFrame)));
  EXPECT_THAT(stopped.err, HasSubstr(stopFrame));
}

TEST_F(RegWatchTest, AFailedReadMarksTheSampleTheWatchGoesOnAndTheStatusSaysSo) {
  ASSERT_EQ(Run("reg write 0x01E5 0x05").exitCode, 0);
  // 0x0000 is no port: the key's every read fails.
  const CliRun run = Run("reg watch 0x01E5 0x0000_05 --interval 10 --count 3");
  EXPECT_EQ(run.exitCode, 1) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 3u) << run.out;
  for (const std::string& line : lines) EXPECT_THAT(line, MatchesRegex(".*Z 05 --")) << line;
  // The failure is named once, when it begins.
  const std::string message = "0x0000_05: Page data register is not found! ErrorCode:0x203";
  const size_t at = run.err.find(message);
  EXPECT_NE(at, std::string::npos) << run.err;
  // Searching again from one character past the first match checks that the message appears only
  // once.
  EXPECT_EQ(run.err.find(message, at + 1), std::string::npos) << run.err;
}

TEST_F(RegWatchTest, RefusesBadItemsAndIntervals) {
  struct Case {
    std::string arguments;
    std::string message;
  };
  const Case cases[] = {
      {"reg watch 0x01E5 --interval 9", "The interval must be at least 10 ms"},
      {"reg watch 0x01E5 --interval x", "the interval is a number of milliseconds"},
      {"reg watch NO_SUCH_NAME", "no register or field is named NO_SUCH_NAME"},
      {"reg watch 0x01E5.NOPE", "0x01E5 SYS_GATE has no field NOPE"},
      {"reg watch 0x01E5 --count 0", "--count"},
  };
  // Every refused case gives status 2 and prints nothing on stdout; for example, an interval of 9
  // falls below the 10 ms minimum.
  for (const Case& c : cases) {
    const CliRun run = Run(c.arguments);
    EXPECT_EQ(run.exitCode, 2) << c.arguments;
    EXPECT_THAT(run.err, HasSubstr(c.message)) << c.arguments;
    EXPECT_EQ(run.out, "") << c.arguments;
  }
}

}  // namespace
}  // namespace vorlik::cli::testing
