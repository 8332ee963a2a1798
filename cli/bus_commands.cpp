#include <iostream>
#include <memory>
#include <vector>

#include "cli/commands.h"
#include "cli/json_output.h"
#include "cli/number_argument.h"
#include "common/comm/found_buses.h"
#include "common/comm/lx_comm.h"
#include "platform/core/code_page.h"

namespace vorlik::cli {

namespace {

constexpr int kFailure = 1;

// `bus dpcd CHANNEL ADDRESS [COUNT]`: native DPCD bytes read on a DP AUX channel.
void AddDpcdCommand(CLI::App& bus, CommandContext& context) {
  auto* dpcd = bus.add_subcommand(
      "dpcd",
      "Read DPCD bytes on a DP AUX channel (/dev/drm_dp_auxN); prints them as two-digit "
      "hexadecimal separated by spaces");
  auto channel = std::make_shared<std::string>();
  auto address = std::make_shared<std::string>();
  auto count = std::make_shared<std::string>("1");
  dpcd->add_option("CHANNEL", *channel, "The AUX channel as bus list names it: aux:N")->required();
  dpcd->add_option("ADDRESS", *address, "The DPCD address, 0x00000 to 0xFFFFF")
      ->required()
      ->check(NumberIn(0, kDpcdAddressSpace - 1));
  dpcd->add_option("COUNT", *count, "How many bytes (default 1)")
      ->check(NumberIn(1, 4096, NumberBase::Decimal));
  dpcd->callback([channel, address, count, &context] {
    std::vector<uint8_t> bytes(static_cast<size_t>(*ParseNumber(*count)));
    const uint32_t first = static_cast<uint32_t>(*ParseNumber(*address));
    if (bytes.size() > kDpcdAddressSpace - first) {
      std::cerr << "vorlik-cli: the bytes asked for run past the DPCD's end 0xFFFFF (see --help)\n";
      context.exitCode = 2;
      return;
    }
    CLxComm comm;
    if (!LoadCommLibrary(comm)) {
      std::cerr << "Load comm dll file fail!\n";
      context.exitCode = kFailure;
      return;
    }
    std::wstring reason;
    const int32_t result = comm.ReadDpcd(platform::Utf8ToWide(*channel), first, bytes, &reason);
    // A channel the library cannot read as one is a bad argument.
    if (result == kConnectionNotMade) {
      std::cerr << "vorlik-cli: " << platform::WideToUtf8(reason) << " (see --help)\n";
      context.exitCode = 2;
      return;
    }
    if (result != 0) {
      if (!reason.empty()) std::cerr << "vorlik-cli: " << platform::WideToUtf8(reason) << '\n';
      DeviceSession::Check(result);
      context.exitCode = kFailure;
      return;
    }
    std::cout << HexBytesLine(bytes) << '\n';
    context.exitCode = 0;
  });
}

}  // namespace

void AddBusCommands(CLI::App& app, CommandContext& context) {
  auto* bus = app.add_subcommand("bus", "The real buses of this machine");
  bus->require_subcommand(1);
  auto* list = bus->add_subcommand(
      "list",
      "Every I2C adapter, DP AUX channel and FTDI device found, each with the connection and the "
      "comm type that would use it (\"none found\" for a kind this machine lacks)");
  auto json = std::make_shared<bool>(false);
  AddJsonFlag(*list, *json);
  list->callback([json, &context] {
    CLxComm comm;
    if (!LoadCommLibrary(comm)) {
      std::cerr << "Load comm dll file fail!\n";
      context.exitCode = kFailure;
      return;
    }
    const std::optional<std::wstring> text = comm.BusListText();
    const std::optional<comm::BusList> found =
        text ? comm::DecodeBusList(platform::WideToUtf8(*text)) : std::nullopt;
    if (!found) {
      std::cerr << "vorlik-cli: the communication library (Comm.so) cannot list the buses\n";
      context.exitCode = kFailure;
      return;
    }
    const comm::BusList& buses = *found;
    if (*json) {
      Json document = JsonDocument();
      for (const auto& [kind, kindBuses] : {std::pair{"i2cAdapters", &buses.i2cAdapters},
                                        std::pair{"auxChannels", &buses.auxChannels},
                                        std::pair{"ftdiDevices", &buses.ftdiDevices}}) {
        Json& items = document[kind] = Json::array();
        for (const comm::FoundBus& bus : *kindBuses)
          items.push_back({{"connection", bus.connection}, {"commType", bus.commType},
                           {"what", bus.what}, {"name", bus.name}, {"note", bus.note}});
      }
      document["ftdiSearchError"] = buses.ftdiSearchError;
      context.exitCode = PrintJson(document, 0);
      return;
    }
    std::cout << comm::FormatBusList(buses);
    context.exitCode = 0;
  });
  AddDpcdCommand(*bus, context);
}

}  // namespace vorlik::cli
