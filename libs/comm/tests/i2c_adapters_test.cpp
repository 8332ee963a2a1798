// Finding the kernel's I2C adapters in a fake sysfs, and telling what each of them is.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "libs/comm/bus/sysfs_files.h"
#include "libs/comm/tests/temporary_folder.h"
#include "libs/comm/tests/transport_doubles/fake_sysfs.h"
#include "libs/comm/transports/i2c_dev/i2c_adapters.h"

namespace vorlik::commlib::test {
namespace {

using i2c_dev::AdapterKind;
using i2c_dev::FindI2cAdapters;

// PCI path of the graphics card: the DRM connector and the card's own i2c hw bus adapter both sit
// below it, while the USB and SMBus adapters sit elsewhere.
constexpr const char* kGpu = "pci0000:00/0000:00:01.0/0000:01:00.0";

// Adapters are added as 5, 2, 7, 0 and come back as 0, 2, 5, 7, so the result is ordered by
// number; adapter 0 is added with false and then reports no device node.
TEST(I2cAdapters, FindsEveryAdapterWithWhatItIsAndWhetherItsNodeIsThere) {
  TemporaryFolder folder;
  FakeSysfs sysfs(folder / "root");
  const std::string connector =
      sysfs.AddConnector(std::string(kGpu) + "/drm/card0", "card0-DP-1", "connected");
  sysfs.AddAdapter(5, "AMDGPU DM aux hw bus 1", connector);
  sysfs.AddAdapter(2, "AMDGPU DM i2c hw bus 2", kGpu, false);
  sysfs.AddAdapter(7, "CP2112 SMBus Bridge on hidraw0",
                   "pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/0003:10C4:EA90.0001");
  sysfs.AddAdapter(0, "SMBus I801 adapter at efa0", "pci0000:00/0000:00:1f.4", false);
  // A client device beside the adapters is no adapter.
  sysfs.WriteFile("sys/bus/i2c/devices/0-0050/name", "spd\n");

  const std::vector<i2c_dev::I2cAdapter> adapters = FindI2cAdapters(sysfs.root());
  ASSERT_EQ(adapters.size(), 4u);
  EXPECT_EQ(adapters[0].number, 0u);
  EXPECT_EQ(adapters[0].kind, AdapterKind::Other);
  EXPECT_FALSE(adapters[0].deviceNodePresent);
  EXPECT_EQ(adapters[1].number, 2u);
  EXPECT_EQ(adapters[1].kind, AdapterKind::GraphicsDdc);
  EXPECT_EQ(adapters[2].number, 5u);
  EXPECT_EQ(adapters[2].name, "AMDGPU DM aux hw bus 1");
  EXPECT_EQ(adapters[2].kind, AdapterKind::DpAux);
  // The DP aux adapter sits below connector card0-DP-1 and reports that name; the USB bridge has
  // no connector above it and reports an empty one.
  EXPECT_EQ(adapters[2].connector, "card0-DP-1");
  EXPECT_TRUE(adapters[2].deviceNodePresent);
  EXPECT_EQ(adapters[3].number, 7u);
  EXPECT_EQ(adapters[3].kind, AdapterKind::UsbBridge);
  EXPECT_EQ(adapters[3].connector, "");
}

// What stands where an attribute should be is read only when it is a file of at most a page: a
// pipe would block the search for ever, a huge file would be read whole.
TEST(I2cAdapters, AnAttributeIsAtMostAPageOfARegularFile) {
  TemporaryFolder folder;
  const std::filesystem::path root = folder / "root";
  std::filesystem::create_directories(root);
  // Only the first line is kept and trailing whitespace is cut, so "i915 gmbus dpb \r\nsecond
  // line" reads as "i915 gmbus dpb".
  std::ofstream(root / "name") << "i915 gmbus dpb \r\nsecond line";
  // 4095 characters plus the newline make 4096 bytes, exactly a page: accepted, with the newline
  // dropped.
  std::ofstream(root / "page") << std::string(4095, 'x') << '\n';
  // 4097 bytes, one past a page, are refused even without a newline.
  std::ofstream(root / "long") << std::string(4097, 'x');
  std::ofstream(root / "huge") << std::string(16 << 20, 'x') << '\n';
  // A named pipe with no writer must be turned away without being read.
  ASSERT_EQ(mkfifo((root / "pipe").c_str(), 0600), 0);
  std::filesystem::create_directories(root / "folder");
  EXPECT_EQ(ReadAttribute(root / "name"), "i915 gmbus dpb");
  EXPECT_EQ(ReadAttribute(root / "page"), std::string(4095, 'x'));
  // Each of these yields an empty optional, not an exception; the streamed name tells which case
  // failed.
  for (const char* name : {"long", "huge", "pipe", "folder", "missing"})
    EXPECT_FALSE(ReadAttribute(root / name).has_value()) << name;
}

// A root that was never created gives an empty list, not a failure.
TEST(I2cAdapters, AMachineWithoutAdaptersHasNone) {
  TemporaryFolder folder;
  EXPECT_TRUE(FindI2cAdapters(folder / "nothing").empty());
}

// Only sys/class/i2c-dev is written, so the number 4 comes from the i2c-4 folder name;
// FindI2cAdapter finds that number and nothing for 5.
TEST(I2cAdapters, UsesTheI2cDevClassWhenTheBusFolderIsMissing) {
  TemporaryFolder folder;
  FakeSysfs sysfs(folder / "root");
  sysfs.WriteFile("sys/class/i2c-dev/i2c-4/name", "i915 gmbus dpb\n");
  const auto adapters = FindI2cAdapters(sysfs.root());
  ASSERT_EQ(adapters.size(), 1u);
  EXPECT_EQ(adapters[0].number, 4u);
  EXPECT_EQ(adapters[0].kind, AdapterKind::GraphicsDdc);
  ASSERT_TRUE(i2c_dev::FindI2cAdapter(sysfs.root(), 4));
  EXPECT_FALSE(i2c_dev::FindI2cAdapter(sysfs.root(), 5));
}

// Adapters of drivers that hang them below the card itself are known by their names.
TEST(I2cAdapters, TellsWhatAnAdapterIsByItsName) {
  // Adapters get numbers 0 to 6 in array order and the result is sorted by number, so adapters[i]
  // lines up with cases[i].
  const std::pair<const char*, AdapterKind> cases[] = {
      {"i915 gmbus dpb", AdapterKind::GraphicsDdc},
      {"DPDDC-B", AdapterKind::DpAux},
      {"AUX B/DDI B/PHY B", AdapterKind::DpAux},
      {"nvkm-0000:01:00.0-bus-0005", AdapterKind::GraphicsDdc},
      {"i2c-tiny-usb at bus 001 device 005", AdapterKind::UsbBridge},
      {"MCP2221 usb-i2c bridge", AdapterKind::UsbBridge},
      {"Synopsys DesignWare I2C adapter", AdapterKind::Other},
  };
  TemporaryFolder folder;
  FakeSysfs sysfs(folder / "root");
  unsigned number = 0;
  // The parent "platform" is neither a graphics card nor USB, so the name alone decides each kind.
  for (const auto& [name, kind] : cases) sysfs.AddAdapter(number++, name, "platform", false);
  const auto adapters = FindI2cAdapters(sysfs.root());
  ASSERT_EQ(adapters.size(), std::size(cases));
  for (size_t i = 0; i < adapters.size(); ++i)
    EXPECT_EQ(adapters[i].kind, cases[i].second) << cases[i].first;
  EXPECT_EQ(i2c_dev::AdapterKindText(AdapterKind::UsbBridge), "USB-I2C adapter");
}

}  // namespace
}  // namespace vorlik::commlib::test
