// The user's host-wide choices that device operations depend on.
#pragma once

#include <cstdint>

#include "comm_ids.h"
#include "ic_types.h"

namespace vorlik::host {

using comm::kDebugModeIsp;
using comm::kDebugModeXdata;

struct HostSelections {
  bool autoDetectSlaveAddr = true;  // bAutoDetectSlaveAddr
  uint8_t ispSlaveAddr = 0x94;
  uint8_t ispContinuousSlaveAddr = 0x96;
  uint8_t debugSlaveAddr = 0x6A;
  int debugMode = kDebugModeXdata;
  int twoChipType = 0;  // 0 is the entry "Normal"
  int lastIcType = comm::kInitialIcType;
};

}  // namespace vorlik::host
