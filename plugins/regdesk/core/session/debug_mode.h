// Debug Mode of the register page: the command-table files of the controller's "WD_DB/" folder
// that enable its debug functions, run one after another.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/comm/lx_comm.h"

namespace vorlik::regdesk {

inline constexpr char kDebugModeFolder[] = "WD_DB/";

// A "*.bin" file (the extension in any case) qualifies when its lower-cased name contains "_"
// and contains "enable" somewhere after its first character.
bool QualifiesForDebugMode(std::string_view fileName);

// The qualifying files of `folder` (ending in "/"), as paths, in name order without regard to
// case; none when the folder cannot be listed.
std::vector<std::string> DebugModeFiles(const std::string& folder);

// Runs each file's bytes as a command table, in order; a file that cannot be read counts as 0.
// The first non-zero result ends the run and is returned.
int32_t RunDebugModeFiles(const std::vector<std::string>& files, CLxComm& comm);

}  // namespace vorlik::regdesk
