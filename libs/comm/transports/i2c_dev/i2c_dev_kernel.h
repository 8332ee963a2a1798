// The kernel calls of the i2c-dev transport (open, the I2C_FUNCS and I2C_RDWR ioctls, close)
// behind one seam, so that tests execute the messages the transport sends against a slave model
// instead of a /dev/i2c-N node.
#pragma once

#include <linux/i2c.h>

#include <cstddef>
#include <filesystem>
#include <span>

namespace vorlik::commlib::i2c_dev {

// What one I2C_RDWR call may carry: the kernel refuses (EINVAL) a message longer than 8192 bytes
// and more than 42 messages (I2C_RDWR_IOCTL_MAX_MSGS).
inline constexpr size_t kMaxMessageBytes = 8192;
inline constexpr size_t kMaxMessagesPerCall = 42;

// Every call returns a negative errno value on failure.
class I2cDevKernel {
 public:
  virtual ~I2cDevKernel() = default;
  // A descriptor.
  virtual int Open(const std::filesystem::path& device) = 0;
  // 0.
  virtual int Functionality(int descriptor, unsigned long* functions) = 0;
  // One combined transfer: a repeated start between the messages, one stop at the end. Returns
  // the number of messages the adapter executed, which may be fewer than were given.
  virtual int Transfer(int descriptor, std::span<i2c_msg> messages) = 0;
  virtual void Close(int descriptor) = 0;
};

// The running kernel's.
I2cDevKernel& LinuxI2cDevKernel();

}  // namespace vorlik::commlib::i2c_dev
