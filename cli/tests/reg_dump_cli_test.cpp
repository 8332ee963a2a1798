// vorlik-cli reg dump end to end, on the simulated monitor. The simulated chips' register values
// may change; these tests check the text's structure, keys and file forms.
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>

#include <cstdint>
#include <cstdlib>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/tests/cli_test_fixture.h"
#include "common/crypto/lx_aes_encrypt_comm.h"

namespace vorlik::cli::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

constexpr std::string_view kHeader65 = "[ReadAll]\r\nScalerID=41\r\n";

// The lines after the two header lines; fails the test when a line is not CR LF ended.
std::vector<std::string> BodyLines(std::string_view text) {
  std::vector<std::string> lines;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find("\r\n", start);
    EXPECT_NE(end, std::string_view::npos) << "unterminated line at " << start;
    if (end == std::string_view::npos) break;
    lines.emplace_back(text.substr(start, end - start));
    start = end + 2;
  }
  lines.erase(lines.begin(), lines.begin() + std::min<size_t>(2, lines.size()));
  return lines;
}

// The page of a 16-bit key: the high byte of its address.
unsigned PageOf(const std::string& line) {
  return std::stoul(line.substr(2, 2), nullptr, 16);
}

std::set<std::string> Keys(const std::vector<std::string>& lines) {
  std::set<std::string> keys;
  for (const auto& line : lines) keys.insert(line.substr(0, line.find('=')));
  return keys;
}

// A dump file's text: everything before its one zero byte, which must be the last.
std::string DumpText(const std::string& bytes) {
  EXPECT_EQ(bytes.find('\0'), bytes.size() - 1);
  return bytes.substr(0, bytes.find('\0'));
}

using RegDumpTest = CliTest;

TEST_F(RegDumpTest, SelectedPagesListEveryLineFormOfTheirRegisters) {
  const std::regex forms[] = {
      std::regex("0x[0-9A-F]{4}=[0-9A-F]{2}"),
      std::regex("0x[0-9A-F]{4}_[0-9A-F]{2}=[0-9A-F]{2}"),
      std::regex("0x[0-9A-F]{4}_[0-9A-F]{4}=[0-9A-F]{2}"),
      std::regex("0x[0-9A-F]{4}_[0-9A-F]{4}_[0-9A-F]=[0-9A-F]{2}"),
  };
  CliRun plain = Run("reg dump --pages 0x00-0x03,0xFD");
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  EXPECT_EQ(plain.err, "");
  EXPECT_THAT(plain.out, StartsWith(kHeader65));
  const auto lines = BodyLines(plain.out);
  std::vector<int> perForm(std::size(forms));
  for (const auto& line : lines) {
    auto form = std::find_if(std::begin(forms), std::end(forms),
                             [&](const std::regex& f) { return std::regex_match(line, f); });
    ASSERT_NE(form, std::end(forms)) << line;
    ++perForm[form - std::begin(forms)];
    EXPECT_TRUE(PageOf(line) <= 3 || PageOf(line) == 0xFD) << line;
  }
  for (int count : perForm) EXPECT_GT(count, 0);
  // Controller 65's live registers are listed, as zero, without being read.
  EXPECT_THAT(lines, ::testing::Contains("0xFDE6=00"));

  // "Read reserve" adds the reserved registers to the same keys.
  CliRun reserve = Run("reg dump --pages 0x00-0x03,0xFD --read-reserve");
  ASSERT_EQ(reserve.exitCode, 0) << reserve.err;
  const auto keys = Keys(lines), allKeys = Keys(BodyLines(reserve.out));
  EXPECT_GT(allKeys.size(), keys.size());
  EXPECT_TRUE(std::includes(allKeys.begin(), allKeys.end(), keys.begin(), keys.end()));
}

TEST_F(RegDumpTest, The32BitMapListsWordsOfTheSelectedPagesOnly) {
  CliRun all = Run("--chip 55 reg dump --32bit");
  ASSERT_EQ(all.exitCode, 0) << all.err;
  EXPECT_THAT(all.out, StartsWith("[ReadAll]\r\nScalerID=37\r\n"));
  const std::regex word("0x([0-9A-F]{6})([0-9A-F]{2})=[0-9A-F]{8}");
  std::set<std::string> pages;
  for (const auto& line : BodyLines(all.out)) {
    std::smatch match;
    ASSERT_TRUE(std::regex_match(line, match, word)) << line;
    EXPECT_EQ(std::stoul(match[2], nullptr, 16) % 4, 0u) << line;
    pages.insert(match[1]);
  }
  ASSERT_GT(pages.size(), 1u);

  const std::string first = *pages.begin();
  CliRun one = Run("--chip 55 reg dump --32bit --pages 0x" + first);
  ASSERT_EQ(one.exitCode, 0) << one.err;
  const auto lines = BodyLines(one.out);
  ASSERT_FALSE(lines.empty());
  for (const auto& line : lines) EXPECT_THAT(line, StartsWith("0x" + first)) << line;
}

