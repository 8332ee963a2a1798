/*
 * Builds a fake kernel tree below `root_`: each device gets a real folder below sys/devices
 * holding its files, and its bus or class folder gets a symbolic link to it. Code that follows
 * those links and reads the files then sees the kernel's layout. WriteFile and Link create the
 * folders they need.
 */
#include "libs/comm/tests/transport_doubles/fake_sysfs.h"

#include <gtest/gtest.h>

#include <fstream>

namespace vorlik::commlib::test {

namespace fs = std::filesystem;

void FakeSysfs::WriteFile(const fs::path& relative, const std::string& text) const {
  fs::create_directories((root_ / relative).parent_path());
  std::ofstream file(root_ / relative, std::ios::binary);
  file << text;
  // An ASSERT in a void helper returns only from this helper; the failure, naming the file, still
  // marks the calling test.
  ASSERT_TRUE(file.good()) << relative;
}

void FakeSysfs::Link(const fs::path& linkFolder, const std::string& target,
                     const std::string& name) const {
  fs::create_directories(root_ / linkFolder);
  // The link points at the device's folder below sys/devices in the same root, whether or not that
  // folder exists yet.
  fs::create_directory_symlink(root_ / "sys/devices" / target, root_ / linkFolder / name);
}

void FakeSysfs::AddAdapter(unsigned number, const std::string& name, const std::string& parent,
                           bool node) {
  const std::string folder = "i2c-" + std::to_string(number);
  WriteFile(fs::path("sys/devices") / parent / folder / "name", name + "\n");
  Link("sys/bus/i2c/devices", parent + "/" + folder, folder);
  // With `node` false the adapter shows only in sysfs and no dev/i2c-N file exists.
  if (node) WriteFile(fs::path("dev") / folder, "");
}

std::string FakeSysfs::AddConnector(const std::string& parent, const std::string& connector,
                                    const std::string& status) {
  const std::string path = parent + "/" + connector;
  WriteFile(fs::path("sys/devices") / path / "status", status + "\n");
  Link("sys/class/drm", path, connector);
  return path;
}

void FakeSysfs::AddAuxChannel(unsigned number, const std::string& name, const std::string& parent,
                              size_t dpcdBytes) {
  const std::string folder = "drm_dp_aux" + std::to_string(number);
  WriteFile(fs::path("sys/devices") / parent / folder / "name", name + "\n");
  Link("sys/class/drm_dp_aux_dev", parent + "/" + folder, folder);
  std::string dpcd(dpcdBytes, '\0');
  // Byte k holds k & 0xFF, so byte 0x105 holds 0x05 and a read at any offset can be checked
  // against its address.
  for (size_t k = 0; k < dpcdBytes; ++k) dpcd[k] = static_cast<char>(k & 0xFF);
  WriteFile(fs::path("dev") / folder, dpcd);
}

}  // namespace vorlik::commlib::test
