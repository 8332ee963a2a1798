// A process killed at any moment while it saves leaves every file of the user's whole: as it was
// before the save or as the save makes it, never a mixture or a part. Each case below is a save
// the program makes (a dump, a script, the settings file, `dump restore` with its working copy of
// the current dump, a check report added to a workbook that holds other sheets); a child makes it
// once and is killed (SIGKILL, which nothing can catch) at a random moment of it, a few dozen
// times per case. What the kills left behind (temporary files beside the user's, the work folders
// of the compare and of the report writer) goes with the next run of the same work.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "common/files/file_replace.h"
#include "platform/core/atomic_file.h"
#include "platform/core/profile.h"
#include "platform/core/temporary_file.h"
#include "platform/core/tests/temp_folder.h"
#include "plugins/regdesk/core/compare/compare_session.h"
#include "plugins/regdesk/core/operations/batch_reads.h"
#include "plugins/regdesk/core/operations/dump_file.h"
#include "plugins/regdesk/core/report/check_report.h"
#include "plugins/regdesk/core/tests/register_device.h"
#include "plugins/regdesk/core/tests/small_scaler.h"

namespace vorlik::regdesk {
namespace {

constexpr int kKillsPerCase = 40;

std::string DumpText(int lines, char value) {
  std::string text = "[ReadAll]\r\nScalerID=41\r\n";
  for (int i = 0; i < lines; ++i) {
    char line[32];
    std::snprintf(line, sizeof line, "0x%04X=%c%c\r\n", i, value, value);
    text += line;
  }
  return text;
}

// Two versions of each file, different in length so that a part of one cannot pass for the other.
const std::array<std::string, 2> kDumps{DumpText(2000, 'A'), DumpText(3000, 'B')};
const std::array<std::string, 2> kScripts{std::string(30000, '\x16'), std::string(50000, '\x03')};
const std::array<std::string, 2> kLastScripts{std::string(200, 'a'), std::string(900, 'b')};

class NoProgress : public ProgressSink {
 public:
  void SetRange(int) override {}
  void SetPosition(int) override {}
};

class NoResults : public ResultSink {
 public:
  void PostResult(int32_t) override {}
};

class Device : public testing::RegisterDevice {
 public:
  int32_t ScalerStop() override { return 0; }
};

// Takes the workbook as it is between the report's two saves: the second sheet's first row is
// counted after the first sheet has been saved.
class FirstSaveSnapshot : public ProgressSink {
 public:
  FirstSaveSnapshot(std::string path, int firstSheetRows)
      : path_(std::move(path)), firstSheetRows_(firstSheetRows) {}
  void SetRange(int) override {}
  void SetPosition(int position) override {
    if (position > firstSheetRows_ && !taken) taken = platform::ReadWholeFile(path_);
  }
  std::optional<std::string> taken;

