/*
 * Wraps the library's stop, run and ISP entry with host-side steps, and each call first applies
 * the slave addresses from the selections. ScalerStop compares the library's debug mode with
 * lastDebugMode, which is kept by each stop and run. When the controller has left ISP, ScalerStop
 * resets it and polls until it answers. Over a USB bridge, ISP work first saves the bus settings
 * and sets the ISP bus speed and waiting mode, and ScalerRun or ResetIc restores them. Successful
 * stops and ISP entries end by reading two identification bytes and rejecting controllers that are
 * not supported.
 */
#include "host/core/vorlik_comm.h"

#include <thread>

#include "common/comm/ic_types.h"

namespace vorlik::host {

namespace {

// The wait after ISP makes up to 30 attempts 100 ms apart, so about three seconds pass before it
// gives up.
constexpr int kPollAttempts = 30;
constexpr std::chrono::milliseconds kPollInterval{100};
constexpr std::chrono::milliseconds kSettleTime{10};
// This is the bus speed handed to the library's SetI2CSpeed for ISP work over a USB bridge, after
// the current settings were saved.
constexpr uint32_t kIspBusSpeed = 200;
using comm::kCommNewNorvaneUsb;
using comm::kCommNorvaneUsb;
// These are values of selections.twoChipType. Both 2 and 3 let the second chip's families pass
// identification, and only 3 also runs the second chip's script.
constexpr int kTwoChipThroughMaster = 2;
constexpr int kTwoChipSpecialComm = 3;

// The controller has left ISP since the last stop: it must be brought back and waited for.
bool LeftIspSinceLastStop(int32_t lastMode, int32_t currentMode) {
  // From last mode 2, a change to 1, 3 or 4 counts, and from 4 only a change to 1 or 3 does. Any
  // other last mode, or an unchanged one such as 2 to 2, gives false.
  if (lastMode == 2) return currentMode == 1 || currentMode == 3 || currentMode == 4;
  if (lastMode == 4) return currentMode == 1 || currentMode == 3;
  return false;
}

}  // namespace

void CVorlikComm::ApplySlaveAddresses() {
  // Auto detection takes precedence over both fixed address sets.
  if (selections.autoDetectSlaveAddr) {
    AutoDetectSlaveAddr();
    return;
  }
  // Any nonzero two-chip type uses the two-chip address set.
  if (selections.twoChipType != 0) {
    SetIspSlave(selections.twoChipIspSlaveAddr);
    SetIspContinuousSlave(selections.twoChipIspContinuousSlaveAddr);
    SetDebugSlave(selections.twoChipDebugSlaveAddr);
    return;
  }
  SetIspSlave(selections.ispSlaveAddr);
  SetIspContinuousSlave(selections.ispContinuousSlaveAddr);
  SetDebugSlave(selections.debugSlaveAddr);
}

bool CVorlikComm::IsUsbBridge() {
  int32_t commId = GetCommID();
  // Only the two bridge ids count, so the FTDI comm type gets no bus preparation.
  return commId == kCommNorvaneUsb || commId == kCommNewNorvaneUsb;
}

int32_t CVorlikComm::PrepareBusForIsp() {
  // The settings are saved before the speed changes, so that RestoreBusSettings in ScalerRun or
  // ResetIc can bring them back.
  if (mainWindow) mainWindow->SaveBusSettings();
  if (fn.SetI2CSpeed) fn.SetI2CSpeed(kIspBusSpeed);
  // Without a SetWaitingMode function the result is kMissing, and otherwise its result is
  // returned.
  if (!fn.SetWaitingMode) return kMissing;
  return fn.SetWaitingMode(0, 10);
}

int32_t CVorlikComm::WaitForControllerAfterIsp() {
  int32_t readResult = kMissing;
  for (int attempt = 0; attempt < kPollAttempts; ++attempt) {
    if (sleep) {
      sleep(kPollInterval);
    } else {
      std::this_thread::sleep_for(kPollInterval);
    }
    // This calls the library's stop directly, not CVorlikComm::ScalerStop, so the wait does not
    // recurse. A read of register 0 that returns 0 ends the wait with success.
    if (fn.ScalerStop) fn.ScalerStop();
    uint8_t id0 = 0;
    readResult = fn.ReadRegEx ? fn.ReadRegEx(0x0000, &id0) : kMissing;
    if (readResult == 0) return 0;
  }
  // After 30 failed attempts, the last read result is returned, which is kMissing when no
  // ReadRegEx function exists.
  return readResult;
}

int32_t CVorlikComm::ScalerStop() {
  int32_t currentMode = GetDebugMode();
  if (mainWindow) mainWindow->DebugMessageNotice();
  ApplySlaveAddresses();

  // ResetIc switches to ISP, enters it with 10 retries and returns to the selected debug mode
  // before the poll checks that the controller answers again.
  if (LeftIspSinceLastStop(lastDebugMode, currentMode)) {
    ResetIc();
    int32_t waitResult = WaitForControllerAfterIsp();
    if (waitResult != 0) {
      // Remember the mode anyway, so the next stop does not wait again.
      lastDebugMode = currentMode;
      return waitResult;
    }
  }
  lastDebugMode = currentMode;

  if (selections.twoChipType == kTwoChipSpecialComm && mainWindow)
    mainWindow->RunSecondChipScript();

  // The bus is prepared only when the selected debug mode is ISP, and ScalerRun restores it under
  // the same condition.
  if (IsUsbBridge() && selections.debugMode == kDebugModeIsp) {
    int32_t result = PrepareBusForIsp();
    if (result != 0) return result;
  }

  if (!fn.ScalerStop) return kMissing;
  if (int32_t result = fn.ScalerStop(); result != 0) return result;
  // At least the settle time; a sleep, not a spin, so the wait costs no processor time.
  std::this_thread::sleep_for(kSettleTime);
  // The settle sleep runs only after a successful library stop, and identification then sends the
  // ChipIdentified notice.
  return IdentifyChip(true);
}

int32_t CVorlikComm::ScalerRun() {
  if (mainWindow) mainWindow->DebugMessageNotice();
  ApplySlaveAddresses();
  if (!fn.ScalerRun) return kMissing;
  if (int32_t result = fn.ScalerRun(); result != 0) return result;
  // The mode is recorded only after a successful run, so a failed run leaves the value from the
  // last stop.
  lastDebugMode = GetDebugMode();
  if (IsUsbBridge() && selections.debugMode == kDebugModeIsp && mainWindow)
    mainWindow->RestoreBusSettings();
  return 0;
}

int32_t CVorlikComm::EnterIspMode(uint32_t retries) {
  if (mainWindow) mainWindow->DebugMessageNotice();
  ApplySlaveAddresses();
  // Unlike ScalerStop, the bus is prepared for any bridge whatever the selected debug mode.
  if (IsUsbBridge()) {
    int32_t result = PrepareBusForIsp();
    if (result != 0) return result;
  }
  if (selections.twoChipType == kTwoChipSpecialComm && mainWindow)
    mainWindow->RunSecondChipScript();
  if (!fn.EnterIspMode) return kMissing;
  if (int32_t result = fn.EnterIspMode(retries); result != 0) return result;
  // Identification runs here without a notice.
  return IdentifyChip(false);
}

int32_t CVorlikComm::ResetIc() {
  ApplySlaveAddresses();
  // Any nonzero result from the mode switch or from ISP entry is returned at once, which skips the
  // writes and the return to the selected mode below.
  if (int32_t result = SetDebugMode(kDebugModeIsp); result != 0) return result;
  if (int32_t result = EnterIspMode(10); result != 0) return result;
  // When no IC type is known yet, identification runs first, with a notice.
  if (selections.lastIcType == 0) {
    if (int32_t result = IdentifyChip(true); result != 0) return result;
  }
  if (selections.lastIcType == 74) {
    if (int32_t result = WriteRegBitEx(0x000A, 0xBF, 0x40); result != 0) return result;
  }
  WriteMcuRegBit(0xEE, 0xFD, 0x02);
  if (IsUsbBridge() && mainWindow) mainWindow->RestoreBusSettings();
  // The reset ends by switching back to the debug mode the user selected.
  return SetDebugMode(selections.debugMode);
}

int32_t CVorlikComm::IdentifyChip(bool notify) {
  uint8_t savedPage = 0, id0 = 0, id1 = 0;
  // Register 0x9F is read before the two extended reads and written back after them, so it keeps
  // its value. The read results are not checked, so a failed read leaves an id byte at 0.
  ReadReg(0x9F, &savedPage);
  ReadRegEx(0x0000, &id0);
  ReadRegEx(0x000F, &id1);
  WriteReg(0x9F, savedPage);

  int icType = comm::IdentifyIcType(id0, id1);
  // An unsupported type still passes with two-chip type 2 or 3 when it is 45, 47 or 54. For
  // example, type 47 with twoChipType 3 returns 0, and with twoChipType 1 it returns
  // kIcTypeNotSupported.
  if (comm::SupportOf(icType) != comm::IcSupport::Supported) {
    bool twoChip = selections.twoChipType == kTwoChipThroughMaster ||
                   selections.twoChipType == kTwoChipSpecialComm;
    bool secondChipFamily = icType == 45 || icType == 47 || icType == 54;
    if (!(twoChip && secondChipFamily)) return kIcTypeNotSupported;
  }
  // Only the low four bits of the second byte are passed: for example, id1 0x3A gives 10.
  if (notify && mainWindow) mainWindow->ChipIdentified(icType, id1 & 0x0F);
  return 0;
}

}  // namespace vorlik::host
