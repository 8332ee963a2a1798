// The maker's USB bridges, whose protocols this program does not have: every transfer on real
// hardware answers 0x6, and the connection says why.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "libs/comm/transports/vendor_usb/vendor_usb_transport.h"

namespace vorlik::commlib::test {
namespace {

TEST(VendorUsbTransport, EveryBridgeAnswersNotSupportedAndSaysWhy) {
  for (const char* bridge : {"TypeCUSB", "NorvaneUSB", "NewNorvaneUSB", "UsbHubI2C"}) {
    std::string error;
    auto transport = vendor_usb::CreateVendorUsbTransport(bridge, &error);
    ASSERT_TRUE(transport) << error;
    const uint8_t out[] = {0x00};
    uint8_t in[1] = {};
    EXPECT_EQ(transport->Write(0x6E, out), 0x6) << bridge;
    EXPECT_EQ(transport->WriteRead(0x6E, out, in), 0x6) << bridge;
    EXPECT_EQ(transport->SetClockKhz(100), 0x6) << bridge;
    EXPECT_THAT(transport->Describe(),
                testing::StartsWith(std::string(bridge) + " bridge (not supported"));
  }
}

TEST(VendorUsbTransport, AnUnknownBridgeIsABadParameter) {
  std::string error;
  EXPECT_FALSE(vendor_usb::CreateVendorUsbTransport("bridge=FTDIUSB", &error));
  EXPECT_EQ(error, "\"FTDIUSB\" is not a valid bridge");
}

}  // namespace
}  // namespace vorlik::commlib::test
