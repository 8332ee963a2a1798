// The aux transport: its channels found through the connectors in a fake sysfs, its I2C over AUX
// through the channel's adapter (a kernel double with a register slave behind it), and native
// DPCD access on a regular file standing in for /dev/drm_dp_auxN.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <vector>

#include "libs/comm/tests/temporary_folder.h"
#include "libs/comm/tests/transport_doubles/fake_sysfs.h"
#include "libs/comm/tests/transport_doubles/i2c_dev_kernel_double.h"
#include "libs/comm/tests/transport_doubles/register_slave.h"
#include "libs/comm/transports/aux/aux_channels.h"
#include "libs/comm/transports/aux/aux_transport.h"

namespace vorlik::commlib::test {
namespace {

using testing::HasSubstr;

constexpr uint8_t kSlave = 0x6E;
// Device paths in the fake sysfs: the DP connector sits below kGpu's drm/card0, while channel 1
// hangs directly below kIntegrated with no connector, which is why FindAuxChannels reports an
// empty connector for it.
constexpr const char* kGpu = "pci0000:00/0000:00:01.0/0000:01:00.0";
constexpr const char* kIntegrated = "pci0000:00/0000:00:02.0";

class AuxTransportTest : public testing::Test {
 protected:
  // Two AUX channels and three adapters, so the channel search has to pass over the adapter that
  // has no channel.
  AuxTransportTest() {
    // A DP connector whose channel and adapter hang below it, as amdgpu and newer i915 do.
    const std::string connector =
        sysfs.AddConnector(std::string(kGpu) + "/drm/card0", "card0-DP-1", "connected");
    // Channel 0 and adapter 5 share both name and connector; the tests expect i2cAdapter 5 for it
    // and an open of dev/i2c-5.
    sysfs.AddAuxChannel(0, "AMDGPU DM aux hw bus 1", connector);
    sysfs.AddAdapter(5, "AMDGPU DM aux hw bus 1", connector);
    // A channel below the card itself, whose adapter only shares its name.
    sysfs.AddAuxChannel(1, "DPDDC-B", std::string(kIntegrated) + "/drm_dp_aux_dev");
    // The test below still expects adapter 8 for channel 1, though no connector joins them.
    sysfs.AddAdapter(8, "DPDDC-B", kIntegrated);
    // An HDMI connector has DDC but no AUX channel.
    const std::string hdmi =
        sysfs.AddConnector(std::string(kGpu) + "/drm/card0", "card0-HDMI-A-1", "disconnected");
    // No channel is made for this connector, so FindAuxChannels still returns two entries.
    sysfs.AddAdapter(6, "AMDGPU DM i2c hw bus 0", hdmi);
    // No channel is set here, and the transports opened below describe themselves as aux:0.
    options.root = sysfs.root();
  }

