// The user's host-wide choices that device operations depend on.
#pragma once

#include <cstdint>

#include "common/comm/comm_ids.h"
#include "common/comm/ic_types.h"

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
  // The addresses of the selected two-chip entry. With a type other than 0 they stand in for the
  // three above, so that an operation does not take the first chip's addresses back.
  uint8_t twoChipIspSlaveAddr = 0x94;
  uint8_t twoChipIspContinuousSlaveAddr = 0x96;
  uint8_t twoChipDebugSlaveAddr = 0x6A;
  int lastIcType = comm::kInitialIcType;
};

}  // namespace vorlik::host
