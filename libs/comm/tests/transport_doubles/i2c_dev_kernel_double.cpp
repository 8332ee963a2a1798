#include "transport_doubles/i2c_dev_kernel_double.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace vorlik::commlib::test {

int I2cDevKernelDouble::Open(const std::filesystem::path& device) {
  openedDevice = device;
  if (openResult < 0) return openResult;
  open = true;
  return kDescriptor;
}

int I2cDevKernelDouble::Functionality(int descriptor, unsigned long* result) {
  EXPECT_EQ(descriptor, kDescriptor);
  *result = functions;
  return 0;
}

int I2cDevKernelDouble::SetTimeout(int descriptor, unsigned long tensOfMilliseconds) {
  EXPECT_EQ(descriptor, kDescriptor);
  timeout = tensOfMilliseconds;
  return 0;
}

int I2cDevKernelDouble::Transfer(int descriptor, std::span<i2c_msg> messages) {
  EXPECT_EQ(descriptor, kDescriptor);
  EXPECT_TRUE(open) << "a transfer on a closed descriptor";
  ++transfers;
  messageArrays.emplace_back(messages.begin(), messages.end());
  if (failingTransfers > 0) {
    --failingTransfers;
    return -transferError;
  }
  // An adapter's combined transfer: a start (repeated between messages) with each message's
  // address, its bytes, one stop.
  for (const i2c_msg& message : messages) {
    const bool reading = message.flags & I2C_M_RD;
    if (!bus_.Start(static_cast<uint8_t>(message.addr << 1 | (reading ? 1 : 0)))) {
      bus_.Stop();
      return -ENXIO;
    }
    for (size_t i = 0; i < message.len; ++i) {
      if (reading) {
        message.buf[i] = bus_.ReadByte(i + 1 < message.len);
      } else if (!bus_.WriteByte(message.buf[i])) {
        bus_.Stop();
        return -EREMOTEIO;
      }
    }
  }
  bus_.Stop();
  return 0;
}

void I2cDevKernelDouble::Close(int descriptor) {
  EXPECT_EQ(descriptor, kDescriptor);
  EXPECT_TRUE(open) << "closed twice";
  open = false;
}

}  // namespace vorlik::commlib::test