  // Members are built in declaration order: sysfs needs folder and kernel is handed slave, so each
  // has to stay declared after what it uses.
  TemporaryFolder folder;
  FakeSysfs sysfs{folder / "root"};
  RegisterSlave slave{kSlave};
  I2cDevKernelDouble kernel{slave};
  aux::AuxOptions options;
  // Filled by the open calls; its message is printed when an ASSERT on the opened object fails.
  OpenFailure failure;
};

TEST_F(AuxTransportTest, FindsEachChannelWithItsConnectorAndAdapter) {
  const std::vector<aux::AuxChannel> channels = aux::FindAuxChannels(sysfs.root());
  ASSERT_EQ(channels.size(), 2u);
  EXPECT_EQ(channels[0].number, 0u);
  EXPECT_EQ(channels[0].connector, "card0-DP-1");
  EXPECT_EQ(channels[0].status, "connected");
  EXPECT_EQ(channels[0].name, "AMDGPU DM aux hw bus 1");
  EXPECT_EQ(channels[0].i2cAdapter, 5u);
  EXPECT_EQ(channels[1].number, 1u);
  EXPECT_EQ(channels[1].connector, "");
  EXPECT_EQ(channels[1].i2cAdapter, 8u);
}

TEST_F(AuxTransportTest, RunsI2cOverAuxThroughTheChannelsAdapter) {
  auto transport = aux::OpenAuxTransport(options, kernel, &failure);
  ASSERT_TRUE(transport) << failure.message;
  EXPECT_EQ(kernel.openedDevice, sysfs.root() / "dev/i2c-5");
  EXPECT_EQ(transport->Info().name, "aux");
  EXPECT_EQ(transport->Describe(), "AUX aux:0 card0-DP-1 (I2C over AUX through /dev/i2c-5)");

  const uint8_t data[] = {0x20, 0x5A};
  EXPECT_EQ(transport->Write(kSlave, data), kOk);
  const uint8_t address[] = {0x20};
  uint8_t in[1] = {};
  EXPECT_EQ(transport->WriteRead(kSlave, address, in), kOk);
  EXPECT_EQ(in[0], 0x5A);
  // Write puts 20 5A between one start and one stop; WriteRead writes register 20, starts again
  // with 6F and reads 5A, the last read byte marked "-" where every other byte carries "+".
  EXPECT_EQ(slave.log, "S6E+ W20+ W5A+ P S6E+ W20+ S6F+ R5A- P");
}

TEST_F(AuxTransportTest, ReportsFailuresWithTheAuxCodes) {
  auto transport = aux::OpenAuxTransport(options, kernel, &failure);
  ASSERT_TRUE(transport) << failure.message;
  kernel.transferError = ETIMEDOUT;
  // Two failing transfers, so both the Write and the WriteRead below meet one, and each reports
  // its own AUX code.
  kernel.failingTransfers = 2;
  const uint8_t out[] = {0x00};
  uint8_t in[1] = {};
  EXPECT_EQ(transport->Write(kSlave, out), kAuxWriteFail);
  EXPECT_EQ(transport->WriteRead(kSlave, out, in), kAuxReadFail);
}

TEST_F(AuxTransportTest, AMissingChannelOrAdapterIsNamed) {
  // The fake tree has no aux:3, and the message names the device path that was looked for.
  options.channel = 3;
  EXPECT_FALSE(aux::OpenAuxTransport(options, kernel, &failure));
  EXPECT_EQ(failure.code, kAuxInitFail);
  EXPECT_THAT(failure.message, HasSubstr("no AUX channel aux:3 (/dev/drm_dp_aux3)"));

  options.channel = 0;
  // A negative errno, as the kernel double returns it; the message names i2c-5, the adapter that
  // channel 0 leads to.
  kernel.openResult = -EACCES;
  EXPECT_FALSE(aux::OpenAuxTransport(options, kernel, &failure));
  EXPECT_EQ(failure.code, kAuxInitFail);
  EXPECT_THAT(failure.message, HasSubstr("no permission to open /dev/i2c-5"));
}

TEST_F(AuxTransportTest, ReadsAndWritesDpcdAtTheAddressAsFileOffset) {
  auto dpcd = aux::OpenDpcdChannel(sysfs.root(), 0, aux::DpcdAccess::ReadWrite, &failure);
  ASSERT_TRUE(dpcd) << failure.message;
  uint8_t bytes[4] = {};
  EXPECT_EQ(dpcd->Read(0x0102, bytes), kOk);
  EXPECT_THAT(bytes, testing::ElementsAre(0x02, 0x03, 0x04, 0x05));

  const uint8_t written[] = {0xA5, 0x5A};
  EXPECT_EQ(dpcd->Write(0x0600, written), kOk);
  // The file is read directly to see that the write landed at offset 0x0600.
  std::ifstream file(sysfs.root() / "dev/drm_dp_aux0", std::ios::binary);
  file.seekg(0x0600);
  EXPECT_EQ(file.get(), 0xA5);
  EXPECT_EQ(file.get(), 0x5A);
}

// Reading the DPCD opens the channel for reading only: a write through it cannot happen.
TEST_F(AuxTransportTest, AReadOnlyChannelReadsAndCannotWrite) {
  auto dpcd = aux::OpenDpcdChannel(sysfs.root(), 0, aux::DpcdAccess::ReadOnly, &failure);
  ASSERT_TRUE(dpcd) << failure.message;
  std::vector<uint8_t> bytes(40);
  EXPECT_EQ(dpcd->Read(0x0010, bytes), kOk);
  EXPECT_EQ(bytes[0], 0x10);
  // Forty bytes from 0x10 follow the same pattern: the last is 0x10 + 39 = 0x37.
  EXPECT_EQ(bytes[39], 0x37);
  const uint8_t written[] = {0xA5};
  // 0x0600 lies inside the DPCD space, so the refusal comes from the read-only open and not from a
  // range check.
  EXPECT_EQ(dpcd->Write(0x0600, written), kAuxNativeWriteFail);
}

TEST_F(AuxTransportTest, AnAdapterThatWentAwayIsLostWithTheAuxCodes) {
  auto transport = aux::OpenAuxTransport(options, kernel, &failure);
  ASSERT_TRUE(transport) << failure.message;
  EXPECT_EQ(transport->MaxMessageBytes(), 8192u);
  // From here the next transfer fails, and Lost() names the adapter that went away.
  kernel.Unplug(ENOENT);
  const uint8_t out[] = {0x00};
  uint8_t in[1] = {};
  EXPECT_EQ(transport->WriteRead(kSlave, out, in), kAuxReadFail);
  EXPECT_THAT(transport->Lost(), HasSubstr("/dev/i2c-5 is gone"));
}

TEST_F(AuxTransportTest, DpcdAccessThatStopsShortOrLeavesTheSpaceFails) {
  auto dpcd = aux::OpenDpcdChannel(sysfs.root(), 0, aux::DpcdAccess::ReadOnly, &failure);
  ASSERT_TRUE(dpcd) << failure.message;
  uint8_t bytes[16] = {};
  // The stand-in file ends at 0x1000 as a sink that stops answering would.
  EXPECT_EQ(dpcd->Read(0x0FF8, bytes), kAuxNativeReadFail);
  // A read that would cross the end of the DPCD space is a parameter error, not a failed access.
  EXPECT_EQ(dpcd->Read(aux::kDpcdSize - 8, bytes), kInvalidParameter);
  // Even a single byte written at kDpcdSize itself lies outside the space.
  EXPECT_EQ(dpcd->Write(aux::kDpcdSize, std::span<const uint8_t>(bytes, 1)), kInvalidParameter);

  // Channel 7 has no device file, so the open fails and the message names the path it tried.
  EXPECT_FALSE(aux::OpenDpcdChannel(sysfs.root(), 7, aux::DpcdAccess::ReadOnly, &failure));
  EXPECT_EQ(failure.code, kAuxInitFail);
  EXPECT_THAT(failure.message, HasSubstr("dev/drm_dp_aux7: no such AUX channel"));
}

}  // namespace
}  // namespace vorlik::commlib::test
