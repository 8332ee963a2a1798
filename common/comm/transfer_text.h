// One direction of a recorded transfer as the trace and the debug window show it:
// " w=3 [10-00-5a]", the kept bytes only ("-..." when there were more).
#pragma once

#include <cstdint>
#include <string>

#include "common/comm/comm_extras.h"

namespace vorlik::comm {

enum class HexCase { Lower, Upper };

void AppendTransferBytes(std::string& line, const char* direction, uint32_t length,
                         const uint8_t* kept, HexCase hexCase);

}  // namespace vorlik::comm
