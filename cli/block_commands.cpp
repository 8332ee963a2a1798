// port, osd and usb: the access port, OSD and USB windows' reads and writes on the command line,
// through the same routines as the windows (port_window_rules.h, block_window_rules.h). One byte
// of a port or an entry is also a Read All key for reg read/write; these commands add the whole
// port or block, and name the byte by its port page, index, entry and byte number.
#include <cstdio>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/console_operation.h"
#include "cli/number_argument.h"
#include "platform/core/text_format.h"
#include "plugins/regdesk/core/description/builtin_descriptions.h"
#include "plugins/regdesk/core/description/scaler_registry.h"
#include "plugins/regdesk/core/windows/block_window_rules.h"
#include "plugins/regdesk/core/windows/port_window_rules.h"

namespace vorlik::cli {

namespace {

uint32_t NumberOf(const std::string& text) {
  return static_cast<uint32_t>(*ParseNumber(text));
}

std::string Hex2(unsigned value) {
  return platform::HexDigits(value & 0xFFu, 2);
}

// The controller identified and stopped, and its description; a message on stderr when not.
struct Described {
  DeviceSession session;
  std::optional<regdesk::ScalerInfo> info;
  bool Open(const GlobalOptions& options) {
    if (!session.OpenStopped(options)) return false;
    info = session.IdentifiedDescription();
    return info.has_value();
  }
};

// The port at data register `text`, with the chosen page of a paged port; a message on stderr
// and exit status 2 when the description has no such port or the page does not fit it.
const regdesk::PortInfo* FindPort(const regdesk::ScalerInfo& info, const std::string& text,
                                  const std::optional<uint16_t>& page, int& exitCode) {
  const auto port = info.ports.find(static_cast<uint16_t>(NumberOf(text)));
  if (port == info.ports.end()) {
    std::cerr << "vorlik-cli: the controller has no port with data register " << text
              << " (see reg dump for its ports)\n";
    exitCode = 2;
    return nullptr;
  }
  if (regdesk::IsPagedPort(port->second) != page.has_value() ||
      !regdesk::ExtentOf(port->second, page)) {
    std::cerr << "vorlik-cli: port " << text
              << (regdesk::IsPagedPort(port->second)
                      ? " is paged: --page must name one of its port pages\n"
                      : " has no port pages: leave out --page\n");
    exitCode = 2;
    return nullptr;
  }
  return &port->second;
}

// The description of the controller the options name before the device is reached: the
// simulated chip of --chip, unless a two-chip switch is to reach another one.
std::optional<regdesk::ScalerInfo> KnownBeforehand(const GlobalOptions& options) {
  if (!options.chip || !options.twoChip.empty()) return std::nullopt;
  platform::ScriptedPrompt quiet;  // an unknown chip is the library's to refuse
  return regdesk::ScalerRegistry(regdesk::BuiltInResources()).ReadBuiltIn(*options.chip, quiet);
}

// Sixteen indexes a line, "00: 11 22 ...", "--" for reserved indexes that are not read.
void PrintPort(const regdesk::PortExtent& extent, const std::vector<uint8_t>& values,
               bool readReserve) {
  for (size_t row = 0; row * 16 < extent.count; ++row) {
    std::string line = Hex2(static_cast<unsigned>(row * 16)) + ":";
    for (size_t i = row * 16; i < extent.count && i < row * 16 + 16; ++i) {
      const bool reserved =
          !readReserve && i < extent.types.size() && extent.types[i] == regdesk::kTypeReserved;
      line += ' ' + (reserved || i >= values.size() ? std::string("--") : Hex2(values[i]));
    }
    std::cout << line << '\n';
  }
}

void AddPortCommands(CLI::App& app, CommandContext& context) {
  auto* port = app.add_subcommand("port",
                                  "Read and write the indexes of a port, as the access "
                                  "port windows do");
  port->require_subcommand(1);
  struct Arguments {
    std::string data, index, value, page;
    bool readReserve = false;
  };
  auto args = std::make_shared<Arguments>();
  // The identified, stopped controller and the port DATA and --page name, for `use`; the exit
  // status says why when either is missing. A port or an INDEX the controller does not have is
  // refused before any device traffic when the controller is known beforehand.
  auto withPort =
      [args, &context](
          regdesk::PortAccess portAccess,
          const std::function<void(const regdesk::ScalerInfo&, CLxComm&, const regdesk::PortInfo&,
                                   std::optional<uint16_t>)>& use) {
        const std::optional<uint16_t> page =
            args->page.empty()
                ? std::nullopt
                : std::optional<uint16_t>(static_cast<uint16_t>(NumberOf(args->page)));
        if (const std::optional<regdesk::ScalerInfo> known = KnownBeforehand(context.options)) {
          const regdesk::PortInfo* found = FindPort(*known, args->data, page, context.exitCode);
          if (!found) return;
          if (!args->index.empty())
            if (int32_t refused = regdesk::CheckPortIndex(
                    *found, page, static_cast<uint8_t>(NumberOf(args->index)), portAccess)) {
              DeviceSession::Check(refused);
              context.exitCode = 1;
              return;
            }
        }
        Described device;
        if (!device.Open(context.options)) {
          context.exitCode = 1;
          return;
        }
        if (const regdesk::PortInfo* found =
                FindPort(*device.info, args->data, page, context.exitCode))
          use(*device.info, device.session.comm, *found, page);
      };

  auto* read = port->add_subcommand(
      "read",
      "Read the port whose data register is DATA. Without INDEX every index (of the --page of a "
      "paged port) is printed, sixteen a line as \"00: 11 22 ...\", \"--\" for reserved indexes "
      "(read with --read-reserve); with INDEX that index alone is read and printed as two "
      "upper-case hexadecimal digits");
  read->add_option("DATA", args->data, "The port's data register")
      ->required()
      ->check(NumberIn(0, 0xFFFF));
  read->add_option("INDEX", args->index, "One index")->check(NumberIn(0, 0xFF));
  read->add_option("--page", args->page, "Port page of a paged port")->check(NumberIn(0, 0xFF));
  read->add_flag("--read-reserve", args->readReserve, "Read reserved indexes too");
  read->callback([args, withPort, &context] {
    withPort(regdesk::PortAccess::kRead, [&](const regdesk::ScalerInfo& info, CLxComm& comm,
                                             const regdesk::PortInfo& found,
                                             std::optional<uint16_t> page) {
      const regdesk::RegisterAccess access(info, {.readReserve = args->readReserve}, comm);
      if (!args->index.empty()) {
        uint8_t value = 0;
        const int32_t result = regdesk::ReadPortIndex(
            access, found, page, static_cast<uint8_t>(NumberOf(args->index)), value);
        context.exitCode = Report(result, value, 2);
        return;
      }
      std::vector<uint8_t> values;
      const int32_t result = regdesk::ReadWholePort(access, found, page, values);
      if (!DeviceSession::Check(result)) {
        context.exitCode = 1;
        return;
      }
      PrintPort(*regdesk::ExtentOf(found, page), values, args->readReserve);
      context.exitCode = 0;
    });
  });

  auto* write = port->add_subcommand(
      "write",
      "Write VALUE to index INDEX of the port whose data register is DATA and read it back; prints "
      "the value read back as two upper-case hexadecimal digits. The exit status is 1 when it "
      "differs (\"Register can not be written!\" on stderr)");
  write->add_option("DATA", args->data, "The port's data register")
      ->required()
      ->check(NumberIn(0, 0xFFFF));
  write->add_option("INDEX", args->index, "The index")->required()->check(NumberIn(0, 0xFF));
  write->add_option("VALUE", args->value, "Byte to write")->required()->check(NumberIn(0, 0xFF));
  write->add_option("--page", args->page, "Port page of a paged port")->check(NumberIn(0, 0xFF));
  write->callback([args, withPort, &context] {
    withPort(regdesk::PortAccess::kWrite, [&](const regdesk::ScalerInfo& info, CLxComm& comm,
                                              const regdesk::PortInfo& found,
                                              std::optional<uint16_t> page) {
      const regdesk::RegisterAccess access(info, {}, comm);
      uint8_t readBack = 0;
      const int32_t result =
          regdesk::WritePortIndex(access, found, page, static_cast<uint8_t>(NumberOf(args->index)),
                                  static_cast<uint8_t>(NumberOf(args->value)), readBack);
      context.exitCode = Report(result, readBack, 2);
    });
  });
}

// The entry named on the command line; a message on stderr and exit status 2 when the block
// has no such entry.
bool KnownEntry(const regdesk::ScalerInfo& info, regdesk::Block block, uint16_t entry, int byte,
                const char* name, int& exitCode) {
  if (regdesk::HasEntryByte(info, block, entry, byte)) return true;
  std::cerr << "vorlik-cli: the controller's " << name << " block has no entry "
            << regdesk::EntryText(entry) << (byte > 0 ? " with byte " + std::to_string(byte) : "")
            << " (see " << (block == regdesk::Block::kOsd ? "osd" : "usb") << " read)\n";
  exitCode = 2;
  return false;
}

void AddEntryCommands(CLI::App& app, CommandContext& context, regdesk::Block block) {
  const bool osd = block == regdesk::Block::kOsd;
  const char* name = osd ? "OSD" : "USB";
  const std::string bytes = osd ? "three" : "four";
  auto* group =
      app.add_subcommand(osd ? "osd" : "usb", std::string("Read and write the entries of the ") +
                                                  name + " block, as the " + name + " window does");
  group->require_subcommand(1);
  struct Arguments {
    std::string entry, byte, value;
  };
  auto args = std::make_shared<Arguments>();
  auto* read = group->add_subcommand(
      "read",
      "Without ENTRY, read every entry of the block (Ctrl-C cancels) and print one line "
      "per entry in ascending order: \"EEEE: B0 B1 ...\" with its " +
          bytes +
          " bytes; with ENTRY and BYTE, read that byte alone and print it as two upper-case "
          "hexadecimal digits");
  read->add_option("ENTRY", args->entry, "Entry address")->check(NumberIn(0, 0xFFFF));
  auto* byteOption =
      read->add_option("BYTE", args->byte, "Byte of the entry, from 0")->check(NumberIn(0, 3));
  read->callback([args, block, name, byteOption, &context] {
    if (!args->entry.empty() && byteOption->count() == 0) {
      std::cerr << "vorlik-cli: ENTRY needs BYTE\n";
      context.exitCode = 2;
      return;
    }
    Described device;
    if (!device.Open(context.options)) {
      context.exitCode = 1;
      return;
    }
    const regdesk::RegisterAccess access(*device.info, {}, device.session.comm);
    if (!args->entry.empty()) {
      const auto entry = static_cast<uint16_t>(NumberOf(args->entry));
      const int byte = static_cast<int>(NumberOf(args->byte));
      if (!KnownEntry(*device.info, block, entry, byte, name, context.exitCode)) return;
      uint8_t value = 0;
      const int32_t result = regdesk::ReadBlockByte(access, block, entry, byte, value);
      context.exitCode = Report(result, value, 2);
      return;
    }
    ConsoleOperation console(regdesk::OperationTitle(block == regdesk::Block::kOsd
                                                         ? regdesk::OperationCode::kOsdRead
                                                         : regdesk::OperationCode::kUsbRead));
    regdesk::OperationControl control;
    InterruptCancels interrupt(control);
    std::vector<regdesk::EntryBytes> values;
    const int32_t result = regdesk::ReadBlockEntries(access, block, {console, control}, values);
    // What was read before a failure or a cancel is printed; the exit status tells it is not all.
    const std::vector<uint16_t> entries = regdesk::BlockEntries(*device.info, block);
    for (size_t i = 0; i < values.size(); ++i) {
      std::string line = regdesk::EntryText(entries[i]) + ":";
      for (int b = 0; b < regdesk::BytesPerEntry(block); ++b) line += ' ' + Hex2(values[i][b]);
      std::cout << line << '\n';
    }
    console.PostResult(result);
    context.exitCode = result == 0 ? 0 : 1;
  });

  auto* write = group->add_subcommand(
      "write",
      "Write VALUE to byte BYTE of entry ENTRY and read it back; prints the value read "
      "back as two upper-case hexadecimal digits. The exit status is 1 when it differs "
      "(\"Register can not be written!\" on stderr)");
  write->add_option("ENTRY", args->entry, "Entry address")->required()->check(NumberIn(0, 0xFFFF));
  write->add_option("BYTE", args->byte, "Byte of the entry, from 0")
      ->required()
      ->check(NumberIn(0, 3));
  write->add_option("VALUE", args->value, "Byte to write")->required()->check(NumberIn(0, 0xFF));
  write->callback([args, block, name, &context] {
    Described device;
    if (!device.Open(context.options)) {
      context.exitCode = 1;
      return;
    }
    const auto entry = static_cast<uint16_t>(NumberOf(args->entry));
    const int byte = static_cast<int>(NumberOf(args->byte));
    if (!KnownEntry(*device.info, block, entry, byte, name, context.exitCode)) return;
    const regdesk::RegisterAccess access(*device.info, {}, device.session.comm);
    uint8_t readBack = 0;
    const int32_t result = regdesk::WriteBlockByte(
        access, block, entry, byte, static_cast<uint8_t>(NumberOf(args->value)), readBack);
    context.exitCode = Report(result, readBack, 2);
  });
}

}  // namespace

void AddBlockCommands(CLI::App& app, CommandContext& context) {
  AddPortCommands(app, context);
  AddEntryCommands(app, context, regdesk::Block::kOsd);
  AddEntryCommands(app, context, regdesk::Block::kUsb);
}

}  // namespace vorlik::cli
