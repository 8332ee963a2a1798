/*
 * Decides where the program's settings, data and cache files live and gets those folders ready.
 * ChooseRunTimeFolders picks the program folder or XDG folders under the home.
 * PrepareRunTimeFolders makes missing folders 0700 and copies shipped settings files into the
 * config folder. ConfigFileToRead prefers the user's copy of a file. Prepared runs the choice and
 * preparation once for the process, and ProcessRunTimeFolders and RunTimeFolderProblems both read
 * that one result.
 */
#include "platform/core/user_folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/core/atomic_file.h"
#include "platform/core/program_folder.h"

namespace vorlik::platform {
namespace {

constexpr char kProgramName[] = "vorlik/";

// An unset variable comes back empty, so unset and empty are treated alike.
std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

bool Absolute(const std::string& path) {
  return !path.empty() && path.front() == '/';
}

std::string WithSlash(std::string folder) {
  // Callers pass only values that Absolute has accepted, so `folder` is never empty here.
  if (folder.back() != '/') folder += '/';
  return folder;
}

// $VARIABLE/vorlik/ when the variable names an absolute folder, else HOME/fallback/vorlik/.
std::string UserFolder(const std::string& variable, const std::string& home,
                       const char* fallbackUnderHome) {
  // Variable "/x/data/" gives "/x/data/vorlik/". An empty variable with home "/home/u" and
  // ".cache/" gives "/home/u/.cache/vorlik/".
  if (Absolute(variable)) return WithSlash(variable) + kProgramName;
  return WithSlash(home) + fallbackUnderHome + kProgramName;
}

std::string AccountHome() {
  struct passwd entry;
  struct passwd* found = nullptr;
  // getpwuid_r stores the entry's strings in this caller-owned buffer. Any error, ERANGE when the
  // buffer is too small included, or no entry gives an empty home.
  std::string buffer(16384, '\0');
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
      !found->pw_dir)
    return {};
  return found->pw_dir;
}

bool IsFolder(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool Exists(const std::string& path) {
  struct stat status;
  // lstat does not follow links, so a dangling link still counts as present. IsFolder's stat
  // follows them.
  return lstat(path.c_str(), &status) == 0;
}

// Copies `from` to `to` unless `to` exists; a file that appears meanwhile is never replaced.
std::optional<std::string> SeedFile(const std::string& from, const std::string& to) {
  if (Exists(to)) return std::nullopt;
  ReadError readError;
  std::optional<std::string> bytes = ReadWholeFile(from, &readError);
  if (!bytes) return "cannot read " + readError.text;
  std::string error;
  // EEXIST means the target appeared after the Exists check, for example from another start. It is
  // taken as success, and the file found is left as it is.
  if (!CreateFileWithContents(to, *bytes, 0666, &error) && errno != EEXIST)
    return "cannot copy " + from + ": " + error;
  return std::nullopt;
}

}  // namespace

bool MakePrivateFolders(const std::string& folder) {
  for (size_t slash = folder.find('/', 1); slash != std::string::npos;
       slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    // EEXIST is let through even when a file holds the name; the next level's mkdir then fails,
    // with ENOTDIR.
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  // The last mkdir's EEXIST could also be a non-folder, so the result is confirmed with stat, and
  // errno is set to ENOTDIR for the caller's message.
  if (IsFolder(folder)) return true;
  errno = ENOTDIR;
  return false;
}

RunTimeFolders ChooseRunTimeFolders(const std::string& programFolder, bool keepBesideProgram,
                                    const UserEnvironment& environment) {
  if (keepBesideProgram) return {true, programFolder, programFolder, programFolder};
  if (!Absolute(environment.home)) {
    // Without a home only absolute variables can name a folder; a partial set would scatter
    // the files, so none is used.
    return {};
  }
  return {false, UserFolder(environment.xdgConfigHome, environment.home, ".config/"),
          UserFolder(environment.xdgDataHome, environment.home, ".local/share/"),
          UserFolder(environment.xdgCacheHome, environment.home, ".cache/")};
}

bool KeepsFilesBesideProgram(const std::string& programFolder) {
  // Absolute comes first, so an empty or relative folder gives false without touching the disk.
  return Absolute(programFolder) && access(programFolder.c_str(), W_OK) == 0 &&
         !Exists(programFolder + kInstalledMarkFile);
}

UserEnvironment CurrentUserEnvironment() {
  UserEnvironment environment{Variable("XDG_CONFIG_HOME"), Variable("XDG_DATA_HOME"),
                              Variable("XDG_CACHE_HOME"), Variable("HOME")};
  // A set but empty HOME also falls back to the account's home. A relative HOME is kept here and
  // then rejected by ChooseRunTimeFolders.
  if (environment.home.empty()) environment.home = AccountHome();
  return environment;
}

std::vector<std::string> PrepareRunTimeFolders(const RunTimeFolders& folders,
                                               const std::string& programFolder) {
  if (folders.besideProgram) return {};
  // ChooseRunTimeFolders leaves config empty only when all three are empty, so checking config
  // alone is enough.
  if (folders.config.empty())
    return {
        "no home folder is known (HOME is unset or not absolute): settings, default command "
        "files and temporary files are not kept"};
  struct Purpose {
    // Purpose holds references into `folders`, so it is valid only during this call.
    const std::string& folder;
    const char* what;
  };
  const Purpose purposes[] = {
      {folders.config, "the settings folder"},
      {folders.data, "the folder of default command files"},
      {folders.cache, "the folder of logs and temporary files"},
  };
  std::vector<std::string> problems;
  for (const Purpose& purpose : purposes) {
    // Every folder is tried even after one fails. strerror reads the errno that MakePrivateFolders
    // left.
    if (!MakePrivateFolders(purpose.folder))
      problems.push_back(std::string("cannot create ") + purpose.what + " " + purpose.folder +
                         ": " + std::strerror(errno));
  }
  // No copy can succeed without a settings folder, so seeding is skipped and only the folder
  // problem is reported.
  if (!IsFolder(folders.config)) return problems;
  for (const char* name : kSeededSettingsFiles) {
    // A file the installation does not ship is skipped without a message.
    if (!Exists(programFolder + name)) continue;
    if (auto problem = SeedFile(programFolder + name, folders.config + name))
      problems.push_back(*problem);
  }
  return problems;
}

namespace {

struct ProcessFolders {
  RunTimeFolders folders;
  std::vector<std::string> problems;
};

const ProcessFolders& Prepared() {
  // A function-local static is initialised once, and concurrent first callers wait for it, so the
  // folders are chosen and prepared a single time per process.
  static const ProcessFolders prepared = [] {
    const std::string program = ProgramFolder();
    ProcessFolders result;
    result.folders =
        ChooseRunTimeFolders(program, KeepsFilesBesideProgram(program), CurrentUserEnvironment());
    result.problems = PrepareRunTimeFolders(result.folders, program);
    return result;
  }();
  return prepared;
}

}  // namespace

const RunTimeFolders& ProcessRunTimeFolders() {
  return Prepared().folders;
}

const std::vector<std::string>& RunTimeFolderProblems() {
  return Prepared().problems;
}

std::string ConfigFileToRead(const RunTimeFolders& folders, const std::string& programFolder,
                             const std::string& name) {
  // An empty config means no home, so the program folder's file is used without a disk check.
  if (!folders.config.empty() && Exists(folders.config + name)) return folders.config + name;
  return programFolder + name;
}

}  // namespace vorlik::platform
