// The kernel calls of the i2c-dev transport (open, the I2C_FUNCS, I2C_TIMEOUT and I2C_RDWR
// ioctls, close) behind one seam, so that tests execute the messages the transport sends against
// a slave model instead of a /dev/i2c-N node.
#pragma once

#include <linux/i2c.h>

#include <filesystem>
#include <span>

namespace vorlik::commlib::i2c_dev {

// Every call returns 0 (Open: a descriptor) or a negative errno value.
class I2cDevKernel {
 public:
  virtual ~I2cDevKernel() = default;
  virtual int Open(const std::filesystem::path& device) = 0;
  virtual int Functionality(int descriptor, unsigned long* functions) = 0;
  virtual int SetTimeout(int descriptor, unsigned long tensOfMilliseconds) = 0;
  // One combined transfer: a repeated start between the messages, one stop at the end.
  virtual int Transfer(int descriptor, std::span<i2c_msg> messages) = 0;
  virtual void Close(int descriptor) = 0;
};

// The running kernel's.
I2cDevKernel& LinuxI2cDevKernel();

}  // namespace vorlik::commlib::i2c_dev
