// The list of real buses vorlik-cli bus list prints, from a fake sysfs and a test USB.
#include <gtest/gtest.h>

#include "libs/comm/tests/temporary_folder.h"
#include "libs/comm/tests/transport_doubles/fake_sysfs.h"
#include "libs/comm/tests/transport_doubles/mpsse_interpreter.h"
#include "libs/comm/tests/transport_doubles/register_slave.h"
#include "libs/comm/transports/bus_list.h"

namespace vorlik::commlib::test {
namespace {

// A USB search that finds no device and opens none; Find hands out `reason` through `error`.
class NoUsb : public ftdi::FtdiUsb {
 public:
  std::vector<ftdi::FtdiDevice> Find(std::string* error) override {
    if (error) *error = reason;
    return {};
  }
  std::unique_ptr<ftdi::FtdiPort> Open(unsigned, unsigned, unsigned, OpenFailure*) override {
    return nullptr;
  }
  std::string reason;
};

// Nothing in this test creates folder / "empty", so every kind of bus comes out empty.
TEST(BusList, AnEmptyMachineSaysNoneFoundForEachKind) {
  TemporaryFolder folder;
  NoUsb usb;
  EXPECT_EQ(FormatBusList(FindBuses(folder / "empty", usb)),
            "I2C adapters (i2c-dev):\n"
            "  none found\n"
            "DP AUX channels (aux):\n"
            "  none found\n"
            "FTDI devices (ftdi):\n"
            "  none found\n");
  // With a reason given, the FTDI part gains a line telling why USB could not be searched.
  usb.reason = "libusb_init() failed";
  EXPECT_EQ(FormatBusList(FindBuses(folder / "empty", usb)),
            "I2C adapters (i2c-dev):\n"
            "  none found\n"
            "DP AUX channels (aux):\n"
            "  none found\n"
            "FTDI devices (ftdi):\n"
            "  none found\n"
            "  (USB could not be searched: libusb_init() failed)\n");
}

TEST(BusList, NamesEachBusWithItsConnectionAndCommType) {
  TemporaryFolder folder;
  FakeSysfs sysfs(folder / "root");
  const std::string connector = sysfs.AddConnector("pci0000:00/0000:00:01.0/0000:01:00.0/drm/card0",
                                                   "card0-DP-1", "connected");
  sysfs.AddAuxChannel(0, "AMDGPU DM aux hw bus 1", connector);
  // Adapter 5 shares the channel's name and connector, so the AUX line names /dev/i2c-5 as its I2C
  // route and the adapter's own line names card0-DP-1.
  sysfs.AddAdapter(5, "AMDGPU DM aux hw bus 1", connector);
  // Below the PCI tree but under no connector: listed as a bus of the computer itself.
  sysfs.AddAdapter(0, "SMBus I801 adapter at efa0", "pci0000:00/0000:00:1f.4");
  // The false argument leaves this adapter without its device node, as the listing's "no
  // /dev/i2c-7" shows.
  sysfs.AddAdapter(7, "CP2112 SMBus Bridge on hidraw0", "pci0000:00/0000:00:14.0/usb1/1-2", false);
  RegisterSlave slave(0x6E);
  FtdiUsbDouble usb(slave);
  // Without MPSSE interfaces the chip is listed as unable to drive I2C; with description and
  // serial empty its line reads "(name unreadable)" and carries no serial.
  ftdi::FtdiDevice serialOnly = TestFt232h();
  serialOnly.chip = "FTDI serial chip";
  serialOnly.mpsseInterfaces = 0;
  serialOnly.description = "";
  serialOnly.serial = "";
  // Two MPSSE interfaces bring the hint for choosing interface B; the empty serial leaves the
  // serial out of its line.
  ftdi::FtdiDevice dual = TestFt232h();
  dual.chip = "FT2232H";
  dual.mpsseInterfaces = 2;
  dual.description = "Dual RS232-HS";
  dual.serial = "";
  usb.devices = {TestFt232h(), serialOnly, dual};

  const BusList list = FindBuses(sysfs.root(), usb);
  // Adapters were added as 5, 0, 7 and come out ordered by number, so index 1 is i2c-dev:5.
  ASSERT_EQ(list.i2cAdapters.size(), 3u);
  EXPECT_EQ(list.i2cAdapters[1].connection, "i2c-dev:5");
  EXPECT_EQ(list.i2cAdapters[1].commType, "GFXI2C");
  // Each adapter gets comm type GFXI2C whatever its kind, the AUX channel AUX and each FTDI device
  // FTDIUSB.
  EXPECT_EQ(FormatBusList(list),
            "I2C adapters (i2c-dev):\n"
            "  i2c-dev:0  GFXI2C  other I2C adapter: SMBus I801 adapter at efa0 (a bus of the "
            "computer itself, not a monitor's)\n"
            "  i2c-dev:5  GFXI2C  DP AUX adapter: AMDGPU DM aux hw bus 1 (card0-DP-1)\n"
            "  i2c-dev:7  GFXI2C  USB-I2C adapter: CP2112 SMBus Bridge on hidraw0 (no "
            "/dev/i2c-7: load the i2c-dev module (sudo modprobe i2c-dev))\n"
            "DP AUX channels (aux):\n"
            "  aux:0  AUX  DP AUX channel: card0-DP-1, connected, I2C over AUX through "
            "/dev/i2c-5\n"
            "FTDI devices (ftdi):\n"
            "  ftdi:0  FTDIUSB  FT232H: Single RS232-HS, serial FT7TEST1, USB 1-9\n"
            "  ftdi:1  FTDIUSB  FTDI serial chip: (name unreadable), USB 1-9 (no MPSSE: cannot "
            "drive I2C)\n"
            "  ftdi:2  FTDIUSB  FT2232H: Dual RS232-HS, USB 1-9 (interface A, or B with "
            ",interface=B)\n");
}

}  // namespace
}  // namespace vorlik::commlib::test
