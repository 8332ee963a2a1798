#include <cstdio>
#include <iostream>
#include <memory>

#include "commands.h"
#include "number_argument.h"

namespace vorlik::cli {

namespace {

constexpr uint32_t kMcuPage = 0xFF;

bool IsMcuAddress(uint32_t address) { return (address >> 8) == kMcuPage; }

// Page 0xFF is the MCU's own register space and is reached through the MCU operations.
int32_t ReadRegister(CLxComm& comm, uint32_t address, uint8_t& value) {
  return IsMcuAddress(address) ? comm.ReadMcuReg(address & 0xFF, &value)
                               : comm.ReadRegEx(address, &value);
}

// Bits set in keepMask keep their device value.
int32_t WriteRegister(CLxComm& comm, uint32_t address, uint8_t value, uint8_t keepMask) {
  if (keepMask == 0)
    return IsMcuAddress(address) ? comm.WriteMcuReg(address & 0xFF, value)
                                 : comm.WriteRegEx(address, value);
  uint8_t setBits = value & ~keepMask;
  return IsMcuAddress(address) ? comm.WriteMcuRegBit(address & 0xFF, keepMask, setBits)
                               : comm.WriteRegBitEx(address, keepMask, setBits);
}

uint32_t NumberOf(const std::string& text) { return static_cast<uint32_t>(*ParseNumber(text)); }

}  // namespace

void AddRegCommands(CLI::App& app, CommandContext& context) {
  auto* reg = app.add_subcommand("reg", "Read and write registers (16-bit addresses)");
  reg->require_subcommand(1);

  struct ReadArguments {
    std::string address, count = "1";
  };
  auto readArgs = std::make_shared<ReadArguments>();
  auto* read = reg->add_subcommand(
      "read",
      "Read COUNT registers from ADDR; prints the values as two-digit upper-case hexadecimal "
      "separated by single spaces on one line");
  read->add_option("ADDR", readArgs->address, "First register")->required()->check(NumberIn(0, 0xFFFF));
  read->add_option("COUNT", readArgs->count, "Number of registers (default 1)")
      ->check(NumberIn(1, 0x10000));
  read->callback([readArgs, &context] {
    uint32_t address = NumberOf(readArgs->address), count = NumberOf(readArgs->count);
    if (address + count > 0x10000) {
      std::cerr << "vorlik-cli: ADDR + COUNT runs past register 0xFFFF\n";
      context.exitCode = 2;
      return;
    }
    DeviceSession session;
    if (!session.Open(context.options) || !DeviceSession::Check(session.comm.ScalerStop())) {
      context.exitCode = 1;
      return;
    }
    std::string line;
    for (uint32_t a = address; a < address + count; ++a) {
      uint8_t value = 0;
      if (!DeviceSession::Check(ReadRegister(session.comm, a, value))) {
        context.exitCode = 1;
        return;
      }
      char hex[4];
      std::snprintf(hex, sizeof hex, "%02X", value);
      if (!line.empty()) line += ' ';
      line += hex;
    }
    std::cout << line << '\n';
    context.exitCode = 0;
  });

  struct WriteArguments {
    std::string address, value, mask = "0";
  };
  auto writeArgs = std::make_shared<WriteArguments>();
  auto* write = reg->add_subcommand("write", "Write VALUE to the register at ADDR; prints nothing");
  write->add_option("ADDR", writeArgs->address, "Register")->required()->check(NumberIn(0, 0xFFFF));
  write->add_option("VALUE", writeArgs->value, "Byte to write")->required()->check(NumberIn(0, 0xFF));
  write->add_option("--mask", writeArgs->mask, "Bits set here keep their device value")
      ->check(NumberIn(0, 0xFF));
  write->callback([writeArgs, &context] {
    DeviceSession session;
    bool ok = session.Open(context.options) && DeviceSession::Check(session.comm.ScalerStop()) &&
              DeviceSession::Check(WriteRegister(session.comm, NumberOf(writeArgs->address),
                                                 static_cast<uint8_t>(NumberOf(writeArgs->value)),
                                                 static_cast<uint8_t>(NumberOf(writeArgs->mask))));
    context.exitCode = ok ? 0 : 1;
  });
}

}  // namespace vorlik::cli
