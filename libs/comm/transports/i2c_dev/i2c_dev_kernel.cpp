/*
 * Implements the I2cDevKernel seam with the real POSIX calls. Each failure becomes a negative
 * errno, so callers tell errors from descriptors and counts by sign alone.
 */
#include "libs/comm/transports/i2c_dev/i2c_dev_kernel.h"

#include <fcntl.h>
#include <linux/i2c-dev.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

namespace vorlik::commlib::i2c_dev {

namespace {

// I2C_RDWR's count of executed messages passes through; -1 becomes -errno.
int Status(int result) {
  return result < 0 ? -errno : result;
}

class LinuxKernel final : public I2cDevKernel {
 public:
  int Open(const std::filesystem::path& device) override {
    // O_CLOEXEC keeps the descriptor out of programs this process executes.
    const int descriptor = ::open(device.c_str(), O_RDWR | O_CLOEXEC);
    return descriptor < 0 ? -errno : descriptor;
  }
  int Functionality(int descriptor, unsigned long* functions) override {
    return ::ioctl(descriptor, I2C_FUNCS, functions) < 0 ? -errno : 0;
  }
  int Transfer(int descriptor, std::span<i2c_msg> messages) override {
    i2c_rdwr_ioctl_data data{messages.data(), static_cast<__u32>(messages.size())};
    return Status(::ioctl(descriptor, I2C_RDWR, &data));
  }
  void Close(int descriptor) override { ::close(descriptor); }
};

}  // namespace

I2cDevKernel& LinuxI2cDevKernel() {
  static LinuxKernel kernel;
  return kernel;
}

}  // namespace vorlik::commlib::i2c_dev