// Every controller `chip list` names, 16-bit and 32-bit map: a dump with block reads is the
// register-by-register dump byte for byte, from the same power-on state, and so is one from a
// controller that refuses block reads.
TEST_F(RegDumpTest, BlockReadDumpsAreTheRegisterByRegisterDumps) {
  const CliRun chips = Run("chip list");
  ASSERT_EQ(chips.exitCode, 0) << chips.err;
  std::istringstream list(chips.out);
  int controllers = 0;
  for (std::string id, name, pages, pages32; list >> id >> name >> pages >> pages32;) {
    ++controllers;
    for (const char* map : {"", " --32bit"}) {
      if (*map && pages32 == "0") continue;
      auto dump = [&](const std::string& sim, const std::string& options) {
        EXPECT_EQ(Run("--sim " + sim + " sim reset").exitCode, 0);
        CliRun run = Run("--sim " + sim + " reg dump" + map + options);
        EXPECT_EQ(run.exitCode, 0) << id << map << options << ": " << run.err;
        return run.out;
      };
      const std::string single = dump("chip=" + id, "");
      ASSERT_THAT(single, StartsWith("[ReadAll]\r\n"));
      EXPECT_TRUE(dump("chip=" + id, " --block-reads") == single) << id << map;
      EXPECT_TRUE(dump("chip=" + id + ",fault=no-block", " --block-reads") == single) << id << map;
    }
  }
  EXPECT_EQ(controllers, 14);
}

TEST_F(RegDumpTest, RefusalsSayWhyOnOneLine) {
  struct Case {
    std::string arguments;
    int exitCode;
    std::string message;
  };
  const Case cases[] = {
      {"reg dump --pages 0x10-", 2, "--pages"},
      {"reg dump --pages 0x20-0x10", 2, "--pages"},
      {"reg dump --pages 1,,2", 2, "--pages"},
      {"reg dump --pages x", 2, "--pages"},
      {"reg dump --pages 0x1000000", 2, "--pages"},
      {"reg dump --pages 0x100", 2, "names no page of TLD3565"},
      {"reg dump --encrypt", 2, "--output"},
      {"--chip 45 reg dump --32bit", 1, "TLD2645 has no 32-bit register map"},
  };
  for (const auto& c : cases) {
    CliRun run = Run(c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments;
    EXPECT_EQ(run.out, "") << c.arguments;
    EXPECT_THAT(run.err, HasSubstr(c.message)) << c.arguments;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.arguments << run.err;
  }
}

// A dump that cannot be saved says why, in the system's words and then the reason.
TEST_F(RegDumpTest, AFailedSaveSaysWhy) {
  fs::create_directory(folder_ / "d.bin");
  struct Case {
    std::string output, message;
  } cases[] = {
      {"missing/d.bin", "Save file fail! The folder missing does not exist.\n"},
      {"d.bin", "Save file fail! d.bin is a folder.\n"},
  };
  for (const Case& c : cases) {
    CliRun run = Run("reg dump --pages 0xFD -o " + c.output);
    EXPECT_EQ(run.exitCode, 1) << c.output;
    EXPECT_EQ(run.err, c.message) << c.output;
  }
}

TEST_F(RegDumpTest, DumpFilesReplaceTheOldFileWholeAndDecryptToTheText) {
  vorlik::crypto::CLxAESEncryptComm aes;
  ASSERT_TRUE(aes.Bind(VORLIK_BIN_DIR));
  const std::string expectedKeys = Run("reg dump --pages 0xFD").out;
  for (std::string option : {"", "--encrypt"}) {
    // A second name of the old file keeps the old bytes only when the dump is a new file.
    Write("d.bin", "old");
    fs::remove(folder_ / "old.bin");
    fs::create_hard_link(folder_ / "d.bin", folder_ / "old.bin");
    CliRun run = Run("reg dump --pages 0xFD -o d.bin " + option);
    ASSERT_EQ(run.exitCode, 0) << option << run.err;
    EXPECT_EQ(run.out, "") << option;
    EXPECT_EQ(ReadAll(folder_ / "old.bin"), "old") << option;

    std::string bytes = ReadAll(folder_ / "d.bin");
    if (!option.empty()) {
      EXPECT_THAT(bytes, ::testing::Not(StartsWith("[ReadAll]")));
      std::string plain(bytes.size(), '\0');
      aes.Decrypt(reinterpret_cast<const uint8_t*>(bytes.data()),
                  static_cast<uint32_t>(bytes.size()), reinterpret_cast<uint8_t*>(plain.data()));
      bytes = plain;
    }
    const std::string text = DumpText(bytes);
    EXPECT_THAT(text, StartsWith(kHeader65)) << option;
    EXPECT_EQ(Keys(BodyLines(text)), Keys(BodyLines(expectedKeys))) << option;
  }
  aes.Release();
}

// A program folder of the test's own, whose settings slow the simulated bus down and which has
// no encryption library; runs the command line there on a terminal.
class SlowBusDumpTest : public CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    program_ = folder_ / "program";
    fs::create_directory(program_);
    for (const char* file : {"vorlik-cli", "Comm.so"})
      fs::copy_file(fs::path(VORLIK_BIN_DIR) / file, program_ / file);
    // Slow enough that every page takes a while; the cancel lands within the first pages.
    Write("program/VorlikSetting.ini", "[Comm]\r\nConnection=sim:65,delay-us=300\r\n");
  }

  struct TerminalRun {
    int exitCode;
    std::string terminal;  // stdout and stderr as the terminal received them
  };

  // With `interruptAtProgress`, Ctrl-C comes as soon as the progress line first shows.
  TerminalRun RunOnTerminal(std::vector<std::string> arguments, bool interruptAtProgress) {
    int master = -1;
    const pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
    if (child == 0) {
      const std::string program = (program_ / "vorlik-cli").string();
      const std::string state = (folder_ / "sim.state").string();
      std::vector<char*> argv{const_cast<char*>(program.c_str())};
      for (auto& a : arguments) argv.push_back(a.data());
      argv.push_back(nullptr);
      if (chdir(folder_.c_str()) == 0 && setenv("VORLIK_SIM_STATE", state.c_str(), 1) == 0)
        execv(program.c_str(), argv.data());
      _exit(127);
    }
    EXPECT_GT(child, 0);
    TerminalRun run{-1, {}};
    bool interrupted = false;
    char buffer[256];
    // Reading ends with an error once the child has closed the terminal.
    for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;) {
      run.terminal.append(buffer, static_cast<size_t>(n));
      if (interruptAtProgress && !interrupted && run.terminal.find('%') != std::string::npos)
        interrupted = kill(child, SIGINT) == 0;
    }
    close(master);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    return run;
  }

  fs::path program_;
};

