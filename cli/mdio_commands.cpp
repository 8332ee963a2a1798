// mdio read and mdio write: the MDIO window of controller 52 on the command line, over the same
// core routines (the domain check, the MDIO register set, the read-back of a write).
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/number_argument.h"
#include "plugins/regdesk/core/access/mdio.h"

namespace vorlik::cli {

namespace {

// Parsing fills these fields. reg and value stay text: MapRegister checks reg, and the VALUE
// option's range check covers value.
struct MdioArguments {
  std::string reg, value;
  bool ufp = false;
};

// --ufp picks the UFP interface; without it the DFP one is used.
regdesk::MdioMode ModeOf(const MdioArguments& args) {
  return args.ufp ? regdesk::MdioMode::kUfp : regdesk::MdioMode::kDfp;
}

// A register of the map's rows (the window's grid cells); the reason on stderr when it is not.
std::optional<uint16_t> MapRegister(const MdioArguments& args) {
  // A register must fit in 16 bits and have a cell in the chosen side's map; any other number is
  // refused before the device is opened.
  const std::optional<int64_t> number = ParseNumber(args.reg);
  if (number && *number >= 0 && *number <= 0xFFFF &&
      regdesk::MdioCellOf(ModeOf(args), static_cast<uint16_t>(*number)))
    return static_cast<uint16_t>(*number);
  std::cerr << "vorlik-cli: '" << args.reg
            << "' is not a register of the MDIO map (rows 0x000, 0x100-0x130, 0x150-0x170, 16 "
               "registers each)\n";
  return std::nullopt;
}

// The connected controller, stopped, with its MDIO interface; false (told on stderr) otherwise.
bool OpenMdio(DeviceSession& session, const GlobalOptions& options, regdesk::ScalerInfo& info) {
  if (!session.OpenStopped(options)) return false;
  info.scalerId = session.comm.selections.lastIcType;
  // The IC type held by the opened session decides whether this controller has MDIO. Without MDIO,
  // the shared message is followed by the connected type's number.
  if (regdesk::HasMdio(info.scalerId)) return true;
  std::cerr << "vorlik-cli: " << regdesk::kNoMdioMessage << " The connected one is "
            << info.scalerId << ".\n";
  return false;
}

std::string Hex4(uint16_t value) { return regdesk::MdioCellText(value); }

// REG is checked before the device is opened, so a bad register gives status 2 with no bus
// traffic; an empty REG reads the whole map.
int Read(const GlobalOptions& options, const MdioArguments& args) {
  std::optional<uint16_t> reg;
  if (!args.reg.empty() && !(reg = MapRegister(args))) return 2;
  DeviceSession session;
  regdesk::ScalerInfo info;
  if (!OpenMdio(session, options, info)) return 1;
  const regdesk::RegisterAccess access(info, {}, session.comm);
  if (reg) {
    uint16_t value = 0;
    // A result that Check rejects ends the command with status 1.
    if (!DeviceSession::Check(regdesk::ReadMdioRegister(access, ModeOf(args), *reg, value)))
      return 1;
    std::cout << Hex4(value) << '\n';
    return 0;
  }
  std::vector<uint16_t> values;
  // The loop below reads `values` as kMdioRegistersPerRow entries per map row, in map order.
  if (!DeviceSession::Check(regdesk::ReadMdioMap(access, ModeOf(args), values))) return 1;
  const std::span<const regdesk::MdioRow> map = regdesk::MdioMap(ModeOf(args));
  for (size_t row = 0; row < map.size(); ++row) {
    std::string line = regdesk::MdioRowHeader(map[row].base);
    for (size_t k = 0; k < regdesk::kMdioRegistersPerRow; ++k)
      line += ' ' + (map[row].flags[k] == '1'
                         ? Hex4(values[row * regdesk::kMdioRegistersPerRow + k])
                         : std::string("----"));
    std::cout << line << '\n';
  }
  return 0;
}

int Write(const GlobalOptions& options, const MdioArguments& args) {
  // Unlike read, write requires REG, and it is checked before the device is opened.
  const std::optional<uint16_t> reg = MapRegister(args);
  if (!reg) return 2;
  // The VALUE check limits the number to 0 through 0xFFFF, so the dereference and the 16-bit cast
  // keep it whole.
  const auto value = static_cast<uint16_t>(*ParseNumber(args.value));
  DeviceSession session;
  regdesk::ScalerInfo info;
  if (!OpenMdio(session, options, info)) return 1;
  const regdesk::RegisterAccess access(info, {}, session.comm);
  uint16_t readBack = 0;
  const int32_t result = regdesk::WriteMdioRegister(access, ModeOf(args), *reg, value, readBack);
  // A register that reads back differently gets one more line showing both values; Check still
  // rejects the result, which gives status 1.
  if (result == regdesk::kResultNotWritable)
    std::cerr << "vorlik-cli: MDIO register " << regdesk::MdioRowHeader(*reg)
              << " reads back " << Hex4(readBack) << " after writing " << Hex4(value) << '\n';
  return DeviceSession::Check(result) ? 0 : 1;
}

}  // namespace

void AddMdioCommands(CLI::App& app, CommandContext& context) {
  auto* mdio = app.add_subcommand(
      "mdio",
      "Read and write the MDIO registers of controller 52 (the MDIO window): the DFP interface, "
      "or the UFP one with --ufp. A controller without MDIO fails (exit status 1), and so does a "
      "side whose power domain is locked (\"DFP Register Can't Read/Write!\" or \"UFP ...\")");
  mdio->require_subcommand(1);

  // Each subcommand has its own arguments object, shared with its callback so it outlives this
  // function.
  auto readArgs = std::make_shared<MdioArguments>();
  auto* read = mdio->add_subcommand(
      "read",
      "Read register REG and print its 16-bit value as four upper-case hexadecimal digits; "
      "without REG read the whole map and print one line per row: the row's base (0x150), then "
      "its 16 registers, \"----\" for those the map does not have");
  // REG is optional here: read without it prints the whole map.
  read->add_option("REG", readArgs->reg, "MDIO register number, e.g. 0x158");
  read->add_flag("--ufp", readArgs->ufp, "The UFP interface instead of the DFP one");
  read->callback([readArgs, &context] { context.exitCode = Read(context.options, *readArgs); });

  auto writeArgs = std::make_shared<MdioArguments>();
  auto* write = mdio->add_subcommand(
      "write",
      "Write VALUE to MDIO register REG and read it back; prints nothing. The exit status is 1 "
      "when it reads back differently (\"Register can not be written!\" on stderr)");
  write->add_option("REG", writeArgs->reg, "MDIO register number, e.g. 0x158")->required();
  write->add_option("VALUE", writeArgs->value, "16-bit value")
      ->required()
      ->check(NumberIn(0, 0xFFFF));
  write->add_flag("--ufp", writeArgs->ufp, "The UFP interface instead of the DFP one");
  write->callback([writeArgs, &context] { context.exitCode = Write(context.options, *writeArgs); });
}

}  // namespace vorlik::cli
