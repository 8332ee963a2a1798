/*
 * Reads and writes the host's keys in section kHostSection through the platform profile functions,
 * with the path from HostSettingsPath passed to each call.
 */
#include "host/core/host_settings.h"

#include "platform/core/profile.h"
#include "platform/core/user_folders.h"

namespace vorlik::host {

std::string HostSettingsPath() {
  const std::string& folder = platform::ProcessRunTimeFolders().config;
  // An empty config folder gives an empty path rather than the bare file name, which would resolve
  // against the working directory.
  return folder.empty() ? std::string() : folder + kHostSettingsFile;
}

int ReadCommId(const std::string& path) {
  return static_cast<int>(platform::ReadProfileInt(kHostSection, "CommID", 1, path));
}

bool WriteCommId(const std::string& path, int commId) {
  return platform::WriteProfileString(kHostSection, "CommID", std::to_string(commId).c_str(),
                                      path);
}

void ReadSlaveSettings(const std::string& path, HostSelections& selections) {
  const platform::ProfileFile file(path);  // read once for all its keys
  auto read = [&](const char* key, int defaultValue) {
    return file.ReadInt(kHostSection, key, defaultValue);
  };
  selections.autoDetectSlaveAddr = read("bAutoDetectSlaveAddr", 1) != 0;
  // The defaults 148, 150 and 106 are 0x94, 0x96 and 0x6A, as in HostSelections; the cast keeps
  // only the low byte, so a stored 404 (0x194) reads as 148.
  selections.ispSlaveAddr = static_cast<uint8_t>(read("IspSlaveAddr", 148));
  selections.ispContinuousSlaveAddr = static_cast<uint8_t>(read("IspContinuousSlaveAddr", 150));
  selections.debugSlaveAddr = static_cast<uint8_t>(read("DebugSlaveAddr", 106));
}

}  // namespace vorlik::host
