/*
 * Finds, lists, saves and deletes named default script files, stored as name plus ".bin" in a
 * kDefaultFolderName subfolder of two folders: the program folder and a settings folder. A lookup
 * prefers the settings copy, a save writes only to the settings folder, and a delete removes both
 * copies. Failures the user must see go through UserPrompt.
 */
#include "plugins/scriptor/core/default_files.h"

#include <algorithm>
#include <filesystem>

#include "common/files/program_paths.h"

namespace vorlik::scriptor {

namespace {

namespace fs = std::filesystem;

constexpr int kDeleteAttempts = 100;

std::string FileIn(const std::string& folder, const std::string& name) {
  // Plain concatenation, so `folder` must already end with a path separator.
  return folder + kDefaultFolderName + name + ".bin";
}

bool Exists(const std::string& path) {
  std::error_code error;
  return fs::exists(path, error);
}

}  // namespace

DefaultFolders DefaultFoldersFor(const std::string& programFolder, const std::string& settingsPath,
                                 const platform::RunTimeFolders& runTime) {
  // The settings folder is the settings file's own folder when running beside the program or when
  // no data folder is set; otherwise it is the run-time data folder.
  if (runTime.besideProgram || runTime.data.empty())
    return {programFolder, files::GetFolderOfPath(settingsPath)};
  return {programFolder, runTime.data};
}

std::vector<std::string> DefaultFileNames(const DefaultFolders& folders) {
  std::vector<std::string> names;
  for (const std::string& folder : {folders.program, folders.settings}) {
    std::error_code error;
    // A missing or unreadable folder sets `error` and contributes no names, without throwing.
    for (const auto& entry : fs::directory_iterator(folder + kDefaultFolderName, error)) {
      std::string file = entry.path().filename().string();
      // Only a file DefaultFilePath would find: its name and ".bin" exactly.
      if (!entry.is_regular_file(error) || file.size() <= 4 || !file.ends_with(".bin")) continue;
      std::string name = file.substr(0, file.size() - 4);
      // A name present in both folders is listed once, and the sorted result does not depend on
      // folder order.
      if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string DefaultFilePath(const DefaultFolders& folders, const std::string& name) {
  std::string path = FileIn(folders.settings, name);
  return Exists(path) ? path : FileIn(folders.program, name);
}

bool AcceptDefaultName(const std::string& name, const std::vector<std::string>& names,
                       platform::UserPrompt& prompt) {
  if (name.empty()) {
    prompt.Message(kNameNullMessage);
    return false;
  }
  bool exists = std::find(names.begin(), names.end(), name) != names.end();
  // An empty name is refused with a message; a name already listed needs the user to answer Ok
  // before it is accepted.
  return !exists || prompt.Message(kNameExistsQuestion, platform::PromptButtons::OkCancel) ==
                        platform::PromptAnswer::Ok;
}

bool SaveToDefault(ScriptFiles& files, const DefaultFolders& folders, const std::string& name,
                   platform::UserPrompt& prompt) {
  std::error_code error;
  // A failure to create the folder is ignored here; the is_directory check below decides.
  fs::create_directories(folders.settings + kDefaultFolderName, error);
  if (!fs::is_directory(folders.settings + kDefaultFolderName, error)) {
    prompt.Message(kCreateDirFailMessage);
    return false;
  }
  // Default files are always plain, so that every installation can read them.
  files.encrypt = false;
  return files.SaveScript(FileIn(folders.settings, name));
}

bool DeleteDefaultFile(const DefaultFolders& folders, const std::string& name,
                       platform::UserPrompt& prompt) {
  bool gone = true;
  for (const std::string& folder : {folders.settings, folders.program}) {
    std::string path = FileIn(folder, name);
    // A remove that leaves the file in place is retried, up to kDeleteAttempts times per folder.
    for (int attempt = 0; attempt < kDeleteAttempts && Exists(path); ++attempt) {
      std::error_code error;
      fs::remove(path, error);
    }
    // Both folders are always tried, but one copy left behind makes the whole delete count as
    // failed.
    gone = gone && !Exists(path);
  }
  if (!gone) prompt.Message(kDeleteFailMessage);
  return gone;
}

}  // namespace vorlik::scriptor