 private:
  std::string path_;
  int firstSheetRows_;
};

// A save the program makes, with the user's files as they are before it and the test whether
// they are whole after a kill.
struct KillCase {
  const char* name;
  std::function<bool()> before;          // puts the user's files as they were; false on failure
  std::function<bool()> save;            // the save the child is killed in
  std::function<std::string()> damaged;  // empty when every file is whole, else which is not
};

std::string Unless(bool whole, const std::string& what) { return whole ? "" : " " + what; }

bool OneOf(const std::optional<std::string>& bytes, const std::vector<std::string>& versions) {
  return bytes && std::find(versions.begin(), versions.end(), *bytes) != versions.end();
}

// Makes everything in `folder` look as if it had been left there long ago.
void AgeEverything(const std::filesystem::path& folder) {
  const timespec when{time(nullptr) - 3600, 0};
  const timespec times[2] = {when, when};
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    utimensat(AT_FDCWD, entry.path().c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// Points an environment variable at a folder of the test's own for the test's life.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) saved_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnvironment() {
    if (saved_)
      setenv(name_, saved_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

// The child: makes the save once and ends, unless the kill comes first.
[[noreturn]] void SaveOnce(const KillCase& c) { _exit(c.save() ? 0 : 1); }

TEST(KilledSave, EveryFileIsOldOrNewWhereverTheKillLands) {
  platform::testing::TempFolder folder;
  // The compare's and the report writer's work folders go into folders of the test's own.
  const std::filesystem::path runtime = folder.Path("runtime"), temporary = folder.Path("tmp");
  std::filesystem::create_directory(runtime);
  std::filesystem::create_directory(temporary);
  const ScopedEnvironment runtimeFolder("XDG_RUNTIME_DIR", runtime);
  const ScopedEnvironment temporaryFolder("TMPDIR", temporary);
  platform::ScriptedPrompt prompt;
  const std::string dump = folder.Path("dump.bin"), script = folder.Path("script.bin"),
                    settings = folder.Path("VorlikSetting.ini");

  // `dump restore --from CURRENT BACKUP` on a small controller: the two dumps are read, the
  // working copy made and brought up to date with the registers written.
  const ScalerInfo scaler = testing::SmallScaler();
  Device device;
  device.logReads = false;
  device.registers = {{0x0000, 0x12}, {0x0100, 0x34}};
  NoProgress progress;
  OperationControl control;
  std::string current;
  {
    std::vector<uint8_t> image(kImageSize), selection(256, 1);
    const RegisterAccess access(scaler, {}, device, device);
    ASSERT_EQ(ReadAll(access, selection, std::span<uint8_t, kImageSize>(image.data(), kImageSize),
                      {progress, control}, current),
              0);
  }
  std::string backup = current;
  for (const auto& [from, to] : {std::pair{"0x0000=12", "0x0000=13"}, {"0x0100=34", "0x0100=35"}}) {
    const size_t at = backup.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    backup.replace(at, std::string_view(from).size(), to);
  }
  const std::string currentDump = folder.Path("current.txt"), backupDump = folder.Path("backup.txt");

  // A check report added to a workbook that already holds the sheets of a reserve report.
  const std::string workbook = folder.Path("report.xlsx");
  const ReportRequest request{workbook, VORLIK_BIN_DIR, folder.Path("no-controller/")};
  CheckOutcome outcome;
  outcome.results = {{"0x1234", "3 : 0", "0x0F", "0x00", "", 3}, {"0x1235", "5", "1", "0", "", 9}};
  outcome.manual = {{"0x0001", "0", "", "", "Manually check", 1}};
  {
    CheckOutcome reserve;
    reserve.results = {{"0x0010", "", "", "", "", 0}};
    ASSERT_EQ(WriteCheckReport(request, CheckKind::kReserve, reserve, prompt, progress), 0);
  }
  const std::optional<std::string> userWorkbook = platform::ReadWholeFile(workbook);
  ASSERT_TRUE(userWorkbook);
  FirstSaveSnapshot snapshot(workbook, static_cast<int>(outcome.results.size()));
  ASSERT_EQ(WriteCheckReport(request, CheckKind::kDummy, outcome, prompt, snapshot), 0);
  const std::optional<std::string> reported = platform::ReadWholeFile(workbook);
  ASSERT_TRUE(reported && snapshot.taken);
  ASSERT_NE(*snapshot.taken, *userWorkbook);
  ASSERT_NE(*snapshot.taken, *reported);

  const std::vector<KillCase> cases = {
      {"dump",
       [&] { return SaveDumpFile(prompt, dump, kDumps[0], nullptr) == DumpSave::kPlain; },
       [&] { return SaveDumpFile(prompt, dump, kDumps[1], nullptr) == DumpSave::kPlain; },
       [&] {
         return Unless(OneOf(platform::ReadWholeFile(dump),
                             {kDumps[0] + '\0', kDumps[1] + '\0'}),
                       "dump");
       }},
      {"script",
       [&] { return files::WriteFileReplacing(prompt, script, kScripts[0]); },
       [&] { return files::WriteFileReplacing(prompt, script, kScripts[1]); },
       [&] {
         return Unless(OneOf(platform::ReadWholeFile(script), {kScripts[0], kScripts[1]}),
                       "script");
       }},
      {"settings",
       [&] {
         return platform::WriteProfileString("GT", "LastScript", kLastScripts[0].c_str(), settings) &&
                platform::WriteProfileString("Vorlik", "CommID", "3", settings);
       },
       [&] {
         return platform::WriteProfileString("GT", "LastScript", kLastScripts[1].c_str(), settings) &&
                platform::WriteProfileString("Vorlik", "CommID", "14", settings);
       },
       [&] {
         // Each key is whole; the two keys may come from different saves.
         const std::string lastScript = platform::ReadProfileString("GT", "LastScript", "", settings);
         const std::string commId = platform::ReadProfileString("Vorlik", "CommID", "", settings);
         return Unless(lastScript == kLastScripts[0] || lastScript == kLastScripts[1],
                       "settings(LastScript)") +
                Unless(commId == "3" || commId == "14", "settings(CommID)");
       }},
      {"dump restore",
       [&] {
         return platform::ReplaceFileContents(currentDump, current) &&
                platform::ReplaceFileContents(backupDump, backup);
       },
       [&] {
         CompareSession compare(scaler, false);
         std::vector<WriteOutcome> outcomes;
         NoResults results;
         const RegisterAccess access(scaler, {}, device, device);
         return compare.ChooseBackupFile(backupDump, prompt) &&
                compare.ChooseCurrentFile(currentDump, prompt) &&
                compare.Compare(prompt, {progress, control}, nullptr) == 0 &&
                compare.WriteAll(access, {progress, control}, results, outcomes) == 0 &&
                outcomes.size() == 2;
       },
       [&] {
         // The dumps the user chose are only read.
         return Unless(platform::ReadWholeFile(currentDump) == current, "current dump") +
                Unless(platform::ReadWholeFile(backupDump) == backup, "backup dump");
       }},
      {"report into a workbook",
       [&] { return platform::ReplaceFileContents(workbook, *userWorkbook); },
       [&] { return WriteCheckReport(request, CheckKind::kDummy, outcome, prompt, progress) == 0; },
       [&] {
         // The report saves the workbook after each of its two sheets.
         return Unless(OneOf(platform::ReadWholeFile(workbook),
                             {*userWorkbook, *snapshot.taken, *reported}),
                       "workbook");
       }},
  };

  std::mt19937 random(std::random_device{}());
  for (const KillCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.before());
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(c.save());
    const auto took = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - start);
    // The kills land anywhere in the child's save (and in its start), a few after its end.
    std::uniform_int_distribution<int64_t> delayUs(0, took.count() + took.count() / 8 + 100);
    for (int kill = 0; kill < kKillsPerCase; ++kill) {
      ASSERT_TRUE(c.before());
      const int64_t delay = delayUs(random);
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) SaveOnce(c);
      std::this_thread::sleep_for(std::chrono::microseconds(delay));
      ::kill(child, SIGKILL);
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0))
          << "the child failed to save, at kill " << kill;
      const std::string damaged = c.damaged();
      ASSERT_EQ(damaged, "") << "kill " << kill << " after " << delay << " us damaged:" << damaged;
    }
  }

