// The packaged device rules, matched the way udev matches them against the devices a machine has:
// only display adapters' I2C buses and AUX channels go to the user at the seat, USB adapters only
// to the group vorlik, nothing else to anyone. And the package's scripts apply them, and their
// removal, at once; docs/hardware.md shows the rules the package installs.
#include <fnmatch.h>
#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/tests/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using vorlik::platform::testing::TempFolder;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::vector<std::string> RuleLines() {
  std::vector<std::string> lines;
  std::istringstream rules(ReadAll(fs::path(VORLIK_SOURCE_DIR) / "packaging/70-vorlik.rules"));
  for (std::string line; std::getline(rules, line);)
    if (!line.empty() && line[0] != '#') lines.push_back(line);
  return lines;
}

// One device as udev sees it: its own keys, and the keys of one of its parents.
struct Device {
  std::map<std::string, std::string> own;     // SUBSYSTEM, KERNEL, ENV{DEVTYPE}, ATTR{...}
  std::map<std::string, std::string> parent;  // SUBSYSTEMS, ATTRS{...}
};

// udev's patterns: shell globs, alternatives split by "|".
bool Matches(const std::string& pattern, const std::string& value) {
  std::istringstream alternatives(pattern);
  for (std::string alternative; std::getline(alternatives, alternative, '|');)
    if (fnmatch(alternative.c_str(), value.c_str(), 0) == 0) return true;
  return false;
}

// What the rules give the device: "uaccess", "group vorlik 0660", or "" for nothing.
std::string Grant(const Device& device) {
  static const std::regex kKey(R"re(([A-Z]+(?:\{[^}]+\})?)(==|\+=|=)"([^"]*)")re");
  std::string grant;
  for (const std::string& line : RuleLines()) {
    bool matches = true;
    std::string tag, group, mode;
    for (auto it = std::sregex_iterator(line.begin(), line.end(), kKey);
         it != std::sregex_iterator(); ++it) {
      const std::string key = (*it)[1], op = (*it)[2], value = (*it)[3];
      if (op == "==") {
        const bool ofParent = key == "SUBSYSTEMS" || key.starts_with("ATTRS{");
        const auto& keys = ofParent ? device.parent : device.own;
        const auto found = keys.find(key);
        matches = matches && found != keys.end() && Matches(value, found->second);
      } else if (key == "TAG") {
        tag = value;
      } else if (key == "GROUP") {
        group = value;
      } else if (key == "MODE") {
        mode = value;
      }
    }
    if (!matches) continue;
    if (!tag.empty()) grant = tag;
    if (!group.empty()) grant = "group " + group + " " + mode;
  }
  return grant;
}

Device I2cBusUnder(const std::string& parentSubsystem, const std::string& pciClass) {
  Device device{{{"SUBSYSTEM", "i2c-dev"}, {"KERNEL", "i2c-4"}}, {{"SUBSYSTEMS", parentSubsystem}}};
  if (!pciClass.empty()) device.parent["ATTRS{class}"] = pciClass;
  return device;
}

Device UsbDevice(const std::string& vendor, const std::string& product) {
  return {{{"SUBSYSTEM", "usb"},
           {"ENV{DEVTYPE}", "usb_device"},
           {"ATTR{idVendor}", vendor},
           {"ATTR{idProduct}", product}},
          {}};
}

TEST(UdevRules, OnlyDisplayAdaptersGoToTheSeatAndUsbAdaptersToTheGroup) {
  const std::pair<const char*, Device> seat[] = {
      {"a graphics card's DDC", I2cBusUnder("pci", "0x030000")},
      {"a 3D controller's bus", I2cBusUnder("pci", "0x030200")},
      {"a DP AUX channel of a graphics card",
       {{{"SUBSYSTEM", "drm_dp_aux_dev"}, {"KERNEL", "drm_dp_aux0"}},
        {{"SUBSYSTEMS", "pci"}, {"ATTRS{class}", "0x030000"}}}},
  };
  for (const auto& [name, device] : seat) EXPECT_EQ(Grant(device), "uaccess") << name;

  const std::pair<const char*, Device> group[] = {
      {"a CP2112 on USB", I2cBusUnder("usb", "")},
      {"an FT232H", UsbDevice("0403", "6014")},
      {"an FT2232H", UsbDevice("0403", "6010")},
      {"an FT4232H", UsbDevice("0403", "6011")},
  };
  for (const auto& [name, device] : group) EXPECT_EQ(Grant(device), "group vorlik 0660") << name;

  const std::pair<const char*, Device> nobody[] = {
      {"the SMBus of the chipset (memory SPD)", I2cBusUnder("pci", "0x0c0500")},
      {"a bus of the platform (embedded controller)", I2cBusUnder("platform", "")},
      {"an FTDI serial cable", UsbDevice("0403", "6001")},
      {"a DP AUX channel of no PCI device",
       {{{"SUBSYSTEM", "drm_dp_aux_dev"}, {"KERNEL", "drm_dp_aux1"}}, {{"SUBSYSTEMS", "platform"}}}},
  };
  for (const auto& [name, device] : nobody) EXPECT_EQ(Grant(device), "") << name;
}

TEST(UdevRules, TheHardwarePageShowsTheRulesThePackageInstalls) {
  const std::string page = ReadAll(fs::path(VORLIK_SOURCE_DIR) / "docs/hardware.md");
  const std::vector<std::string> rules = RuleLines();
  ASSERT_FALSE(rules.empty());
  for (const std::string& rule : rules)
    EXPECT_NE(page.find("    " + rule + "\n"), std::string::npos) << rule;
}

// The scripts run with a udevadm, groupadd and getent of our own first on the path, which write
// down how they were called.
std::string RunScript(const char* script, const char* argument) {
  const TempFolder folder;
  const fs::path bin = folder.Path("bin");
  fs::create_directory(bin);
  const fs::path log = folder.Path("calls");
  for (const char* tool : {"udevadm", "groupadd", "getent", "modprobe"}) {
    const fs::path fake = bin / tool;
    std::ofstream(fake) << "#!/bin/sh\necho \"" << tool << " $*\" >> '" << log.string()
                        << "'\n" << (std::string(tool) == "getent" ? "exit 2\n" : "");
    fs::permissions(fake, fs::perms::owner_all);
  }
  const std::string command = "PATH='" + bin.string() + "':/usr/bin:/bin sh '" +
                              (fs::path(VORLIK_SOURCE_DIR) / "packaging" / script).string() +
                              "' " + argument;
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return ReadAll(log);
}

TEST(UdevRules, RemovingThePackageTellsTheDevicesAtOnce) {
  const std::string calls = RunScript("postrm", "remove");
  EXPECT_THAT(calls, testing::HasSubstr("udevadm control --reload-rules\n"));
  for (const char* devices : {"--subsystem-match=i2c-dev", "--subsystem-match=drm_dp_aux_dev",
                              "--subsystem-match=usb --attr-match=idVendor=0403"})
    EXPECT_THAT(calls, testing::HasSubstr("udevadm trigger --action=change " +
                                          std::string(devices) + "\n"));
}

TEST(UdevRules, InstallingMakesTheGroupAndAppliesTheRules) {
  const std::string calls = RunScript("postinst", "configure");
  EXPECT_THAT(calls, testing::HasSubstr("groupadd --system vorlik\n"));
  EXPECT_THAT(calls, testing::HasSubstr("udevadm trigger --action=change --subsystem-match=i2c-dev\n"));
}

}  // namespace
