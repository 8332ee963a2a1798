// The i2c-dev transport over a kernel double that executes its I2C_RDWR messages against a
// register slave: what reaches the wire, retries, and every reason an adapter can't be used.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <vector>

#include "libs/comm/bus/reopening_transport.h"
#include "libs/comm/tests/temporary_folder.h"
#include "libs/comm/tests/transport_doubles/fake_sysfs.h"
#include "libs/comm/tests/transport_doubles/i2c_dev_kernel_double.h"
#include "libs/comm/tests/transport_doubles/register_slave.h"
#include "libs/comm/transports/i2c_dev/i2c_dev_transport.h"

namespace vorlik::commlib::test {
namespace {

using i2c_dev::I2cDevOptions;
using i2c_dev::OpenI2cDevTransport;
using testing::HasSubstr;

// An 8-bit write address: the kernel's messages carry 0x37, its 7-bit form, and the log shows
// reads as 0x6F.
constexpr uint8_t kSlave = 0x6E;

// Every test opens the transport on adapter 3 of a fake sysfs, with its transfers run by the
// kernel double against the register slave.
class I2cDevTransportTest : public testing::Test {
 protected:
  I2cDevTransportTest() {
    sysfs.AddAdapter(3, "AMDGPU DM aux hw bus 1", "pci0000:00/0000:01:00.0");
    options.bus = 3;
    options.root = sysfs.root();
  }

  // Adds the open failure's message to the test's failure when no transport comes back, and still
  // returns the null pointer so the caller's ASSERT stops the test.
  std::unique_ptr<ByteTransport> Open() {
    std::unique_ptr<ByteTransport> transport = OpenI2cDevTransport(options, kernel, &failure);
    EXPECT_TRUE(transport) << failure.message;
    return transport;
  }

  // Members are built in this order: the folder before the sysfs that lives in it, and the slave
  // before the kernel double that executes messages against it.
  TemporaryFolder folder;
  FakeSysfs sysfs{folder / "root"};
  RegisterSlave slave{kSlave};
  I2cDevKernelDouble kernel{slave};
  I2cDevOptions options;
  OpenFailure failure;
};

TEST_F(I2cDevTransportTest, WritesAndReadsBackWithARepeatedStart) {
  auto transport = Open();
  ASSERT_TRUE(transport);
  const uint8_t data[] = {0x10, 0xA1, 0xB2};
  EXPECT_EQ(transport->Write(kSlave, data), kOk);
  const uint8_t address[] = {0x10};
  uint8_t in[2] = {};
  EXPECT_EQ(transport->WriteRead(kSlave, address, in), kOk);

  EXPECT_EQ(in[0], 0xA1);
  EXPECT_EQ(in[1], 0xB2);
  // In the log S is a start with its address, W and R a byte, + an acknowledge, - none and P a
  // stop; the read has no P before S6F, its repeated start, and its last byte carries -.
  EXPECT_EQ(slave.log, "S6E+ W10+ WA1+ WB2+ P S6E+ W10+ S6F+ RA1+ RB2- P");
  // One I2C_RDWR call per transfer: the read joined to its write, 7-bit addresses.
  ASSERT_EQ(kernel.messageArrays.size(), 2u);
  // The second I2C_RDWR call holds the WriteRead: a one-byte write of the register address, then a
  // two-byte read flagged I2C_M_RD.
  const std::vector<i2c_msg>& read = kernel.messageArrays[1];
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].addr, 0x37);
  EXPECT_EQ(read[0].flags, 0);
  EXPECT_EQ(read[0].len, 1);
  EXPECT_EQ(read[1].flags, I2C_M_RD);
  EXPECT_EQ(read[1].len, 2);
}

TEST_F(I2cDevTransportTest, AReadWithoutBytesOutIsOneReadMessage) {
  auto transport = Open();
  ASSERT_TRUE(transport);
  slave.registers[0] = 0x42;
  uint8_t in[1] = {};
  // No register address is written, so the slave answers from register 0 and the log starts
  // straight at S6F.
  EXPECT_EQ(transport->WriteRead(kSlave, {}, in), kOk);
  EXPECT_EQ(in[0], 0x42);
  EXPECT_EQ(slave.log, "S6F+ R42- P");
  ASSERT_EQ(kernel.messageArrays.size(), 1u);
  EXPECT_EQ(kernel.messageArrays[0].size(), 1u);
}

