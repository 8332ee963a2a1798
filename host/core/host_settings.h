// The host's values in section "Vorlik" of its settings file.
#pragma once

#include <string>

#include "host/core/host_selections.h"

namespace vorlik::host {

inline constexpr const char* kHostSettingsFile = "VorlikSetting.ini";
inline constexpr const char* kHostSection = "Vorlik";

// "VorlikSetting.ini" in the settings folder of this process (the program folder of a build, the
// user's settings folder of an installed program); empty when no folder can keep settings.
std::string HostSettingsPath();

// The remembered comm type, 1 (AUX) when none is.
int ReadCommId(const std::string& path);
bool WriteCommId(const std::string& path, int commId);

// The auto-detect choice and the three slave addresses (each kept as the low byte).
void ReadSlaveSettings(const std::string& path, HostSelections& selections);

}  // namespace vorlik::host
