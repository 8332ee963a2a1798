/*
 * Lists the kernel's I2C adapters from sysfs under a given root, so that a test can point it at a
 * fake tree. ReadAdapter reads each i2c-N folder: its name file, its canonical device path (which
 * tells which connector or USB device it hangs below) and whether /dev/i2c-N exists. Classify
 * turns the name and path into a kind. It checks AUX and graphics signs before USB ones, so an
 * adapter under a connector is never counted as USB. A folder whose name can't be read is left
 * out.
 */
#include "libs/comm/transports/i2c_dev/i2c_adapters.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <regex>
#include <span>

#include "libs/comm/bus/sysfs_files.h"

namespace vorlik::commlib::i2c_dev {

namespace {

namespace fs = std::filesystem;

// Lower-cases byte by byte; the unsigned char cast keeps tolower defined for bytes above 127.
std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// Plain substring search, so "usb" also matches "tiny-usb"; callers pass lower-cased text because
// the words are lower-case.
bool ContainsAny(std::string_view text, std::span<const std::string_view> words) {
  return std::any_of(words.begin(), words.end(),
                     [text](std::string_view word) { return text.find(word) != text.npos; });
}

// The DRM connector folder ("card0-DP-1") on the adapter's device path, if it hangs below one.
std::string ConnectorOnPath(const fs::path& devicePath) {
  // Keeps the last matching component, the one nearest the adapter. regex_match needs the whole
  // component to fit, so a bare "card0" does not match.
  static const std::regex kConnector("card[0-9]+-.+");
  std::string connector;
  for (const fs::path& part : devicePath)
    if (std::regex_match(part.string(), kConnector)) connector = part.string();
  return connector;
}

// Any path component that starts with "usb" marks the adapter as hanging on USB.
bool UsbOnPath(const fs::path& devicePath) {
  return std::any_of(devicePath.begin(), devicePath.end(),
                     [](const fs::path& part) { return part.string().starts_with("usb"); });
}

// The order decides overlaps. A name with aux or dpddc is DpAux even under a connector; graphics
// words or a connector give GraphicsDdc; only after that are the USB path and names tried.
// Example: "AMDGPU DM aux hw bus 1" has both amdgpu and aux, and comes out DpAux.
AdapterKind Classify(std::string_view name, const fs::path& devicePath, bool underConnector) {
  // i915 names its AUX adapters "DPDDC-B" or "AUX B/...", amdgpu "AMDGPU DM aux hw bus 1".
  static constexpr std::array<std::string_view, 2> kAuxWords{"aux", "dpddc"};
  static constexpr std::array<std::string_view, 7> kGraphicsWords{
      "gmbus", "amdgpu", "radeon", "nouveau", "nvkm", "ddc", "nvidia"};
  static constexpr std::array<std::string_view, 5> kUsbWords{"cp2112", "tiny-usb", "mcp2221", "usb",
                                                             "ch341"};
  const std::string lower = Lower(name);
  const bool aux = ContainsAny(lower, kAuxWords);
  if (underConnector || ContainsAny(lower, kGraphicsWords) || aux)
    return aux ? AdapterKind::DpAux : AdapterKind::GraphicsDdc;
  if (UsbOnPath(devicePath) || ContainsAny(lower, kUsbWords)) return AdapterKind::UsbBridge;
  return AdapterKind::Other;
}

std::optional<I2cAdapter> ReadAdapter(const fs::path& root, const fs::path& folder,
                                      unsigned number) {
  std::optional<std::string> name = ReadAttribute(folder / "name");
  if (!name) return std::nullopt;
  // Errors are ignored: canonical then yields an empty path, which finds no connector and no USB,
  // and exists yields false.
  std::error_code ignored;
  // The adapter's real place in the device tree tells whose it is.
  const fs::path devicePath = fs::canonical(folder, ignored);
  I2cAdapter adapter;
  adapter.number = number;
  adapter.name = *name;
  adapter.connector = ConnectorOnPath(devicePath);
  adapter.kind = Classify(adapter.name, devicePath, !adapter.connector.empty());
  // Looked up under root, so a test tree stands in for /dev.
  adapter.deviceNodePresent =
      fs::exists(UnderRoot(root, "/dev") / ("i2c-" + std::to_string(number)), ignored);
  return adapter;
}

// Prefers the bus folder, where adapters sit beside client devices; the i2c-dev class folder is
// used only when that directory is missing.
fs::path AdapterFolder(const fs::path& root) {
  const fs::path bus = UnderRoot(root, "/sys/bus/i2c/devices");
  std::error_code ignored;
  return fs::is_directory(bus, ignored) ? bus : UnderRoot(root, "/sys/class/i2c-dev");
}

}  // namespace

std::string_view AdapterKindText(AdapterKind kind) {
  switch (kind) {
    case AdapterKind::GraphicsDdc:
      return "graphics card DDC";
    case AdapterKind::DpAux:
      return "DP AUX adapter";
    case AdapterKind::UsbBridge:
      return "USB-I2C adapter";
    case AdapterKind::Other:
      break;
  }
  return "other I2C adapter";
}

std::vector<I2cAdapter> FindI2cAdapters(const fs::path& root) {
  std::vector<I2cAdapter> adapters;
  std::error_code error;
  // A folder that can't be opened sets error and yields no entries, so the result is simply empty.
  for (const fs::directory_entry& entry : fs::directory_iterator(AdapterFolder(root), error)) {
    // Clients ("3-0050") sit beside the adapters; only "i2c-N" are adapters.
    const std::optional<unsigned> number =
        NumberAfterPrefix(entry.path().filename().string(), "i2c-");
    if (!number) continue;
    if (auto adapter = ReadAdapter(root, entry.path(), *number)) adapters.push_back(*adapter);
  }
  // Directory order is unspecified, so the list is sorted by adapter number.
  std::sort(adapters.begin(), adapters.end(),
            [](const I2cAdapter& a, const I2cAdapter& b) { return a.number < b.number; });
  return adapters;
}

std::optional<I2cAdapter> FindI2cAdapter(const fs::path& root, unsigned number) {
  // Builds the folder path without listing the directory; a number whose name can't be read gives
  // nullopt.
  return ReadAdapter(root, AdapterFolder(root) / ("i2c-" + std::to_string(number)), number);
}

}  // namespace vorlik::commlib::i2c_dev
