// Exports without meaning for the devices this library reaches so far (modes of particular
// adapters, DDC/CI, flash, DDR, SPI bridges, USB packets, sniffer boards): they report
// "Function not support !", and the getters among them 0.
#include "libs/comm/exports.h"

namespace {

// Every stub below that is not a getter returns this code. Each body is a constant return that
// cannot throw, so none of them needs to go through Guarded.
constexpr int32_t kNo = vorlik::commlib::kFunctionNotSupported;

}  // namespace

// One line per export: the list reads as a table.
// clang-format off
int32_t GetDeviceHandler() { return 0; }
// Getters answer 0 rather than kNo, which is the same value Guarded gives a getter whose call
// could not be carried out. Only GetDeviceHandler, this one and the next return 0.
int32_t GetSMBUSDataType() { return 0; }
int32_t GetFTDIGetAckStatus() { return 0; }

// Setters ignore every argument. The unnamed parameters keep the exported signature without
// warnings about unused values, and no state is changed.
int32_t SetAuxMode(uint32_t, uint32_t) { return kNo; }
int32_t SetSMBUSDataType(uint32_t) { return kNo; }
int32_t SetFTDIGetAck(uint32_t) { return kNo; }
int32_t SetNewNorvaneUSBMode(uint32_t) { return kNo; }
int32_t SetI2CDebugPort(uint32_t, uint32_t) { return kNo; }
int32_t SetI2CoverAUXDebugPort() { return kNo; }
int32_t SetIDevInComm(uint32_t) { return kNo; }

// Read forms never touch the caller's buffer: whatever it held before the call is still there
// after kNo, so a caller must check the result before using it.
int32_t ReadSysDevice(uint32_t, uint32_t, uint32_t, uint32_t, uint8_t*) { return kNo; }
int32_t WriteSysDevice(uint32_t, uint32_t, uint32_t, uint32_t, const uint8_t*) { return kNo; }
int32_t ReadWordSysDevice(uint32_t, uint32_t, uint32_t, uint32_t, uint8_t*) { return kNo; }
int32_t WriteWordSysDevice(uint32_t, uint32_t, uint32_t, uint32_t, const uint8_t*) { return kNo; }
int32_t NativeWrite(uint32_t, uint32_t, const uint8_t*) { return kNo; }
int32_t NativeRead(uint32_t, uint32_t, uint8_t*) { return kNo; }
int32_t DDCCIWrite(uint32_t, uint32_t, const uint8_t*, uint32_t) { return kNo; }
int32_t DDCCIRead(uint32_t, uint32_t, uint8_t*, uint32_t) { return kNo; }

// The Ex forms take one more uint32_t than the plain forms, yet every one returns kNo without
// looking at any argument.
int32_t I2CWriteSegment(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, const uint8_t*) {
  return kNo;
}
int32_t I2CWriteSegmentEx(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                          const uint8_t*) {
  return kNo;
}
int32_t I2CReadSegment(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint8_t*) { return kNo; }
int32_t I2CReadSegmentEx(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint8_t*) {
  return kNo;
}

// Nothing is written into the wchar_t buffer, so it must not be read as a zero-terminated path
// after this call.
int32_t GetUsbDevicePath(uint32_t, wchar_t*) { return kNo; }
int32_t SelectUsbByDevicePath(const wchar_t*) { return kNo; }
int32_t SelectUsbByIndex(uint32_t) { return kNo; }
int32_t SendUsbPacket(uint32_t, const uint8_t*, uint32_t, uint32_t, uint32_t) { return kNo; }
int32_t ReceiveUsbPacket(uint32_t, uint8_t*, uint32_t, uint32_t, uint32_t) { return kNo; }

// NeedSetMcuDefault and CompleteIspFlowInISPBoard take no arguments but still answer kNo, not 0,
// because they are not among the getters.
int32_t WriteFlashData(uint32_t, uint32_t, const uint8_t*) { return kNo; }
int32_t ReadFlashData(uint32_t, uint32_t, uint8_t*) { return kNo; }
int32_t ConfigProgramFlash(uint32_t) { return kNo; }
int32_t NeedSetMcuDefault() { return kNo; }
int32_t CompleteIspFlowInISPBoard() { return kNo; }

// Counts and pointers are never examined, so a zero count or a null pointer gets kNo just as a
// well-formed request does.
int32_t ReadDDRRegEx(uint32_t, uint32_t*) { return kNo; }
int32_t WriteDDRRegEx(uint32_t, uint32_t) { return kNo; }
int32_t ReadDDRRegsEx(uint32_t, uint32_t, uint32_t*, uint32_t) { return kNo; }
int32_t WriteDDRRegsEx(uint32_t, uint32_t, const uint32_t*, uint32_t) { return kNo; }
int32_t ReadDDRCPURegEx(uint32_t, uint32_t, uint32_t*) { return kNo; }
int32_t WriteDDRCPURegEx(uint32_t, uint32_t, uint32_t) { return kNo; }
int32_t ReadDDRCPURegsEx(uint32_t, uint32_t, uint32_t, uint32_t*, uint32_t) { return kNo; }
int32_t WriteDDRCPURegsEx(uint32_t, uint32_t, uint32_t, const uint32_t*, uint32_t) { return kNo; }

int32_t ReadPWM2SPIReg(uint32_t, uint32_t, uint32_t, uint8_t*) { return kNo; }
int32_t WritePWM2SPIReg(uint32_t, uint32_t, uint32_t, const uint8_t*) { return kNo; }
int32_t ReadPWM2SPIDev(uint32_t, uint32_t, uint32_t, uint8_t*) { return kNo; }
int32_t WritePWM2SPIDev(uint32_t, uint32_t, uint32_t, const uint8_t*) { return kNo; }
int32_t ReadPWM2SPIWordReg(uint32_t, uint32_t, uint32_t, uint8_t*) { return kNo; }
int32_t WritePWM2SPIWordReg(uint32_t, uint32_t, uint32_t, const uint8_t*) { return kNo; }
int32_t ReadPWM2SPIWordDev(uint32_t, uint32_t, uint32_t, uint8_t*) { return kNo; }
int32_t WritePWM2SPIWordDev(uint32_t, uint32_t, uint32_t, const uint8_t*) { return kNo; }

// AuxSnifferStart starts nothing, so ReadAuxSniffer never has data to return and answers kNo as
// well.
int32_t ReadAuxSniffer(uint8_t*, uint32_t) { return kNo; }
int32_t AuxSnifferStart() { return kNo; }
int32_t GetAuxSnifferConfigPara(uint8_t*, uint32_t) { return kNo; }
int32_t CheckSnifferBoardCustomerId(const uint8_t*, uint32_t) { return kNo; }
// clang-format on
