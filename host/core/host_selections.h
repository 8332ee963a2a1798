// The user's host-wide choices that device operations depend on.
#pragma once

#include <cstdint>

#include "ic_types.h"

namespace vorlik::host {

inline constexpr int kDebugModeIsp = 2;
inline constexpr int kDebugModeXdata = 3;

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
