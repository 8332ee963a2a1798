// The kernel side of i2c-dev for tests: opening a node, the adapter's functions, and I2C_RDWR
// message arrays executed against a slave model the way an adapter puts them on the wire.
#pragma once

#include <filesystem>
#include <vector>

#include "transports/i2c_dev/i2c_dev_kernel.h"
#include "transports/i2c_slave_bus.h"

namespace vorlik::commlib::test {

class I2cDevKernelDouble : public i2c_dev::I2cDevKernel {
 public:
  explicit I2cDevKernelDouble(I2cSlaveBus& bus) : bus_(bus) {}

  int Open(const std::filesystem::path& device) override;
  int Functionality(int descriptor, unsigned long* functions) override;
  int SetTimeout(int descriptor, unsigned long tensOfMilliseconds) override;
  int Transfer(int descriptor, std::span<i2c_msg> messages) override;
  void Close(int descriptor) override;

  // What Open answers: 0 for a descriptor, or a negative errno value.
  int openResult = 0;
  unsigned long functions = I2C_FUNC_I2C | I2C_FUNC_SMBUS_EMUL;
  // The next transfers fail with this errno value, as many as `failingTransfers` says.
  int transferError = 0;
  int failingTransfers = 0;

  std::filesystem::path openedDevice;
  unsigned long timeout = 0;
  int transfers = 0;
  std::vector<std::vector<i2c_msg>> messageArrays;  // the shape of every transfer
  bool open = false;

 private:
  static constexpr int kDescriptor = 7;
  I2cSlaveBus& bus_;
};

}  // namespace vorlik::commlib::test