  // The kills leave only the program's own temporary files beside the user's, and its own work
  // folders in the temporary folders. Once they are old enough to be no work in progress, the
  // next run of each save removes them.
  const std::vector<std::string> userFiles = {"VorlikSetting.ini", "backup.txt", "current.txt",
                                              "dump.bin",          "report.xlsx", "runtime",
                                              "script.bin",        "tmp"};
  for (const std::string& name : folder.Names())
    EXPECT_TRUE(std::find(userFiles.begin(), userFiles.end(), name) != userFiles.end() ||
                platform::IsTemporaryFileName(name))
        << name;
  for (const auto& [where, prefix] : {std::pair{runtime, "vorlik-compare-"}, {temporary, "vorlik-xlsx-"}})
    for (const auto& entry : std::filesystem::directory_iterator(where))
      EXPECT_TRUE(entry.path().filename().string().starts_with(prefix)) << entry.path();
  AgeEverything(folder.Path(""));
  AgeEverything(runtime);
  AgeEverything(temporary);
  for (const KillCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.before());
    ASSERT_TRUE(c.save());
    EXPECT_EQ(c.damaged(), "");
  }
  EXPECT_EQ(folder.Names(), userFiles);
  EXPECT_TRUE(std::filesystem::is_empty(runtime));
  EXPECT_TRUE(std::filesystem::is_empty(temporary));
}

}  // namespace
}  // namespace vorlik::regdesk
