/*
 * Answers a transport the way i2c-dev does. Open hands out descriptors counting up from 7,
 * Transfer checks i2c-dev's limits and then plays each message on the slave bus model, and Close
 * forgets the descriptor. Public fields let a test make the next calls fail and inspect every
 * message array, and the destructor fails the test if a descriptor was left open.
 */
#include "libs/comm/tests/transport_doubles/i2c_dev_kernel_double.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace vorlik::commlib::test {

I2cDevKernelDouble::~I2cDevKernelDouble() {
  EXPECT_TRUE(openDescriptors.empty()) << "a descriptor was never closed";
}

int I2cDevKernelDouble::Open(const std::filesystem::path& device) {
  openedDevice = device;
  ++opens;
  // An unplugged adapter's error comes before `openResult`; the attempt is still counted and its
  // path kept.
  if (unpluggedOpenError_ != 0) return -unpluggedOpenError_;
  if (openResult < 0) return openResult;
  openDescriptors.insert(nextDescriptor_);
  return nextDescriptor_++;
}

int I2cDevKernelDouble::Functionality(int descriptor, unsigned long* result) {
  EXPECT_TRUE(openDescriptors.count(descriptor));
  *result = functions;
  return 0;
}

void I2cDevKernelDouble::Unplug(int unpluggedOpenError) {
  unpluggedOpenError_ = unpluggedOpenError;
  deadDescriptors_.insert(openDescriptors.begin(), openDescriptors.end());
}

void I2cDevKernelDouble::PlugIn() {
  unpluggedOpenError_ = 0;
}

int I2cDevKernelDouble::Transfer(int descriptor, std::span<i2c_msg> messages) {
  EXPECT_TRUE(openDescriptors.count(descriptor)) << "a transfer on a closed descriptor";
  ++transfers;
  messageArrays.emplace_back(messages.begin(), messages.end());
  // A dead descriptor answers ENODEV before any limit check, yet the call is still counted and its
  // messages recorded.
  if (deadDescriptors_.count(descriptor)) return -ENODEV;
  // What i2c-dev checks before the adapter sees anything.
  if (messages.size() > i2c_dev::kMaxMessagesPerCall) return -EINVAL;
  for (const i2c_msg& message : messages)
    if (message.len > i2c_dev::kMaxMessageBytes) return -EINVAL;
  if (failingTransfers > 0) {
    --failingTransfers;
    return -transferError;
  }
  // `executedMessages` applies to one transfer only: it is reset to -1 at once, so the transfer
  // after it runs all its messages.
  const size_t executed = executedMessages < 0 ? messages.size() : size_t(executedMessages);
  executedMessages = -1;
  // An adapter's combined transfer: a start (repeated between messages) with each message's
  // address, its bytes, one stop.
  for (const i2c_msg& message : messages.first(std::min(executed, messages.size()))) {
    const bool reading = message.flags & I2C_M_RD;
    // The address byte is the 7-bit address shifted left with the read bit below: address 0x50
    // gives 0xA0 to write and 0xA1 to read. A refused address ends the frame with a stop and
    // ENXIO.
    if (!bus_.Start(static_cast<uint8_t>(message.addr << 1 | (reading ? 1 : 0)))) {
      bus_.Stop();
      return -ENXIO;
    }
    for (size_t i = 0; i < message.len; ++i) {
      if (reading) {
        // The slave model is told that more bytes follow for each byte but the last; for a
        // two-byte read it gets true, then false.
        message.buf[i] = bus_.ReadByte(i + 1 < message.len);
      } else if (!bus_.WriteByte(message.buf[i])) {
        bus_.Stop();
        return -EREMOTEIO;
      }
    }
  }
  bus_.Stop();
  // The answer is the number of messages executed, not a byte count.
  return static_cast<int>(std::min(executed, messages.size()));
}

void I2cDevKernelDouble::Close(int descriptor) {
  EXPECT_TRUE(openDescriptors.erase(descriptor)) << "closed twice, or never opened";
  deadDescriptors_.erase(descriptor);
}

}  // namespace vorlik::commlib::test
