/*
 * Finds the DisplayPort AUX channels that sysfs shows, both below connector folders and in the
 * drm_dp_aux_dev class, and reads each one's name, connector, connector status and I2C-over-AUX
 * adapter. FindAuxChannels gathers candidate folders, keeps the first folder for each channel
 * number, describes it with ReadChannel and sorts by number. ReadChannel finds the connector, and
 * AdapterOf finds the adapter. Every path is taken under `root`, and folders that cannot be read
 * count as empty.
 */
#include "libs/comm/transports/aux/aux_channels.h"

#include <algorithm>
#include <regex>

#include "libs/comm/bus/sysfs_files.h"
#include "libs/comm/transports/i2c_dev/i2c_adapters.h"

namespace vorlik::commlib::aux {

namespace {

namespace fs = std::filesystem;

// The I2C-over-AUX adapter of a connector: its own i2c-M folder, its "ddc" link, or else the
// adapter that carries the channel's name.
std::optional<unsigned> AdapterOf(const fs::path& root, const fs::path& connectorFolder,
                                  const std::string& channelName) {
  // Each filesystem call here takes the error_code overload, so an unreadable folder ends its loop
  // instead of throwing.
  std::error_code error;
  if (!connectorFolder.empty()) {
    for (const fs::directory_entry& entry : fs::directory_iterator(connectorFolder, error))
      if (auto number = NumberAfterPrefix(entry.path().filename().string(), "i2c-")) return number;
    // read_symlink clears `error` on success, so the test below reflects only this call, not the
    // loop above.
    const fs::path ddc = fs::read_symlink(connectorFolder / "ddc", error);
    if (!error)
      if (auto number = NumberAfterPrefix(ddc.filename().string(), "i2c-")) return number;
  }
  // The name match is the last resort. An empty channel name never matches, so a nameless channel
  // has no adapter.
  for (const i2c_dev::I2cAdapter& adapter : i2c_dev::FindI2cAdapters(root))
    if (!channelName.empty() && adapter.name == channelName) return adapter.number;
  return std::nullopt;
}

AuxChannel ReadChannel(const fs::path& root, const fs::path& channelFolder, unsigned number) {
  static const std::regex kConnector("card[0-9]+-.+");
  AuxChannel channel;
  channel.number = number;
  channel.name = ReadAttribute(channelFolder / "name").value_or("");
  std::error_code ignored;
  // Resolving links turns a drm_dp_aux_dev entry into the channel's real folder. If that fails,
  // `real` is empty and no connector is found.
  const fs::path real = fs::canonical(channelFolder, ignored);
  fs::path connectorFolder;
  // The channel's parent is its connector only when that folder is named like "card0-DP-1".
  // Channels that hang below the card itself keep an empty connector and status.
  if (real.has_parent_path() &&
      std::regex_match(real.parent_path().filename().string(), kConnector))
    connectorFolder = real.parent_path();
  if (!connectorFolder.empty()) {
    channel.connector = connectorFolder.filename().string();
    channel.status = ReadAttribute(connectorFolder / "status").value_or("");
  }
  channel.i2cAdapter = AdapterOf(root, connectorFolder, channel.name);
  return channel;
}

}  // namespace

// Returns an empty list when neither folder exists.
std::vector<AuxChannel> FindAuxChannels(const fs::path& root) {
  static const std::regex kConnector("card[0-9]+-.+");
  std::vector<fs::path> channelFolders;
  std::error_code error;
  for (const fs::directory_entry& connector :
       fs::directory_iterator(UnderRoot(root, "/sys/class/drm"), error)) {
    if (!std::regex_match(connector.path().filename().string(), kConnector)) continue;
    std::error_code inner;
    // A connector folder that cannot be read adds nothing, and the outer loop goes on.
    for (const fs::directory_entry& entry : fs::directory_iterator(connector.path(), inner))
      if (NumberAfterPrefix(entry.path().filename().string(), "drm_dp_aux"))
        channelFolders.push_back(entry.path());
  }
  // Channels whose driver hangs them below the card rather than a connector.
  for (const fs::directory_entry& entry :
       fs::directory_iterator(UnderRoot(root, "/sys/class/drm_dp_aux_dev"), error))
    channelFolders.push_back(entry.path());

  std::vector<AuxChannel> channels;
  for (const fs::path& folder : channelFolders) {
    const std::optional<unsigned> number =
        NumberAfterPrefix(folder.filename().string(), "drm_dp_aux");
    // A channel reached both below its connector and through drm_dp_aux_dev is kept once. The
    // connector's folder comes first, so that one is described.
    const bool known = std::any_of(channels.begin(), channels.end(),
                                   [&](const AuxChannel& c) { return number == c.number; });
    if (number && !known) channels.push_back(ReadChannel(root, folder, *number));
  }
  std::sort(channels.begin(), channels.end(),
            [](const AuxChannel& a, const AuxChannel& b) { return a.number < b.number; });
  return channels;
}

// Scans every channel each time and returns the one with this number, or nullopt.
std::optional<AuxChannel> FindAuxChannel(const fs::path& root, unsigned number) {
  for (AuxChannel& channel : FindAuxChannels(root))
    if (channel.number == number) return std::move(channel);
  return std::nullopt;
}

}  // namespace vorlik::commlib::aux
