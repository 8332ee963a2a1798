// The result codes this library returns (0 = success). The host turns them into text.
#pragma once

#include <cstdint>

namespace vorlik::commlib {

inline constexpr int32_t kOk = 0;
inline constexpr int32_t kNotInitialized = 0x0006;        // "DLL is not initialized"
inline constexpr int32_t kUnsupportedParameter = 0x0007;  // "Unsupport parameter!"
inline constexpr int32_t kUnsupportedDebugMode = 0x0008;  // "Unsupport debug mode!"
inline constexpr int32_t kCommTypeNotSupported = 0x0013;  // "Comm Type Not Support!"
inline constexpr int32_t kFunctionNotSupported = 0x0018;  // "Function not support !"
inline constexpr int32_t kInvalidParameter = 0x0B02;      // "Invalid Parameter!"
inline constexpr int32_t kWriteFail = 0x0B03;             // "Write fail!"
inline constexpr int32_t kReadFail = 0x0B05;              // "Read fail!"
inline constexpr int32_t kI2cNoAck = 0x0B0E;              // "I2C no ack!"
inline constexpr int32_t kI2cPollingError = 0x0B0F;       // "I2C polling error!"

// The real buses' failures, in the groups of their comm types.
inline constexpr int32_t kAuxInitFail = 0x0800;             // "Aux Init fail!"
inline constexpr int32_t kAuxReadFail = 0x0802;             // "Aux Read fail!"
inline constexpr int32_t kAuxWriteFail = 0x0803;            // "Aux Write fail!"
inline constexpr int32_t kAuxNativeWriteFail = 0x0805;      // "Aux Native Write fail!"
inline constexpr int32_t kAuxNativeReadFail = 0x0806;       // "Aux Native Read fail!"
inline constexpr int32_t kFtdiNoDevice = 0x1C03;            // "Select FTDIUsb Fail!"
inline constexpr int32_t kFtdiMpsseModeFail = 0x1C04;       // "Set MPSSE Mode Fail!"
inline constexpr int32_t kFtdiBadCommandTestFail = 0x1C09;  // "Test Bad Command Fail!"
inline constexpr int32_t kFtdiReadTimeout = 0x1C0D;         // "Wait Read Queue Timeout!"
inline constexpr int32_t kFtdiReadFail = 0x1C0F;            // "FTDIUsb Read Fail!"
inline constexpr int32_t kFtdiWriteFail = 0x1C10;           // "FTDIUsb Write Fail!"
inline constexpr int32_t kGraphicsI2cInitFail = 0x2200;     // "Graphics I2C Init fail!"
inline constexpr int32_t kGraphicsI2cNotSupported = 0x2201; // "Graphics I2C not support!"
inline constexpr int32_t kGraphicsI2cWriteFail = 0x2204;    // "Graphics I2C Write fail!"
inline constexpr int32_t kGraphicsI2cReadFail = 0x2205;     // "Graphics I2C Read fail!"

}  // namespace vorlik::commlib