TEST_F(I2cDevTransportTest, OpensTheNodeUnderTheRootAndStatesTheKernelsLimit) {
  auto transport = Open();
  ASSERT_TRUE(transport);
  EXPECT_EQ(kernel.openedDevice, sysfs.root() / "dev/i2c-3");
  // The node is opened below the fake root, yet the description names it as /dev/i2c-3 with the
  // adapter's sysfs name.
  EXPECT_EQ(transport->Describe(), "i2c-dev /dev/i2c-3 (AMDGPU DM aux hw bus 1)");
  EXPECT_EQ(transport->MaxMessageBytes(), 8192u);
  // options.retries is left at its default here, and the transport reports 2.
  EXPECT_EQ(transport->NoAckRetries(), 2u);
  transport.reset();
  EXPECT_FALSE(kernel.open()) << "the descriptor is closed with the transport";
}

TEST_F(I2cDevTransportTest, ASlaveThatIsNotThereIsNotAcknowledgedAndNotTriedAgain) {
  auto transport = Open();
  ASSERT_TRUE(transport);
  const uint8_t data[] = {0x00};
  // 0x50 is not the slave's address; the single S50- in the log shows one attempt, although the
  // transport reports NoAckRetries of 2.
  EXPECT_EQ(transport->Write(0x50, data), kI2cNoAck);
  // Whether a transfer may run twice is its caller's to know (the protocol's).
  EXPECT_EQ(slave.log, "S50- P");
}

// The adapter ran the write and stopped before the read: what the buffer holds was never read.
TEST_F(I2cDevTransportTest, ATransferTheAdapterDidNotFinishFails) {
  auto transport = Open();
  ASSERT_TRUE(transport);
  slave.registers[0x10] = 0x30;
  const uint8_t address[] = {0x10};
  uint8_t in[4] = {};
  // The double runs only the first message of the array, the register-address write; with 0 below
  // it runs none, so register 0x10 keeps 0x30.
  kernel.executedMessages = 1;
  EXPECT_EQ(transport->WriteRead(kSlave, address, in), kGraphicsI2cReadFail);
  EXPECT_EQ(slave.log, "S6E+ W10+ P");
  kernel.executedMessages = 0;
  const uint8_t data[] = {0x10, 0x01};
  EXPECT_EQ(transport->Write(kSlave, data), kGraphicsI2cWriteFail);
  EXPECT_EQ(slave.registers[0x10], 0x30);
}

TEST_F(I2cDevTransportTest, ARefusedDataByteIsNotAcknowledged) {
  options.retries = 0;
  auto transport = Open();
  ASSERT_TRUE(transport);
  // The slave acknowledges one data byte, 0x10, and refuses 0x01; the transfer stops there and
  // 0x02 is never sent.
  slave.acceptedBytes = 1;
  const uint8_t data[] = {0x10, 0x01, 0x02};
  EXPECT_EQ(transport->Write(kSlave, data), kI2cNoAck);
  EXPECT_EQ(slave.log, "S6E+ W10+ W01- P");
}

// The errno the double gives the transfer, whether it is a WriteRead rather than a Write, and the
// code the transport must return.
struct FailureCase {
  int error;
  bool read;
  int32_t expected;
};

class I2cDevTransferFailureTest : public I2cDevTransportTest,
                                  public testing::WithParamInterface<FailureCase> {};

TEST_P(I2cDevTransferFailureTest, GivesTheCodeOfTheAdaptersErrorOnce) {
  const FailureCase& c = GetParam();
  auto transport = Open();
  ASSERT_TRUE(transport);
  kernel.transferError = c.error;
  // Five failing transfers in a row mean any retry would fail too, so transfers staying at 1 shows
  // none was made.
  kernel.failingTransfers = 5;
  const uint8_t out[] = {0x00};
  uint8_t in[1] = {};
  const int32_t result =
      c.read ? transport->WriteRead(kSlave, out, in) : transport->Write(kSlave, out);
  EXPECT_EQ(result, c.expected);
  EXPECT_EQ(kernel.transfers, 1);
  // Only an adapter that went away closes the bus; these leave it usable.
  EXPECT_EQ(transport->Lost(), "");
}

