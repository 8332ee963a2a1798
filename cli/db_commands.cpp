/*
 * Adds the db command group. "db reg" prints the registers that match a key in a register
 * database, and "db combine" prints one combined field from a combined-field database. Each
 * subcommand keeps its parsed options in a shared struct that its callback captures, and the
 * callback leaves the exit status in the context. Both commands find their file through
 * DatabasePath: either the given --file, or a file named after the model of the given --chip,
 * resolved in the program folder.
 */
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>

#include "cli/commands.h"
#include "cli/number_argument.h"
#include "common/comm/ic_types.h"
#include "platform/core/atomic_file.h"
#include "platform/core/program_folder.h"
#include "plugins/regdesk/core/database/combine_field_db.h"
#include "plugins/regdesk/core/database/field_text.h"
#include "plugins/regdesk/core/database/register_db.h"

namespace vorlik::cli {

namespace {

// The database file: given, or the one in the controller's folder, which lies in the program
// folder while no register-info folder is set.
std::optional<std::string> DatabasePath(const std::string& chip, const std::string& file,
                                        const char* name) {
  // AddSource allows exactly one of --file and --chip. So when file is empty, chip was given and
  // has passed its NumberIn check, which makes the dereference below succeed.
  if (!file.empty()) return file;
  const int64_t id = *ParseNumber(chip);
  const std::string_view model = comm::ModelNameOf(static_cast<int>(id));
  // An ID with no model name gives no path, and both callers turn that into exit status 1.
  if (model.empty()) {
    std::cerr << "vorlik-cli: no controller has scaler ID " << id << '\n';
    return std::nullopt;
  }
  return platform::ResolveInProgramFolder(std::string(model) + "/" + name);
}

void AddSource(CLI::App& command, std::string& chip, std::string& file, const char* fileHelp) {
  auto* source = command.add_option_group("source", "The database to read");
  source->add_option("--chip", chip,
                     "Scaler ID, decimal as `chip list` shows it (or hexadecimal with 0x): the "
                     "database in the controller's folder")
      ->check(NumberIn(0, 0x7FFFFFFF, NumberBase::Decimal));
  source->add_option("--file", file, fileHelp);
  // Exactly one source is required, so CLI11 rejects a command with neither or with both.
  source->require_option(1);
}

struct RegArguments {
  // The defaults are strings, so they go through ParseNumber just like given values: type 1, index
  // 0, page 0.
  std::string chip, file, address, type = "1", index = "0", page = "0";
  bool wide = false;
};

void PrintRegister(const regdesk::CLxReg& reg) {
  std::printf("%s type=%d addr=0x%04X-0x%04X index=0x%02X-0x%02X page=%u ip=%s\n", reg.name.c_str(),
              reg.type, reg.addrFrom, reg.addrTo, reg.indexFrom, reg.indexTo, reg.page,
              reg.ipName.c_str());
  for (const regdesk::CLxField& field : reg.fields)
    std::printf("  %s %s\n", regdesk::FieldShownName(field).c_str(),
                regdesk::FieldShownBits(field).c_str());
}

int FindRegisters(const RegArguments& args) {
  const std::optional<std::string> path =
      DatabasePath(args.chip, args.file, args.wide ? "32BitDB.bin" : "DB.bin");
  if (!path) return 1;
  regdesk::CLxReg key;
  key.type = static_cast<int32_t>(*ParseNumber(args.type));
  // The key's from/to ranges collapse to a single address and a single index.
  key.addrFrom = key.addrTo = static_cast<uint32_t>(*ParseNumber(args.address));
  key.indexFrom = key.indexTo = static_cast<uint32_t>(*ParseNumber(args.index));
  key.page = static_cast<uint32_t>(*ParseNumber(args.page));
  key.is32Bit = args.wide ? 1 : 0;
  std::vector<regdesk::CLxReg> found;
  platform::ReadError error;
  // A failed read and a file the reader rejects produce different messages, but both return 1.
  const std::optional<std::string> data = platform::ReadWholeFile(*path, &error);
  if (!data) {
    std::cerr << "vorlik-cli: cannot read the register database " << error.text << '\n';
    return 1;
  }
  regdesk::CLxDBReg reader;
  if (!reader.LoadData({reinterpret_cast<const uint8_t*>(data->data()), data->size()}, key,
                       found)) {
    std::cerr << "vorlik-cli: " << *path << " is not a register database or is damaged\n";
    return 1;
  }
  // No match prints nothing and still returns 0.
  for (const regdesk::CLxReg& reg : found) PrintRegister(reg);
  return 0;
}

struct CombineArguments {
  std::string chip, file, ipName, fieldName;
};

int FindCombined(const CombineArguments& args) {
  const std::optional<std::string> path = DatabasePath(args.chip, args.file, "CombineFieldDB.bin");
  if (!path) return 1;
  std::vector<regdesk::CLxCombineField> list;
  std::string problem;
  if (!regdesk::LoadCombineFieldFile(*path, list, problem)) {
    std::cerr << "vorlik-cli: the combined-field database " << *path << ' ' << problem << '\n';
    return 1;
  }
  regdesk::CLxCombineField field;
  if (!regdesk::FindInList(list, args.ipName, args.fieldName, field)) {
    std::cerr << "vorlik-cli: no combined field " << args.fieldName << " of " << args.ipName
              << " in " << *path << (list.empty() ? " (it holds none)" : "") << '\n';
    return 1;
  }
  std::printf("%s\n", regdesk::CombineFieldTitle(field).c_str());
  for (const regdesk::CLxCombineFieldUint& part : field.parts) {
    std::string line = regdesk::CombineFieldPartLine(field, part);
    line.resize(line.size() - 2);  // the window's CR LF becomes the command line's new line
    std::printf("%s\n", line.c_str());
  }
  return 0;
}

}  // namespace

void AddDbCommands(CLI::App& app, CommandContext& context) {
  auto* db = app.add_subcommand("db", "The register databases of the controllers");
  // A bare "db" with neither reg nor combine is a usage error.
  db->require_subcommand(1);

  // The shared struct is captured by the callback, so the members the parser writes into outlive
  // this function.
  auto regArgs = std::make_shared<RegArguments>();
  auto* reg = db->add_subcommand(
      "reg",
      "Print the registers that match a key: one line 'NAME type=T addr=0xFROM-0xTO "
      "index=0xFROM-0xTO page=P ip=IPNAME' each, then one line per field: two spaces, the "
      "field's shown name, a space and its bits. Exit status 0 when the database reads, even "
      "without a match");
  AddSource(*reg, regArgs->chip, regArgs->file, "A register database file (DB.bin)");
  reg->add_option("--addr", regArgs->address, "Register address")
      ->required()
      ->check(NumberIn(0, 0xFFFFFFFF));
  reg->add_option("--type", regArgs->type,
                  "Kind: 1 plain (default), 2 port with 8-bit index, 3 port with 16-bit index "
                  "(page * 256 + index), 4 to 6 paged")
      ->check(NumberIn(0, 0x7FFFFFFF));
  reg->add_option("--index", regArgs->index, "Port index or entry address")
      ->check(NumberIn(0, 0xFFFFFFFF));
  reg->add_option("--page", regArgs->page, "Port page or byte lane (kinds 4 to 6)")
      ->check(NumberIn(0, 0xFFFFFFFF));
  reg->add_flag("--32bit", regArgs->wide,
                "A 32-bit address; with --chip the controller's 32BitDB.bin is read");
  reg->callback([regArgs, &context] {
    // Checked in the callback because it depends on two options. For example, --addr 0x10000
    // without --32bit exits with status 2 before any file is read.
    if (!regArgs->wide && *ParseNumber(regArgs->address) > 0xFFFF) {
      std::cerr << "vorlik-cli: --addr above 0xFFFF needs --32bit (see --help)\n";
      context.exitCode = 2;
      return;
    }
    context.exitCode = FindRegisters(*regArgs);
  });

  auto combineArgs = std::make_shared<CombineArguments>();
  auto* combine = db->add_subcommand(
      "combine",
      "Print a combined field as the field edit window lists it: 'FIELD[HIGH:LOW]', then one "
      "line per part, 'FIELD[BIT]: 0xADDR[BIT]' or 'FIELD[HIGH:LOW]: 0xADDR[HIGH:LOW]'. Names "
      "are compared without case");
  AddSource(*combine, combineArgs->chip, combineArgs->file,
            "A combined-field database file (CombineFieldDB.bin)");
  combine->add_option("IPNAME", combineArgs->ipName, "The IP the field belongs to")->required();
  combine->add_option("FIELDNAME", combineArgs->fieldName, "The field")->required();
  combine->callback([combineArgs, &context] { context.exitCode = FindCombined(*combineArgs); });
}

}  // namespace vorlik::cli
