// CVorlikComm: the host's one communication object. Around ScalerStop, ScalerRun and EnterIspMode
// it applies the slave addresses, brings the controller back after ISP, saves the bus settings
// for ISP work and identifies the controller; plug-ins receive its address and use it as a
// CLxComm.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include "common/comm/lx_comm.h"
#include "host/core/host_notices.h"
#include "host/core/host_selections.h"

namespace vorlik::host {

// Result "IC Type don't support!".
inline constexpr int32_t kIcTypeNotSupported = 0x1E;

class CVorlikComm : public CLxComm {
 public:
  int32_t ScalerStop() override;
  int32_t ScalerRun() override;
  int32_t EnterIspMode(uint32_t retries) override;

  void ApplySlaveAddresses();
  int32_t ResetIc();
  int32_t IdentifyChip(bool notify);

  // Receives the notices; none are given while it is null.
  HostNotices* mainWindow = nullptr;
  // The debug mode the library reported at the last ScalerStop or ScalerRun.
  int32_t lastDebugMode = kDebugModeXdata;

  HostSelections selections;
  // How the controller wait after ISP sleeps; replaceable so the wait can be observed.
  std::function<void(std::chrono::milliseconds)> sleep;

 private:
  int32_t WaitForControllerAfterIsp();
  int32_t PrepareBusForIsp();
  bool IsUsbBridge();
};

}  // namespace vorlik::host
