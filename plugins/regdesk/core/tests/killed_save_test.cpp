// A process killed at any moment while it saves leaves every file it was saving whole: the old
// contents or the new, never a mixture or a part. A child saves a dump, a script and the settings
// file over and over, alternating two versions of each, and makes the compare window's working
// copy of the dump (as `dump restore` does); it is killed (SIGKILL, which nothing can catch) at a
// random moment a few hundred times, and each time every file must be one of the two. What the
// kills left behind (temporary files, working folders) goes with the next run of the same work.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "atomic_file.h"
#include "compare_session.h"
#include "dump_file.h"
#include "file_replace.h"
#include "profile.h"
#include "small_scaler.h"
#include "temp_folder.h"
#include "temporary_file.h"
#include "text_file.h"

namespace vorlik::regdesk {
namespace {

constexpr int kKills = 300;

// Two versions of a file's contents, different in length so that a part of one cannot pass for
// the other.
struct Versions {
  std::array<std::string, 2> contents;
  bool Holds(const std::string& text) const {
    return text == contents[0] || text == contents[1];
  }
};

std::string DumpText(int lines, char value) {
  std::string text = "[ReadAll]\r\nScalerID=41\r\n";
  for (int i = 0; i < lines; ++i) {
    char line[32];
    std::snprintf(line, sizeof line, "0x%04X=%c%c\r\n", i, value, value);
    text += line;
  }
  return text;
}

const Versions kDumps{{DumpText(2000, 'A'), DumpText(3000, 'B')}};
const Versions kScripts{{std::string(30000, '\x16'), std::string(50000, '\x03')}};
const Versions kLastScripts{{std::string(200, 'a'), std::string(900, 'b')}};

class Files {
 public:
  explicit Files(const platform::testing::TempFolder& folder)
      : dump_(folder.Path("dump.bin")),
        script_(folder.Path("script.bin")),
        settings_(folder.Path("VorlikSetting.ini")) {}

  // Saves version `which` of every file as the program does, and makes a compare working copy
  // of the dump; false when a save failed.
  bool Save(int which, platform::UserPrompt& prompt) const {
    CompareSession compare(scaler_, false);
    return SaveDumpFile(prompt, dump_, kDumps.contents[which], nullptr) == DumpSave::kPlain &&
           files::WriteFileReplacing(prompt, script_, kScripts.contents[which]) &&
           compare.ChooseCurrentFile(dump_, prompt) &&
           platform::WriteProfileString("GT", "LastScript",
                                        kLastScripts.contents[which].c_str(), settings_) &&
           platform::WriteProfileString("Vorlik", "CommID", which ? "14" : "3", settings_);
  }

  // Empty when every file is whole, otherwise which is not.
  std::string Damaged() const {
    std::string damaged;
    const std::optional<std::string> dump = platform::ReadWholeFile(dump_);
    if (!dump || dump->empty() || dump->back() != '\0' ||
        !kDumps.Holds(dump->substr(0, dump->size() - 1)))
      damaged += " dump";
    const std::optional<std::string> script = platform::ReadWholeFile(script_);
    if (!script || !kScripts.Holds(*script)) damaged += " script";
    // Each key is whole; the two keys may come from different rounds.
    if (!kLastScripts.Holds(platform::ReadProfileString("GT", "LastScript", "", settings_)))
      damaged += " settings(LastScript)";
    const std::string commId = platform::ReadProfileString("Vorlik", "CommID", "", settings_);
    if (commId != "3" && commId != "14") damaged += " settings(CommID)";
    return damaged;
  }

 private:
  std::string dump_, script_, settings_;
  const ScalerInfo scaler_ = testing::SmallScaler();
};

// Makes everything in `folder` look as if it had been left there long ago.
void AgeEverything(const std::filesystem::path& folder) {
  const timespec when{time(nullptr) - 3600, 0};
  const timespec times[2] = {when, when};
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    utimensat(AT_FDCWD, entry.path().c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// The saving child: saves the two versions in turn until it is killed.
[[noreturn]] void SaveForever(const Files& files) {
  platform::ScriptedPrompt prompt;
  for (int which = 1;; which ^= 1)
    if (!files.Save(which, prompt)) _exit(1);
}

TEST(KilledSave, EveryFileIsOldOrNewWhereverTheKillLands) {
  platform::testing::TempFolder folder;
  // The compare working folders go into a runtime folder of the test's own.
  const std::filesystem::path runtime = folder.Path("runtime");
  std::filesystem::create_directory(runtime);
  const char* savedRuntime = std::getenv("XDG_RUNTIME_DIR");
  const std::string savedValue = savedRuntime ? savedRuntime : "";
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  const Files files(folder);
  platform::ScriptedPrompt prompt;
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(files.Save(0, prompt));
  const auto round = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - start);

  // The kills land anywhere in the child's first two rounds of saves (and in its start).
  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<int64_t> delayUs(0, 2 * round.count() + 100);
  for (int kill = 0; kill < kKills; ++kill) {
    const int64_t delay = delayUs(random);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) SaveForever(files);
    std::this_thread::sleep_for(std::chrono::microseconds(delay));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child failed to save, at kill " << kill;
    const std::string damaged = files.Damaged();
    ASSERT_EQ(damaged, "") << "kill " << kill << " after " << delay << " us damaged:" << damaged;
  }

  // The kills leave only the program's own temporary files beside the user's. Once they are
  // old enough to be no save in progress, the next save in the folder removes them, and the
  // next compare the working folders of the killed processes.
  for (const std::string& name : folder.Names())
    EXPECT_TRUE(name == "VorlikSetting.ini" || name == "dump.bin" || name == "script.bin" ||
                name == "runtime" || platform::IsTemporaryFileName(name))
        << name;
  AgeEverything(folder.Path(""));
  AgeEverything(runtime);
  ASSERT_TRUE(files.Save(1, prompt));
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"VorlikSetting.ini", "dump.bin", "runtime",
                                                      "script.bin"}));
  EXPECT_TRUE(std::filesystem::is_empty(runtime));
  if (savedRuntime)
    setenv("XDG_RUNTIME_DIR", savedValue.c_str(), 1);
  else
    unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
}  // namespace vorlik::regdesk
