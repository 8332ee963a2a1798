// reg fields, reg field and reg search: a register's bit fields as the field edit window shows
// them, one field written by read-modify-write, and the name search over the identified
// controller's register databases.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/json_output.h"
#include "cli/register_target.h"
#include "common/comm/ic_types.h"
#include "platform/core/program_folder.h"
#include "platform/core/text_format.h"
#include "plugins/regdesk/core/access/direct_access.h"
#include "plugins/regdesk/core/access/register_access.h"
#include "plugins/regdesk/core/compare/compare_fields.h"
#include "plugins/regdesk/core/database/field_text.h"
#include "plugins/regdesk/core/fields/combined_value.h"
#include "plugins/regdesk/core/fields/field_register.h"
#include "plugins/regdesk/core/fields/field_value.h"
#include "plugins/regdesk/core/fields/register_search.h"

namespace vorlik::cli {

namespace {

// The shown register of one target on the identified device: its value read and written the
// way `reg read` and `reg write` take the target, each write read back.
class FieldDevice {
 public:
  // Member order matters here: `access_` is built from `info_`, and `shown_` from `info_` and
  // `target_`, so those members must stay declared before the ones that use them. `shown_` is
  // loaded once, here, from the model's database folder. It is not reloaded after a write, so
  // field names and bit ranges stay the same for the object's lifetime, while values are read
  // again on each `Read`.
  FieldDevice(DeviceSession& session, const regdesk::ScalerInfo& info, Target target,
              std::string keyText)
      : session_(session), info_(info), access_(info_, {.readReserve = true}, session.comm),
        target_(target), keyText_(std::move(keyText)),
        shown_(regdesk::LoadFieldRegister(DatabaseFolder(info_), DatabaseKeyOf(target_, info_))) {}

  const regdesk::FieldRegister& Shown() const { return shown_; }

  // Three paths, chosen by the target kind: a 32-bit map word, one byte by key, or a plain
  // register of `addressCount` bytes. On a failing read the result code is returned at once, and
  // `value` may hold only part of the register.
  int32_t Read(uint64_t& value) const {
    value = 0;
    if (target_.kind == Target::Kind::kWord32) {
      uint32_t word = 0;
      const int32_t result = session_.comm.Read32BitRegEx(target_.address, &word);
      value = word;
      return result;
    }
    if (target_.kind == Target::Kind::kKey) {
      uint8_t byte = 0;
      const int32_t result = access_.ReadByKey(target_.key, byte);
      value = byte;
      return result;
    }
    // Bytes are read from the highest address down, and each is shifted in below the earlier ones,
    // so the byte at `firstAddress` ends up lowest. Example: two addresses 0x1234 and 0x1235 that
    // read 0xCD and 0xAB give 0xABCD. With `addressCount` 0 the loop does nothing and the value is
    // 0.
    for (int i = shown_.addressCount - 1; i >= 0; --i) {
      uint8_t byte = 0;
      if (int32_t result = access_.ReadPlain(
              static_cast<uint16_t>(shown_.firstAddress + static_cast<uint32_t>(i)), byte))
        return result;
      value = value << 8 | byte;
    }
    return 0;
  }

  // Writes what changed from `before` to `value`, each write read back.
  int32_t Write(uint64_t before, uint64_t value) const {
    if (target_.kind == Target::Kind::kWord32) {
      uint32_t readBack = 0;
      const int32_t result = regdesk::WriteWord32(session_.comm, target_.address,
                                                  static_cast<uint32_t>(value), 0, readBack);
      return Verified(result, keyText_, readBack, value, 8);
    }
    if (target_.kind == Target::Kind::kKey) {
      uint8_t readBack = 0;
      const int32_t result =
          access_.WriteByKey(keyText_, static_cast<uint8_t>(value), 0, readBack);
      return Verified(result, keyText_, readBack, value, 2);
    }
    for (int i = 0; i < shown_.addressCount; ++i) {
      const auto oldByte = static_cast<uint8_t>(before >> (8 * i));
      const auto newByte = static_cast<uint8_t>(value >> (8 * i));
      if (oldByte == newByte) continue;
      // The byte is addressed through its own "0xAAAA" key (four hex digits), so that each byte
      // goes through the same verified key write as the key path.
      const std::string key =
          "0x" + platform::HexDigits(shown_.firstAddress + static_cast<uint32_t>(i), 4);
      uint8_t readBack = 0;
      if (int32_t result = Verified(access_.WriteByKey(key, newByte, 0, readBack), key, readBack,
                                    newByte, 2))
        return result;
    }
    return 0;
  }

