// A fake /sys and /dev in a temporary folder, laid out as the kernel does: devices in their
// places below sys/devices, the bus and class folders linking to them, device nodes as files.
#pragma once

#include <filesystem>
#include <string>

namespace vorlik::commlib::test {

class FakeSysfs {
 public:
  explicit FakeSysfs(std::filesystem::path root) : root_(std::move(root)) {}

  // The I2C adapter i2c-N with its name, below sys/devices/<parent>, linked from
  // sys/bus/i2c/devices; dev/i2c-N when `node`.
  void AddAdapter(unsigned number, const std::string& name, const std::string& parent,
                  bool node = true);
  // A connector folder sys/devices/<parent>/<connector> with its status, linked from
  // sys/class/drm; returns its parent path for the adapter and channel below it.
  std::string AddConnector(const std::string& parent, const std::string& connector,
                           const std::string& status);
  // The AUX channel drm_dp_auxN below sys/devices/<parent>, linked from
  // sys/class/drm_dp_aux_dev, and dev/drm_dp_auxN as a regular file of `dpcdBytes` bytes
  // (byte k holds k & 0xFF).
  void AddAuxChannel(unsigned number, const std::string& name, const std::string& parent,
                     size_t dpcdBytes = 0x1000);

  void WriteFile(const std::filesystem::path& relative, const std::string& text) const;
  const std::filesystem::path& root() const { return root_; }

 private:
  void Link(const std::filesystem::path& linkFolder, const std::string& target,
            const std::string& name) const;

  std::filesystem::path root_;
};

}  // namespace vorlik::commlib::test
