// The kernel side of i2c-dev for tests, as the kernel documents it: opening a node, the adapter's
// functions, and I2C_RDWR message arrays executed against a slave model the way an adapter puts
// them on the wire. It answers what the kernel answers: the number of messages executed (fewer
// than given when the adapter stopped early), EINVAL past 42 messages or 8192 bytes in one, the
// adapter's errno values, and ENODEV on the descriptors of an adapter that was unplugged.
#pragma once

#include <filesystem>
#include <set>
#include <vector>

#include "libs/comm/bus/i2c_slave_bus.h"
#include "libs/comm/transports/i2c_dev/i2c_dev_kernel.h"

namespace vorlik::commlib::test {

class I2cDevKernelDouble : public i2c_dev::I2cDevKernel {
 public:
  explicit I2cDevKernelDouble(I2cSlaveBus& bus) : bus_(bus) {}
  ~I2cDevKernelDouble() override;

  int Open(const std::filesystem::path& device) override;
  int Functionality(int descriptor, unsigned long* functions) override;
  int Transfer(int descriptor, std::span<i2c_msg> messages) override;
  void Close(int descriptor) override;

  // The adapter goes away: every descriptor open on it answers ENODEV from now on, and opening
  // answers `unpluggedOpenError` (ENOENT once udev removed the node, ENXIO while it is still
  // there). PlugIn brings it back for descriptors opened afterwards.
  void Unplug(int unpluggedOpenError);
  void PlugIn();

  // What Open answers: 0 for a descriptor, or a negative errno value.
  int openResult = 0;
  unsigned long functions = I2C_FUNC_I2C | I2C_FUNC_SMBUS_EMUL;
  // The next transfers fail with this errno value, as many as `failingTransfers` says.
  int transferError = 0;
  int failingTransfers = 0;
  // The next transfer executes only this many of its messages and says so (an adapter that
  // stopped after the first one); -1: all of them.
  int executedMessages = -1;

  std::filesystem::path openedDevice;
  int opens = 0;
  int transfers = 0;
  std::vector<std::vector<i2c_msg>> messageArrays;  // the shape of every transfer
  std::set<int> openDescriptors;
  bool open() const { return !openDescriptors.empty(); }

 private:
  I2cSlaveBus& bus_;
  int nextDescriptor_ = 7;
  int unpluggedOpenError_ = 0;   // 0: plugged in
  std::set<int> deadDescriptors_;  // open on an adapter that went away
};

}  // namespace vorlik::commlib::test
