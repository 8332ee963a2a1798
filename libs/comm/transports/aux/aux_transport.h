// The aux transport: the DisplayPort AUX channel of a graphics card's connector. Its I2C
// transfers go over AUX through the kernel's I2C adapter of that channel (the i2c-dev transport
// does them, with the AUX result codes); native DPCD access is the DpcdChannel of the same
// channel. The "AUX" comm type uses it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "libs/comm/bus/byte_transport.h"
#include "libs/comm/bus/open_failure.h"
#include "libs/comm/transports/aux/dpcd_channel.h"
#include "libs/comm/transports/i2c_dev/i2c_dev_kernel.h"

namespace vorlik::commlib::aux {

const TransportInfo& AuxTransportInfo();
// "aux:0,retries=2"; null, with the reason in *error, when the parameters are wrong. A channel
// that cannot be used yet is opened again on every transfer (reopening_transport.h).
std::unique_ptr<ByteTransport> CreateAuxTransport(std::string_view parameters, std::string* error);

struct AuxOptions {
  unsigned channel = 0;  // N of /dev/drm_dp_auxN
  uint32_t retries = 2;
  std::filesystem::path root = "/";
};

std::unique_ptr<ByteTransport> OpenAuxTransport(const AuxOptions& options,
                                                i2c_dev::I2cDevKernel& kernel,
                                                OpenFailure* failure);

// Native DPCD access to root/dev/drm_dp_auxN.
std::unique_ptr<DpcdChannel> OpenDpcdChannel(const std::filesystem::path& root, unsigned channel,
                                             DpcdAccess access, OpenFailure* failure);

}  // namespace vorlik::commlib::aux
