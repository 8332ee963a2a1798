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

}  // namespace vorlik::commlib
