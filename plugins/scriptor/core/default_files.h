// Default command files: plain .bin scripts in DefaultGT/ of the program folder and DefaultGT/ of
// the user's folder (the settings file's folder beside the program, the user's data folder of an
// installed program), offered by name. New files go to the user's folder, and a name is looked up
// there first.
#pragma once

#include <string>
#include <vector>

#include "plugins/scriptor/core/list_editing.h"  // kDeleteQuestion, asked before a default file is deleted too
#include "platform/core/user_folders.h"
#include "plugins/scriptor/core/script_files.h"

namespace vorlik::scriptor {

inline constexpr char kDefaultFolderName[] = "DefaultGT/";
inline constexpr char kNameNullMessage[] = "Name should not be null!";
inline constexpr char kNameExistsQuestion[] = "Name exists, replace it?";
inline constexpr char kCreateDirFailMessage[] = "Create dir fail!";
inline constexpr char kDeleteFailMessage[] = "Delete fail!";
inline constexpr char kSaveFirstQuestion[] =
    "Current changed will be lost, do you want to save first?";

struct DefaultFolders {
  std::string program;   // folder of the program, ending in '/'
  std::string settings;  // the user's folder, ending in '/'
};

// The folders of a page whose settings file is `settingsPath`, in a process whose run-time files
// are kept in `runTime`.
DefaultFolders DefaultFoldersFor(const std::string& programFolder, const std::string& settingsPath,
                                 const platform::RunTimeFolders& runTime);

// Names (without ".bin") of both folders, each once, sorted. Names are compared as the file
// system compares them, case included: "TEST" and "test" are two files.
std::vector<std::string> DefaultFileNames(const DefaultFolders& folders);

// The settings folder's file when it exists, otherwise the program folder's.
std::string DefaultFilePath(const DefaultFolders& folders, const std::string& name);

// Dialog 6003's OK: false (after the message or a Cancel) when the dialog must stay open. Only
// a name of the same spelling, case included, replaces a file and asks first.
bool AcceptDefaultName(const std::string& name, const std::vector<std::string>& names,
                       platform::UserPrompt& prompt);

// Writes the script as a plain .bin into the user's DefaultGT/.
bool SaveToDefault(ScriptFiles& files, const DefaultFolders& folders, const std::string& name,
                   platform::UserPrompt& prompt);

// Deletes the name's file from both folders; false (after kDeleteFailMessage) when one stays.
bool DeleteDefaultFile(const DefaultFolders& folders, const std::string& name,
                       platform::UserPrompt& prompt);

}  // namespace vorlik::scriptor
