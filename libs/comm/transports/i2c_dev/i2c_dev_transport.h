// The i2c-dev transport: a kernel I2C adapter through /dev/i2c-N, every transfer one I2C_RDWR
// call (a write, or a write and a read joined by a repeated start) of messages of at most 8192
// bytes. How long a transfer may take is the adapter driver's to say (docs/hardware.md). The "GFXI2C" comm type uses
// it; the AUX transport runs its I2C over AUX through it too.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "libs/comm/bus/byte_transport.h"
#include "libs/comm/bus/open_failure.h"
#include "libs/comm/transports/i2c_dev/i2c_dev_kernel.h"

namespace vorlik::commlib::i2c_dev {

const TransportInfo& I2cDevTransportInfo();
// "i2c-dev:3,retries=2"; null, with the reason in *error, when the parameters are
// wrong. An adapter that cannot be used yet is opened again on every transfer
// (reopening_transport.h).
std::unique_ptr<ByteTransport> CreateI2cDevTransport(std::string_view parameters,
                                                     std::string* error);

// The codes failures are reported with: the graphics card I2C's, or the AUX channel's.
struct I2cDevResultCodes {
  int32_t open;
  int32_t notSupported;
  int32_t write;
  int32_t read;
};
inline constexpr I2cDevResultCodes kGraphicsI2cCodes{kGraphicsI2cInitFail, kGraphicsI2cNotSupported,
                                                     kGraphicsI2cWriteFail, kGraphicsI2cReadFail};

struct I2cDevOptions {
  unsigned bus = 0;
  uint32_t retries = 2;  // repeats of a transfer the slave did not acknowledge, where safe
  I2cDevResultCodes codes = kGraphicsI2cCodes;
  std::filesystem::path root = "/";  // where /dev and /sys are
};

// Opens root/dev/i2c-<bus> and checks that it does plain I2C transfers; null, with the code and
// the reason in *failure, when it can't be used.
std::unique_ptr<ByteTransport> OpenI2cDevTransport(const I2cDevOptions& options,
                                                   I2cDevKernel& kernel, OpenFailure* failure);

}  // namespace vorlik::commlib::i2c_dev