// ENXIO and EREMOTEIO mean no acknowledge in either direction; the other errnos pick the write or
// read failure code by the transfer's direction.
INSTANTIATE_TEST_SUITE_P(Cases, I2cDevTransferFailureTest,
                         testing::Values(
                             // A refused address or data byte.
                             FailureCase{ENXIO, false, kI2cNoAck},
                             FailureCase{EREMOTEIO, true, kI2cNoAck},
                             // Anything else, with the graphics card I2C's code.
                             FailureCase{ETIMEDOUT, false, kGraphicsI2cWriteFail},
                             FailureCase{ETIMEDOUT, true, kGraphicsI2cReadFail},
                             FailureCase{EAGAIN, true, kGraphicsI2cReadFail},
                             FailureCase{EIO, false, kGraphicsI2cWriteFail}));

TEST_F(I2cDevTransportTest, AnEioWhoseNodeIsGoneIsAnAdapterThatWentAway) {
  auto transport = Open();
  ASSERT_TRUE(transport);
  // With the node removed, the same EIO now marks the adapter as lost, while the call still
  // returns the write failure code.
  std::filesystem::remove(sysfs.root() / "dev/i2c-3");
  kernel.transferError = EIO;
  kernel.failingTransfers = 1;
  const uint8_t out[] = {0x00};
  EXPECT_EQ(transport->Write(kSlave, out), kGraphicsI2cWriteFail);
  EXPECT_THAT(transport->Lost(), HasSubstr("/dev/i2c-3 is gone"));
}

// A USB-I2C adapter pulled out and plugged in again, behind the transport the library uses.
TEST_F(I2cDevTransportTest, AnUnpluggedAdapterIsClosedNamedAndOpenedAgainWhenBack) {
  // "i2c-dev:3" prefixes every description, and the lambda, sharing options and kernel by
  // reference, is what opens the transport again.
  ReopeningTransport transport(
      i2c_dev::I2cDevTransportInfo(), "i2c-dev:3",
      [&](OpenFailure* failure) { return OpenI2cDevTransport(options, kernel, failure); },
      i2c_dev::kMaxMessageBytes);
  ASSERT_TRUE(transport.IsOpen());
  slave.registers[0x10] = 0x30;
  const uint8_t address[] = {0x10};
  uint8_t in[1] = {};

  // The double fails the open descriptor with ENOENT: the transfer fails, the transport closes it,
  // and its description says the node is gone.
  kernel.Unplug(ENOENT);
  EXPECT_EQ(transport.WriteRead(kSlave, address, in), kGraphicsI2cReadFail);
  EXPECT_FALSE(transport.IsOpen());
  EXPECT_TRUE(kernel.openDescriptors.empty()) << "the dead descriptor is closed";
  EXPECT_EQ(transport.Describe(),
            "i2c-dev:3: /dev/i2c-3 is gone (No such device): the adapter was unplugged or its "
            "driver removed");
  // Still away: every operation tries to open it and says why it cannot.
  EXPECT_EQ(transport.WriteRead(kSlave, address, in), kGraphicsI2cInitFail);
  EXPECT_EQ(transport.Describe(),
            "i2c-dev:3: no /dev/i2c-3: the i2c-dev module is not loaded (sudo modprobe i2c-dev)");
  // Now the reopen fails with ENXIO, which is told apart from a missing node.
  kernel.Unplug(ENXIO);
  EXPECT_EQ(transport.WriteRead(kSlave, address, in), kGraphicsI2cInitFail);
  EXPECT_THAT(transport.Describe(), HasSubstr("no adapter behind /dev/i2c-3: it was unplugged"));

  // The next call opens a new descriptor and succeeds, leaving exactly one open.
  kernel.PlugIn();
  EXPECT_EQ(transport.WriteRead(kSlave, address, in), kOk);
  EXPECT_EQ(in[0], 0x30);
  EXPECT_TRUE(transport.IsOpen());
  EXPECT_EQ(kernel.openDescriptors.size(), 1u);
}

