// The commands of vorlik-cli. Each adds itself to the application; its callback leaves the exit
// status in the context: 0 success, 1 failure (a device or file error), 2 bad arguments.
#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "cli/device_session.h"

namespace vorlik::cli {

struct CommandContext {
  GlobalOptions options;
  int exitCode = 0;
};

void AddResultCommand(CLI::App& app, CommandContext& context);
void AddIdentifyCommand(CLI::App& app, CommandContext& context);
void AddRegCommands(CLI::App& app, CommandContext& context);
void AddSimCommands(CLI::App& app, CommandContext& context);
void AddGtCommands(CLI::App& app, CommandContext& context);
void AddTableCommands(CLI::App& app, CommandContext& context);
void AddChipCommands(CLI::App& app, CommandContext& context);
void AddDbCommands(CLI::App& app, CommandContext& context);
// bus list and bus dpcd.
void AddBusCommands(CLI::App& app, CommandContext& context);
// gt run and gt decode, added to the gt command group.
void AddScriptorCommands(CLI::App& gt, CommandContext& context);
// reg dump, added to the reg command group.
void AddRegDumpCommand(CLI::App& reg, CommandContext& context);
// check: added to the reg command group and at the top.
void AddRegCheckCommand(CLI::App& parent, CommandContext& context);
// reg page, added to the reg command group by AddRegCommands.
void AddRegPageCommand(CLI::App& reg, CommandContext& context);
// reg fields, reg field and reg search, added to the reg command group.
void AddRegFieldCommands(CLI::App& reg, CommandContext& context);
// reg watch, added to the reg command group.
void AddRegWatchCommand(CLI::App& reg, CommandContext& context);
// report show.
void AddReportCommands(CLI::App& app, CommandContext& context);
// dump show.
void AddDumpCommands(CLI::App& app, CommandContext& context);
// dump compare and dump restore, added to the dump command group by AddDumpCommands.
void AddDumpCompareCommands(CLI::App& dump, CommandContext& context);
// twochip list, and slaves.
void AddTwoChipCommands(CLI::App& app, CommandContext& context);

// port read/write, osd read/write and usb read/write: the access port, OSD and USB windows'
// reads and writes.
void AddBlockCommands(CLI::App& app, CommandContext& context);

// A byte (word) read, or read back after a write, printed in `digits` hexadecimal digits (also
// after a write that did not verify), the failure's text on stderr; the exit status.
int Report(int32_t result, uint32_t value, int digits);

// mdio read and mdio write.
void AddMdioCommands(CLI::App& app, CommandContext& context);

// scaler stop, scaler run and scaler reset.
void AddScalerCommands(CLI::App& app, CommandContext& context);
// Says in the help of every command that stops the controller's firmware that it stays stopped;
// after every command is added.
void NoteStoppedFirmware(CLI::App& app);

// Bytes as gt compile and table run print them: two-digit upper-case hexadecimal separated by
// single spaces.
std::string HexBytesLine(std::span<const uint8_t> bytes);

// The identified controller's database folder in the program folder, ending in "/".
std::string DatabaseFolder(const regdesk::ScalerInfo& info);

// Why no file can be written at `path` (it is a folder, its folder does not exist, or something
// that is not a regular file has its name, such as a pipe), as a message for stderr; no value
// when one can.
std::optional<std::string> OutputPathProblem(const std::string& path);

}  // namespace vorlik::cli