// A cancelled Read All never replaces a complete earlier dump: its text goes beside it.
TEST_F(SlowBusDumpTest, CtrlCCancelsAndKeepsThePartialTextBesideTheDump) {
  const std::string earlier = std::string(kHeader65) + "0x0000=12\r\n" + '\0';
  Write("d.bin", earlier);
  TerminalRun run = RunOnTerminal({"reg", "dump", "--pages", "0x00-0x7F", "-o", "d.bin"}, true);
  EXPECT_EQ(run.exitCode, 130) << run.terminal;  // 128 + SIGINT, as the shell expects
  EXPECT_THAT(run.terminal, HasSubstr("\rRead All Progress "));
  EXPECT_THAT(run.terminal, HasSubstr("%\r\nUser cancel! ErrorCode:0x20C\r\n"));
  EXPECT_THAT(run.terminal, HasSubstr("vorlik-cli: the Read All did not finish; d.bin is unchanged "
                                      "and the text read so far is in d.bin.partial\r\n"));
  EXPECT_EQ(ReadAll(folder_ / "d.bin"), earlier);

  // The kept text is a beginning of the whole dump (read at full speed) that stops at a page.
  const std::string text = DumpText(ReadAll(folder_ / "d.bin.partial"));
  EXPECT_THAT(text, StartsWith(kHeader65));
  const auto partial = BodyLines(text);
  const auto whole = BodyLines(Run("reg dump --pages 0x00-0x7F").out);
  ASSERT_FALSE(partial.empty());
  ASSERT_LT(partial.size(), whole.size());
  EXPECT_NE(PageOf(whole[partial.size()]), PageOf(partial.back()));
  for (size_t i = 0; i < partial.size(); ++i) EXPECT_EQ(Keys({partial[i]}), Keys({whole[i]})) << i;
}

// Who asks for an encrypted dump gets one or nothing: never plain text under the name, never
// success. Missing, and cut short as by an interrupted copy.
TEST_F(SlowBusDumpTest, WithoutAWorkingEncryptionLibraryNothingIsWritten) {
  const std::string library = (fs::path(VORLIK_BIN_DIR) / crypto::kAesEncryptLibrary).string();
  for (const bool broken : {false, true}) {
    if (broken) {
      fs::create_directories(program_ / "AESEncrypt");
      Write("program/AESEncrypt/AESEncrypt.so", ReadAll(library).substr(0, 4096));
    }
    Write("d.bin", "the user's earlier dump");
    TerminalRun run =
        RunOnTerminal({"reg", "dump", "--pages", "0xFD", "-o", "d.bin", "--encrypt"}, false);
    EXPECT_EQ(run.exitCode, 1) << run.terminal;
    EXPECT_THAT(run.terminal, HasSubstr("AESEncrypt/AESEncrypt.so cannot be loaded; no dump is "
                                        "written"));
    EXPECT_EQ(ReadAll(folder_ / "d.bin"), "the user's earlier dump") << broken;
    EXPECT_FALSE(fs::exists(folder_ / "d.bin.partial")) << broken;
  }
}

}  // namespace
}  // namespace vorlik::cli::testing