// What the kernel refuses never reaches it: one message of at most 8192 bytes each way.
TEST_F(I2cDevTransportTest, KeepsWithinTheKernelsMessageSize) {
  auto transport = Open();
  ASSERT_TRUE(transport);
  // 8192 bytes read, the most the transport takes, go through; 8193 are refused before any call,
  // as transfers stays at 1.
  std::vector<uint8_t> in(8192);
  const uint8_t address[] = {0x00};
  EXPECT_EQ(transport->WriteRead(kSlave, address, in), kOk);
  in.resize(8193);
  EXPECT_EQ(transport->WriteRead(kSlave, address, in), kInvalidParameter);
  EXPECT_EQ(kernel.transfers, 1);
}

TEST_F(I2cDevTransportTest, RefusesAMessageLongerThanTheKernelTakes) {
  auto transport = Open();
  ASSERT_TRUE(transport);
  std::vector<uint8_t> data(8193);
  // A write one byte over is refused the same way, with no transfer at all.
  EXPECT_EQ(transport->Write(kSlave, data), kInvalidParameter);
  EXPECT_EQ(kernel.transfers, 0);
}

// The kernel's open result as a negative errno, the functions bitmask the adapter reports, whether
// bus 3 is used or bus 9 that sysfs lacks, and the expected code and message part.
struct OpenCase {
  int openResult;
  unsigned long functions;
  bool adapterInSysfs;
  int32_t code;
  const char* message;
};

class I2cDevOpenFailureTest : public I2cDevTransportTest,
                              public testing::WithParamInterface<OpenCase> {};

TEST_P(I2cDevOpenFailureTest, NamesTheNodeAndTheCause) {
  const OpenCase& c = GetParam();
  kernel.openResult = c.openResult;
  kernel.functions = c.functions;
  // Bus 9 was never added to the fake sysfs, which turns the same ENOENT into a missing adapter
  // instead of a missing module.
  if (!c.adapterInSysfs) options.bus = 9;
  EXPECT_FALSE(OpenI2cDevTransport(options, kernel, &failure));
  EXPECT_EQ(failure.code, c.code);
  EXPECT_THAT(failure.message, HasSubstr(c.message));
  // This holds also in the last case, where the open succeeds and the descriptor must be closed
  // after the functions check fails.
  EXPECT_FALSE(kernel.open()) << "nothing is left open";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, I2cDevOpenFailureTest,
    testing::Values(
        OpenCase{-EACCES, I2C_FUNC_I2C, true, kGraphicsI2cInitFail,
                 "no permission to open /dev/i2c-3: give your user access with a udev rule"},
        OpenCase{-ENOENT, I2C_FUNC_I2C, true, kGraphicsI2cInitFail,
                 "no /dev/i2c-3: the i2c-dev module is not loaded"},
        OpenCase{-ENOENT, I2C_FUNC_I2C, false, kGraphicsI2cInitFail,
                 "no /dev/i2c-9: the kernel has no such I2C adapter"},
        OpenCase{0, I2C_FUNC_SMBUS_BYTE_DATA, true, kGraphicsI2cNotSupported,
                 "/dev/i2c-3 (AMDGPU DM aux hw bus 1) cannot do plain I2C transfers"}));

TEST(I2cDevTransportInfo, DescribesItsParametersAndRefusesWrongOnes) {
  const TransportInfo& info = i2c_dev::I2cDevTransportInfo();
  EXPECT_EQ(info.name, "i2c-dev");
  std::vector<std::string_view> keys;
  for (const ParameterInfo& parameter : info.parameters) keys.push_back(parameter.key);
  // Parameters come in this order; in a spec string the first, bare value is the bus.
  EXPECT_THAT(keys, testing::ElementsAre("bus", "retries"));

  std::string error;
  EXPECT_FALSE(i2c_dev::CreateI2cDevTransport("3,retries=99", &error));
  EXPECT_EQ(error, "\"99\" is not a valid retries");
  EXPECT_FALSE(i2c_dev::CreateI2cDevTransport("1024", &error));
  EXPECT_EQ(error, "\"1024\" is not a valid bus");
}

}  // namespace
}  // namespace vorlik::commlib::test
