// The settings file of this deliverable. Each deliverable (the host, every plug-in) links its own
// copy of this library with hidden symbols, so each keeps its own current path: a plug-in is
// given the host's path and falls back to "Setting.ini" in the settings folder (beside the program
// in a build folder, the user's settings folder of an installed program) when it was given none.
#pragma once

#include <string>
#include <string_view>

namespace vorlik::files {

// Longest settings path in characters; a longer one cannot cross the plug-in boundary.
inline constexpr size_t kMaxSettingsPathCharacters = 259;

// `folder` + "Setting.ini"; empty when that is longer than kMaxSettingsPathCharacters or the
// folder is unknown (empty).
std::string SettingsPathIn(std::string_view folder);

// Makes SettingsPathIn(the process's settings folder) the current settings path (possibly empty).
void DefaultSettingsPath();

// The current settings path; empty until one is set. Safe to call from any thread.
std::string CurrentSettingsPath();
void SetCurrentSettingsPath(std::string path);

}  // namespace vorlik::files