  // Built on first use and then cached, so a register with no combined fields never creates one.
  // `registers_` is mutable so that this const accessor can fill it. A 32-bit map target reads
  // through the session's comm, and any other target reads through `access_`.
  const regdesk::CombinedRegisters& Combined() const {
    if (!registers_) {
      if (target_.kind == Target::Kind::kWord32)
        registers_ = std::make_unique<regdesk::Registers32>(info_, session_.comm);
      else
        registers_ = std::make_unique<regdesk::Registers16>(access_);
    }
    return *registers_;
  }

 private:
  // Only a `kResultNotWritable` result gets the read-back message, with 8 digits for a word and 2
  // for a byte. Every result, including that one, is returned unchanged for the caller to check.
  static int32_t Verified(int32_t result, const std::string& key, uint32_t readBack,
                          uint64_t value, int digits) {
    if (result == regdesk::kResultNotWritable)
      std::cerr << "vorlik-cli: " << key << " reads back " << platform::HexDigits(readBack, digits)
                << " after writing " << platform::HexDigits(value, digits) << '\n';
    return result;
  }

  DeviceSession& session_;
  // A reference: the `ScalerInfo` passed in must outlive this object, as the local `info` in
  // `RunFields` does.
  const regdesk::ScalerInfo& info_;
  const regdesk::RegisterAccess access_;
  Target target_;
  std::string keyText_;
  regdesk::FieldRegister shown_;
  // Empty until `Combined` is first called.
  mutable std::unique_ptr<regdesk::CombinedRegisters> registers_;
};

// A value cell's text as a JSON value: the number it shows, null for "--".
Json ShownNumber(const std::string& hex) {
  // Any text that does not parse as hex becomes null. The same cell text is also kept under "hex".
  const std::optional<uint64_t> number = regdesk::ParseHexValue(hex);
  return number ? Json(*number) : Json(nullptr);
}

// The register line, its fields and its IP's combined fields (or their JSON document); the exit
// status.
int PrintFields(const FieldDevice& device, bool json = false) {
  // Output is gathered in `text` and `document` and written only at the end. A failed register
  // read therefore prints nothing and returns 1. A register missing from the database is only
  // warned about, and its fields are still shown.
  const regdesk::FieldRegister& shown = device.Shown();
  uint64_t value = 0;
  if (!DeviceSession::Check(device.Read(value))) return 1;
  const std::string key = "0x" + regdesk::FieldKeyText(shown.key);
  if (!shown.found)
    std::cerr << "vorlik-cli: " << key << " is not in the controller's register database\n";
  std::ostringstream text;
  Json document = JsonDocument();
  document.update({{"key", key},
                   {"name", shown.found ? Json(shown.record.name) : Json(nullptr)},
                   {"bits", shown.bits},
                   {"value", value},
                   {"hex", platform::HexDigits(value, shown.bits / 4)},
                   {"fields", Json::array()},
                   {"combined", Json::array()}});
  text << key << ' ' << (shown.found ? shown.record.name : "-") << ' '
       << platform::HexDigits(value, shown.bits / 4) << '\n';
  // Every field value is cut from the one register value read above, so the fields show a single
  // consistent read.
  for (const regdesk::CLxField& field : shown.fields) {
    const std::string shownValue = regdesk::FieldValueText(value, shown.bits, field);
    text << "  " << regdesk::FieldShownName(field) << ' ' << regdesk::FieldShownBits(field) << ' '
         << shownValue << '\n';
    document["fields"].push_back({{"name", regdesk::FieldShownName(field)},
                                  {"bits", regdesk::FieldShownBits(field)},
                                  {"low", field.bitLow},
                                  {"high", field.bitHigh},
                                  {"reserved", regdesk::IsReservedField(field)},
                                  {"value", ShownNumber(shownValue)},
                                  {"hex", shownValue}});
    // A field that does not fit the register is named on stderr but does not change the exit
    // status.
    const std::string problem = regdesk::FieldFitProblem(field, shown.bits);
    if (!problem.empty()) std::cerr << "vorlik-cli: " << key << ' ' << problem << '\n';
  }
  // Combined fields need further reads, through `device.Combined()`. A failed read shows "--". The
  // value uses at least one hex digit.
  for (const regdesk::CLxCombineField& field : shown.combined) {
    uint64_t combined = 0;
    std::string problem;
    const int32_t result = regdesk::ReadCombinedValue(device.Combined(), field, combined, problem);
    const std::string shownValue = result == 0 ? platform::HexDigits(combined, 1) : "--";
    text << "combined " << regdesk::CombineFieldTitle(field) << ' ' << shownValue << '\n';
    document["combined"].push_back({{"title", regdesk::CombineFieldTitle(field)},
                                    {"value", ShownNumber(shownValue)},
                                    {"hex", shownValue}});
    // When the read reports a problem text, the problem is printed and the loop goes on. Only a
    // failure with no problem text ends the command with status 1.
    if (!problem.empty()) std::cerr << "vorlik-cli: " << problem << '\n';
    else if (!DeviceSession::Check(result)) {
      if (!json) std::cout << text.str();  // what was read before the failure
      return 1;
    }
  }
  // In JSON mode the document is printed only on full success. Any earlier failure leaves stdout
  // empty.
  if (json) return PrintJson(document, 0);
  std::cout << text.str();
  // A failed flush counts as a failed command.
  return std::cout.flush() ? 0 : 1;
}

// Case-insensitive equality of whole names: different lengths never match. The cast to unsigned
// char keeps `std::tolower` defined for bytes above 0x7F.
bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// Shared by `reg fields` and `reg field`. `reg fields` fills only `target` and `json`, and `reg
// field` has no JSON flag, so its `json` stays false.
struct FieldsArguments {
  std::string target, field, value;
  bool json = false;
};

// reg fields, or with `write` reg field; the exit status.
int RunFields(const GlobalOptions& options, const FieldsArguments& args, bool write) {
  DeviceSession session;
  if (!session.OpenStopped(options)) return 1;
  const std::optional<regdesk::ScalerInfo> info = session.IdentifiedDescription();
  if (!info) return 1;
  // `ParseTarget`'s result is dereferenced unchecked. This relies on ADDR having passed
  // `TargetCheck` during parsing. The raw ADDR text doubles as the key text used by key writes and
  // messages.
  const FieldDevice device(session, *info, *ParseTarget(args.target), args.target);
  if (!write) return PrintFields(device, args.json);

  const regdesk::FieldRegister& shown = device.Shown();
  const regdesk::CLxField* field = nullptr;
  // The first field whose stored name or shown name equals FIELD, ignoring case, is taken. Later
  // fields with the same name are never chosen.
  for (const regdesk::CLxField& candidate : shown.fields)
    if (!field && (SameName(candidate.name, args.field) ||
                   SameName(regdesk::FieldShownName(candidate), args.field)))
      field = &candidate;
  const std::string key = "0x" + regdesk::FieldKeyText(shown.key);
  if (!field) {
    std::cerr << "vorlik-cli: " << key << ' ' << (shown.found ? shown.record.name : "-")
              << " has no field " << args.field << " (see reg fields " << args.target << ")\n";
    // Status 2 marks bad arguments, as opposed to 1 for device failures. Nothing has been read or
    // written at this point.
    return 2;
  }
  uint64_t before = 0;
  // A fresh read, taken just before the edit, is both the base the field's bits are replaced in
  // and the `before` that limits a multi-address write to the bytes that change.
  if (!DeviceSession::Check(device.Read(before))) return 1;
  const regdesk::FieldEdit edit =
      regdesk::EditFieldValue(before, shown.bits, *field, args.value);
  // With no register value, the edit's message says why, and the register is left untouched.
  if (!edit.registerValue) {
    std::cerr << "vorlik-cli: " << key << ' ' << regdesk::FieldShownName(*field) << ' '
              << args.value << ": " << edit.message << '\n';
    return 2;
  }
  if (!DeviceSession::Check(device.Write(before, *edit.registerValue))) return 1;
  // The fields are printed from a new read, so the output shows what the device now holds rather
  // than the value that was sent.
  return PrintFields(device);
}

// The device session is opened only to identify the controller and so find its database folder.
// The search itself runs over database files.
int Search(const GlobalOptions& options, const std::string& text, bool json) {
  DeviceSession session;
  if (!session.OpenStopped(options)) return 1;
  const std::optional<regdesk::ScalerInfo> info = session.IdentifiedDescription();
  if (!info) return 1;
  const std::string folder = DatabaseFolder(*info);
  // The 8/16-bit database is always searched, and searched first. The 32-bit map's database is
  // added only for controllers with 32-bit pages, which gives the order the help text promises.
  std::vector<bool> spaces{false};
  if (info->page32Count != 0) spaces.push_back(true);
  size_t found = 0;
  Json document = JsonDocument();
  document["text"] = text;
  document["matches"] = Json::array();
  for (bool is32Bit : spaces) {
    const std::string path = folder + regdesk::RegisterDatabaseName(is32Bit);
    std::vector<regdesk::CLxReg> registers;
    // An unreadable database ends the search with status 1, even when matches from the first
    // database were already printed.
    if (!regdesk::LoadAllRegisters(path, registers)) {
      std::cerr << "vorlik-cli: the register database " << path
                << " cannot be read or is damaged\n";
      return 1;
    }
    for (const regdesk::RegisterMatch& match : regdesk::SearchRegisters(registers, text)) {
      ++found;
      if (!json) {
        std::cout << match.text << '\n';
        continue;
      }
      document["matches"].push_back(
          {{"key", match.text.substr(0, match.text.find(' '))},
           {"register", match.reg->name},
           {"field", match.field ? Json(match.field->name) : Json(nullptr)},
           {"bits", match.field ? Json(regdesk::FieldShownBits(*match.field)) : Json(nullptr)},
           {"is32Bit", is32Bit},
           {"text", match.text}});
    }
  }
  // No match is still a success: the message goes to stderr, and JSON mode prints an empty
  // "matches" list.
  if (found == 0) std::cerr << "vorlik-cli: no register or field name contains " << text << '\n';
  if (json) return PrintJson(document, 0);
  return std::cout.flush() ? 0 : 1;
}

}  // namespace

std::string DatabaseFolder(const regdesk::ScalerInfo& info) {
  // The trailing slash lets callers append a database file name directly, as `Search` does with
  // `RegisterDatabaseName`.
  return platform::ResolveInProgramFolder(std::string(comm::ModelNameOf(info.scalerId)) + "/");
}

void AddRegFieldCommands(CLI::App& reg, CommandContext& context) {
  // Arguments live in shared pointers held by the callbacks, because CLI11 writes into them after
  // this function has returned. `context` is captured by reference and must outlive the app.
  auto fieldsArgs = std::make_shared<FieldsArguments>();
  auto* fields = reg.add_subcommand(
      "fields",
      "Print the bit fields of the register at ADDR as the field edit window shows them, from the "
      "identified controller's register database: the line '0xKEY NAME VALUE' (NAME '-' when the "
      "database lacks the register, which then shows one field 'Reserved'), then one line per "
      "field, two spaces, the field's name, its bits ('B' or 'HIGH:LOW') and its value in "
      "hexadecimal ('--' for a field that does not fit the register, named on stderr), then one "
      "line 'combined NAME[HIGH:LOW] VALUE' per combined field of the register's IP. A register "
      "of several addresses is shown whole. ADDR is a 16-bit address, a Read All key of a port "
      "index or OSD/USB entry byte, or a 32-bit map register 0xAAAAAAAA");
  fields->add_option("ADDR", fieldsArgs->target, "Register, or a key")
      ->required()
      ->check(TargetCheck());
  AddJsonFlag(*fields, fieldsArgs->json);
  fields->callback(
      [fieldsArgs, &context] { context.exitCode = RunFields(context.options, *fieldsArgs, false); });

  auto fieldArgs = std::make_shared<FieldsArguments>();
  auto* field = reg.add_subcommand(
      "field",
      "Write VALUE (hexadecimal) into the field FIELD of the register at ADDR: the register is "
      "read, the field's bits replaced, the register written and read back; then prints the "
      "fields as reg fields does. Exit status 2 for a field the register lacks, a reserved field, "
      "a field that does not fit its register or a value that does not fit its bits (\"Out of "
      "Range!\"); 1 when the register reads back differently (\"Register can not be "
      "written!\")");
  field->add_option("ADDR", fieldArgs->target, "Register, or a key")
      ->required()
      ->check(TargetCheck());
  // Matched with `SameName` against both the field's stored name and its shown name.
  field->add_option("FIELD", fieldArgs->field, "Field name, letter case ignored")->required();
  field->add_option("VALUE", fieldArgs->value, "New field value, hexadecimal")->required();
  field->callback(
      [fieldArgs, &context] { context.exitCode = RunFields(context.options, *fieldArgs, true); });

  auto text = std::make_shared<std::string>();
  auto* search = reg.add_subcommand(
      "search",
      "List the identified controller's registers whose names contain TEXT (letter case "
      "ignored), '0xKEY NAME' each, and after each register its fields whose names contain it, "
      "'0xKEY NAME.FIELD BITS', in database order, the 32-bit map's after the 8/16-bit ones. "
      "Exit status 0 also when nothing matches (said on stderr)");
  // An empty string from the validator means the text is accepted. Text made only of spaces and
  // tabs is refused before any device is opened.
  search->add_option("TEXT", *text, "Part of a register's or field's name")
      ->required()
      ->check(CLI::Validator(
          [](std::string& typed) -> std::string {
            // Blank text names nothing; saying so beats an empty list.
            return typed.find_first_not_of(" \t") == std::string::npos
                       ? "give part of a register's or field's name"
                       : std::string();
          },
          "TEXT"));
  auto json = std::make_shared<bool>(false);
  AddJsonFlag(*search, *json);
  search->callback(
      [text, json, &context] { context.exitCode = Search(context.options, *text, *json); });
}

}  // namespace vorlik::cli
