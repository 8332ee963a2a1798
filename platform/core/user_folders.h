// Where the files the program writes while it runs are kept: the settings file, the user's
// default command files, logs and temporary files.
//
// A program folder the user can write and that was not installed (the build folder) keeps them
// beside the program, as it always has. An installed program folder is never written, whoever
// runs the program (root included): the files then live in the user's folders of the XDG base
// directory rules, and the settings the installation ships are copied there on first start.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace vorlik::platform {

// The file `cmake --install` puts into every installed program folder. Its presence, not the
// folder's permissions, says "installed": root may write /usr/lib, but must not.
inline constexpr char kInstalledMarkFile[] = "Installed.txt";

// The settings files an installed program folder may ship with, copied into a user's settings
// folder when the user has none yet. Files the program only reads (TwoChipInfo.ini) are not
// copied: ConfigFileToRead finds the user's own copy first, the installed one otherwise, so an
// update of the installed one reaches every user who has not made their own.
inline constexpr std::array<const char*, 2> kSeededSettingsFiles = {"VorlikSetting.ini",
                                                                    "Setting.ini"};

// The environment the choice depends on, as the process found it.
struct UserEnvironment {
  std::string xdgConfigHome;  // the variables' values, empty when unset
  std::string xdgDataHome;
  std::string xdgCacheHome;
  std::string home;  // $HOME, or the home folder of the user's account when $HOME is unset
};

struct RunTimeFolders {
  bool besideProgram = false;  // the three folders are the program folder
  std::string config;          // VorlikSetting.ini, Setting.ini, the user's TwoChipInfo.ini
  std::string data;            // the user's default command files (DefaultGT/)
  std::string cache;           // logs and temporary files (Tmp/)
  // Each ends in '/'. All three are empty when the program folder may not be written and no
  // absolute home folder is known: nothing can be kept then.
};

// The rule. A variable that is unset, empty or relative is ignored, as the XDG rules ask, and
// its usual place under the home folder taken instead (~/.config, ~/.local/share, ~/.cache),
// each followed by "vorlik/". A relative or empty home counts as none.
RunTimeFolders ChooseRunTimeFolders(const std::string& programFolder, bool keepBesideProgram,
                                    const UserEnvironment& environment);

// Whether `programFolder` keeps the run-time files: it is known, can be written and holds no
// kInstalledMarkFile.
bool KeepsFilesBesideProgram(const std::string& programFolder);

UserEnvironment CurrentUserEnvironment();

// Creates `folder` and every missing folder above it, each 0700 (private to the user; folders
// that exist keep their mode). False with errno set when one cannot be made.
bool MakePrivateFolders(const std::string& folder);

// Creates the folders that do not exist yet (0700, private to the user, as the XDG rules ask)
// and, when they are not the program folder, copies each kSeededSettingsFiles file that
// `programFolder` holds into `folders.config` unless a file of that name is already there:
// a user's file is never replaced, not even by a copy racing with another start. Returns one
// message per thing that could not be done, naming the folder or file and the reason.
std::vector<std::string> PrepareRunTimeFolders(const RunTimeFolders& folders,
                                               const std::string& programFolder);

// The folders of this process: chosen for ProgramFolder() and the process's environment and
// prepared once, on the first call. Safe to call from any thread.
const RunTimeFolders& ProcessRunTimeFolders();
// What preparing them could not do (empty when everything was done); the program tells the user.
const std::vector<std::string>& RunTimeFolderProblems();

// A file the program reads and never writes: `folders.config` + `name` when the user has one,
// otherwise `programFolder` + `name`.
std::string ConfigFileToRead(const RunTimeFolders& folders, const std::string& programFolder,
                             const std::string& name);

}  // namespace vorlik::platform
