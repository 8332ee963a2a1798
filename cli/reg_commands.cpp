/*
 * Adds the reg read and reg write subcommands and the routines they share. Each callback parses
 * ADDR into a Target and dispatches by its kind: 16-bit addresses go through ReadRegister,
 * WriteRegister or the verified key write, while keys and 32-bit map registers go through
 * AccessTarget. Every device path opens a DeviceSession with OpenStopped before touching
 * registers, and result codes reach the exit status through DeviceSession::Check. Read values are
 * collected with ReadDocument and AddReadValue, so a --json read has the same shape on each path.
 */
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <vector>

#include "cli/commands.h"
#include "cli/json_output.h"
#include "cli/number_argument.h"
#include "cli/register_target.h"
#include "platform/core/text_format.h"
#include "plugins/regdesk/core/access/direct_access.h"
#include "plugins/regdesk/core/access/register_access.h"
#include "plugins/regdesk/core/access/register_key.h"

namespace vorlik::cli {

namespace {

// Dereferences ParseNumber, so only text a NumberIn validator has accepted, or the option defaults
// "1" and "0", may come here; e.g. "0x1F" gives 31.
uint32_t NumberOf(const std::string& text) { return static_cast<uint32_t>(*ParseNumber(text)); }

// `reg read --json`: {"target", "values": [{"key", "value", "hex"}...]}.
Json ReadDocument(const std::string& target) {
  Json document = JsonDocument();
  document["target"] = target;
  document["values"] = Json::array();
  return document;
}

// digits is 2 for a byte and 8 for a 32-bit word, as the callers pass it.
void AddReadValue(Json& document, std::string key, uint32_t value, int digits) {
  document["values"].push_back(
      {{"key", std::move(key)}, {"value", value}, {"hex", platform::HexDigits(value, digits)}});
}

// A read printed as its document, or as Report prints it.
int ReportRead(int32_t result, const std::string& keyText, uint32_t value, int digits, bool json) {
  // JSON is printed only for a successful read; a failure goes through Report as plain text even
  // with --json.
  if (!json || result != 0) return Report(result, value, digits);
  Json document = ReadDocument(keyText);
  AddReadValue(document, keyText, value, digits);
  return PrintJson(document, 0);
}

// A read, or a write when `value` is given, by key or 32-bit address on the identified device.
int AccessTarget(const GlobalOptions& options, const Target& target, const std::string& keyText,
                 std::optional<uint32_t> value, uint32_t mask, bool json = false) {
  DeviceSession session;
  if (!session.OpenStopped(options)) return 1;
  // A 32-bit map register needs no description: the word is read directly, or written with
  // WriteWord32, which leaves in word the value ReportRead prints.
  if (target.kind == Target::Kind::kWord32) {
    uint32_t word = 0;
    const int32_t result =
        value ? regdesk::WriteWord32(session.comm, target.address, *value, mask, word)
              : session.comm.Read32BitRegEx(target.address, &word);
    // Writes pass json false, so they never print a JSON document.
    return ReportRead(result, keyText, word, 8, json && !value);
  }
  const std::optional<regdesk::ScalerInfo> info = session.IdentifiedDescription();
  if (!info) return 1;
  // Every index of the port is read, so the one named is read even when it is reserved.
  const regdesk::RegisterAccess access(*info, {.readReserve = true}, session.comm);
  uint8_t byte = 0;
  // The key is read first: WriteByKey silently writes nothing to what it cannot address.
  int32_t result = access.ReadByKey(target.key, byte);
  // The device's bit writes OR the value into the kept bits, so those bits are cleared here.
  if (result == 0 && value)
    result = access.WriteByKey(keyText, static_cast<uint8_t>(*value & ~mask),
                               static_cast<uint8_t>(mask), byte);
  // byte holds the key's value from ReadByKey, or WriteByKey's read-back when a write was made.
  return ReportRead(result, keyText, byte, 2, json && !value);
}

// A register address is the plain Read All key: written and read back as every key is, with the
// domain check of the controllers that lock pages. The routine needs only the controller's ID.
int WriteVerified(const GlobalOptions& options, uint32_t address, uint8_t value, uint8_t mask) {
  DeviceSession session;
  if (!session.OpenStopped(options)) return 1;
  // Only the controller ID is filled in; the rest of the description stays default.
  regdesk::ScalerInfo info;
  info.scalerId = session.comm.selections.lastIcType;
  const regdesk::RegisterAccess access(info, {}, session.comm);
  // Four hex digits form the key, e.g. address 0x1234 becomes "0x1234".
  const std::string key = "0x" + platform::HexDigits(address, 4);
  uint8_t readBack = 0;
  const int32_t result =
      access.WriteByKey(key, static_cast<uint8_t>(value & ~mask), mask, readBack);
  // The read-back and the intended value are named on stderr; the exit status still comes from
  // DeviceSession::Check.
  if (result == regdesk::kResultNotWritable) {
    std::cerr << "vorlik-cli: " << key << " reads back " << platform::HexDigits(readBack, 2)
              << " after writing " << platform::HexDigits(value, 2) << '\n';
  }
  return DeviceSession::Check(result) ? 0 : 1;
}

}  // namespace

int Report(int32_t result, uint32_t value, int digits) {
  // A write that did not stick still prints what was read back, before the result decides the exit
  // status.
  if (result == 0 || result == regdesk::kResultNotWritable) {
    std::cout << platform::HexDigits(value, digits) << '\n';
  }
  return DeviceSession::Check(result) ? 0 : 1;
}

void AddRegCommands(CLI::App& app, CommandContext& context) {
  auto* reg = app.add_subcommand("reg", "Read and write registers (16-bit addresses and Read All keys)");
  reg->require_subcommand(1);

  // COUNT defaults to "1" so NumberOf always has a number; countOption->count() tells whether
  // COUNT was actually given.
  struct ReadArguments {
    std::string address, count = "1";
    bool json = false;
  };
  auto readArgs = std::make_shared<ReadArguments>();
  auto* read = reg->add_subcommand(
      "read",
      "Read COUNT registers from ADDR; prints the values as two-digit upper-case hexadecimal "
      "separated by single spaces on one line. ADDR may instead be a key of the Read All text "
      "(see reg dump): 0xAAAA_II, 0xAAAA_PPII or 0xAAAA_EEEE_L prints that one byte the same "
      "way; 0xAAAAAAAA reads the 32-bit map register and prints eight hexadecimal digits");
  read->add_option("ADDR", readArgs->address, "First register, or a key")
      ->required()
      ->check(TargetCheck());
  // Up to 0x10000 registers, the whole 16-bit address space.
  auto* countOption = read->add_option("COUNT", readArgs->count, "Number of registers (default 1)")
                          ->check(NumberIn(1, 0x10000));
  AddJsonFlag(*read, readArgs->json);
  read->callback([readArgs, countOption, &context] {
    // TargetCheck has already accepted ADDR, so the dereference has a value.
    const Target target = *ParseTarget(readArgs->address);
    if (target.kind != Target::Kind::kAddress) {
      // An explicit COUNT with a key or 32-bit register is refused with exit status 2, even COUNT
      // 1.
      if (countOption->count() > 0) {
        std::cerr << "vorlik-cli: COUNT applies to 16-bit register addresses only\n";
        context.exitCode = 2;
        return;
      }
      context.exitCode =
          AccessTarget(context.options, target, readArgs->address, {}, 0, readArgs->json);
      return;
    }
    uint32_t address = target.address, count = NumberOf(readArgs->count);
    // E.g. ADDR 0xFFF0 with COUNT 0x10 ends at 0xFFFF and is accepted; COUNT 0x11 is refused
    // before the device is opened.
    if (address + count > 0x10000) {
      std::cerr << "vorlik-cli: ADDR + COUNT runs past register 0xFFFF\n";
      context.exitCode = 2;
      return;
    }
    DeviceSession session;
    if (!session.OpenStopped(context.options)) {
      context.exitCode = 1;
      return;
    }
    std::string line;
    // The document is filled alongside the text line; the first failed read sets exit status 1 and
    // prints neither.
    Json document = ReadDocument(readArgs->address);
    for (uint32_t a = address; a < address + count; ++a) {
      uint8_t value = 0;
      if (!DeviceSession::Check(
              regdesk::ReadRegister(session.comm, static_cast<uint16_t>(a), value))) {
        context.exitCode = 1;
        return;
      }
      if (!line.empty()) line += ' ';
      line += platform::HexDigits(value, 2);
      // Each JSON key is the register's own four-digit address, while target keeps ADDR as typed.
      AddReadValue(document, "0x" + platform::HexDigits(a, 4), value, 2);
    }
    if (readArgs->json) {
      context.exitCode = PrintJson(document, 0);
      return;
    }
    std::cout << line << '\n';
    context.exitCode = 0;
  });

  struct WriteArguments {
    // mask "0" keeps no device bits, so the whole byte or word is written.
    std::string address, value, mask = "0";
    bool noVerify = false;
  };
  auto writeArgs = std::make_shared<WriteArguments>();
  auto* write = reg->add_subcommand(
      "write",
      "Write VALUE to the register at ADDR; prints nothing. ADDR may instead be a key of the Read "
      "All text (see reg dump) or a 32-bit map register 0xAAAAAAAA (VALUE and --mask then 32-bit): "
      "the write is verified by reading the byte (word) back, which is printed as with reg read; "
      "the exit status is 1 when the bits outside the mask read back differently (\"Register can "
      "not be written!\" on stderr). A 16-bit register is verified the same way (nothing is "
      "printed) unless --no-verify is given");
  write->add_option("ADDR", writeArgs->address, "Register, or a key")
      ->required()
      ->check(TargetCheck());
  write->add_option("VALUE", writeArgs->value, "Byte (word) to write")
      ->required()
      ->check(NumberIn(0, 0xFFFFFFFF));
  write->add_option("--mask", writeArgs->mask, "Bits set here keep their device value")
      ->check(NumberIn(0, 0xFFFFFFFF));
  write->add_flag("--no-verify", writeArgs->noVerify,
                  "16-bit register only: write without reading back and without the controller's "
                  "domain check");
  write->callback([writeArgs, &context] {
    const Target target = *ParseTarget(writeArgs->address);
    const uint32_t value = NumberOf(writeArgs->value), mask = NumberOf(writeArgs->mask);
    // E.g. VALUE 0x100 for a 16-bit register or key is refused with exit status 2 before the
    // device is opened.
    if (target.kind != Target::Kind::kWord32 && (value > 0xFF || mask > 0xFF)) {
      std::cerr << "vorlik-cli: VALUE and --mask are bytes (0x0..0xFF) for this register\n";
      context.exitCode = 2;
      return;
    }
    // Keys and 32-bit registers are always verified, so --no-verify is refused for them.
    if (target.kind != Target::Kind::kAddress) {
      if (writeArgs->noVerify) {
        std::cerr << "vorlik-cli: --no-verify applies to 16-bit register addresses only\n";
        context.exitCode = 2;
        return;
      }
      context.exitCode = AccessTarget(context.options, target, writeArgs->address, value, mask);
      return;
    }
    if (!writeArgs->noVerify) {
      context.exitCode = WriteVerified(context.options, target.address, static_cast<uint8_t>(value),
                                       static_cast<uint8_t>(mask));
      return;
    }
    DeviceSession session;
    // If the session cannot be opened, no write is attempted and the exit status is 1.
    bool ok = session.OpenStopped(context.options) &&
              DeviceSession::Check(
                  regdesk::WriteRegister(session.comm, static_cast<uint16_t>(target.address),
                                         static_cast<uint8_t>(value), static_cast<uint8_t>(mask)));
    context.exitCode = ok ? 0 : 1;
  });

  // reg page is added under the same reg command.
  AddRegPageCommand(*reg, context);
}

}  // namespace vorlik::cli
