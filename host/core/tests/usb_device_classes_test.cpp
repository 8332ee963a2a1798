/*
 * Tests the tables of USB device classes and the parsers that feed them. A default UsbDeviceTable
 * matches vendor and product IDs per class. ParseUsbIdList and ParseUdevProduct turn text into
 * IDs, and return nullopt on any malformed input. ReadUsbDeviceTable replaces a class's defaults
 * only with a list from the settings file that parses.
 */
#include "host/core/usb_device_classes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "host/core/host_settings.h"
#include "platform/core/profile.h"
#include "platform/core/tests/temp_folder.h"

namespace vorlik::host {
namespace {

using platform::testing::TempFolder;
using ::testing::ElementsAre;

// The FTDI class matches any product of vendor 0x0403, while each bridge class accepts only its
// own product ID under vendor 0x1209.
TEST(UsbDeviceTable, FtdiIsAnyProductOfVendor0403AndTheBridgesHaveTheirOwnIds) {
  UsbDeviceTable table;
  EXPECT_TRUE(table.Matches(DeviceClass::FtdiUsb, 0x0403, 0x6001));
  EXPECT_TRUE(table.Matches(DeviceClass::FtdiUsb, 0x0403, 0x6014));
  EXPECT_FALSE(table.Matches(DeviceClass::FtdiUsb, 0x0404, 0x6001));
  EXPECT_TRUE(table.Matches(DeviceClass::NorvaneUsb, 0x1209, 0x4E31));
  EXPECT_FALSE(table.Matches(DeviceClass::NorvaneUsb, 0x1209, 0x4E32));
  EXPECT_TRUE(table.Matches(DeviceClass::NewNorvaneUsb, 0x1209, 0x4E32));
}

// IDs are hex without 0x, and "*" gives a nullopt product, meaning any product. The list is
// rejected whole if any item is empty, lacks a part, has more than four digits or has trailing
// characters.
TEST(ParseUsbIdList, AcceptsHexPairsAndAnyProductSeparatedByCommasOrBlanks) {
  EXPECT_THAT(
      *ParseUsbIdList("0403:6001, 1a86:*  abcd:1"),
      ElementsAre(UsbId{0x0403, 0x6001}, UsbId{0x1A86, std::nullopt}, UsbId{0xABCD, 0x0001}));
  for (const char* bad : {"", " , ", "0403", "0403:", ":6001", "12345:1", "0403:6001x",
                          "0403:6001,zz:1", "0x403:1", "-1:1"})
    EXPECT_EQ(ParseUsbIdList(bad), std::nullopt) << bad;
}

// The parsed Norvane list replaces that class. The unparsable FTDI value, the untouched class and
// a missing file all leave the defaults.
TEST(ReadUsbDeviceTable, ValidSettingsReplaceTheirClassAndGarbageKeepsTheDefaults) {
  TempFolder folder;
  const std::string settings = folder.Path("VorlikSetting.ini");
  platform::WriteProfileString(kHostSection, "NorvaneUSBDevices", "2222:3333", settings);
  platform::WriteProfileString(kHostSection, "FTDIUSBDevices", "garbage", settings);

  UsbDeviceTable table = ReadUsbDeviceTable(settings);
  EXPECT_THAT(table.Ids(DeviceClass::NorvaneUsb), ElementsAre(UsbId{0x2222, 0x3333}));
  EXPECT_EQ(table.Ids(DeviceClass::FtdiUsb), UsbDeviceTable().Ids(DeviceClass::FtdiUsb));
  EXPECT_EQ(table.Ids(DeviceClass::NewNorvaneUsb),
            UsbDeviceTable().Ids(DeviceClass::NewNorvaneUsb));
  EXPECT_EQ(ReadUsbDeviceTable(folder.Path("missing.ini")).Ids(DeviceClass::NorvaneUsb),
            UsbDeviceTable().Ids(DeviceClass::NorvaneUsb));
}

// The udev form is vendor/product/third field in hex without leading zeros. It is rejected when a
// field is missing or empty, or when the vendor exceeds 0xFFFF.
TEST(ParseUdevProduct, ReadsVendorAndProductWithoutLeadingZeros) {
  EXPECT_EQ(ParseUdevProduct("403/6001/600"), (std::pair<uint16_t, uint16_t>{0x0403, 0x6001}));
  EXPECT_EQ(ParseUdevProduct("1209/4e31/100"), (std::pair<uint16_t, uint16_t>{0x1209, 0x4E31}));
  for (const char* bad : {"", "403", "403/6001", "/6001/1", "403//1", "10000/1/1"})
    EXPECT_EQ(ParseUdevProduct(bad), std::nullopt) << bad;
}

}  // namespace
}  // namespace vorlik::host
