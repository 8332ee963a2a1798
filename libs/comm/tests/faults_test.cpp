// Faults the simulated monitor can be told to show, and calls with unusable arguments.
#include <functional>
#include <string>
#include <vector>

#include "libs/comm/tests/comm_test_support.h"

namespace vorlik::commlib::test {
namespace {

// Every bus operation is run on each connection, and the error it returns has to be the one the
// injected fault causes.
TEST_F(CommLibraryTest, InjectedFaultsFailEveryBusOperation) {
  struct Case {
    const wchar_t* connection;
    int32_t result;
  };
  uint8_t byte = 0;
  uint32_t word = 0;
  const std::pair<const char*, std::function<int32_t()>> operations[] = {
      {"ReadRegEx", [&] { return comm.ReadRegEx(0x0000, &byte); }},
      {"WriteReg", [&] { return comm.WriteReg(0x10, 1); }},
      {"WriteRegBitEx", [&] { return comm.WriteRegBitEx(0x10, 0xFE, 1); }},
      {"ReadMcuReg", [&] { return comm.ReadMcuReg(0x10, &byte); }},
      {"Read32BitRegEx", [&] { return comm.Read32BitRegEx(0, &word); }},
      {"ScalerStop", [&] { return comm.ScalerStop(); }},
      {"EnterIspMode", [&] { return comm.EnterIspMode(10); }},
      {"I2CMasterRead", [&] { return comm.I2CMasterRead(0xA0, 0, 1, &byte); }},
      {"I2CWrite", [&] { return comm.I2CWrite(0xA0, 0, 1, &byte); }},
  };
  // fault=nack has to give kNoAck, and busy with timeout-ms=1 has to give kPollingError; the
  // delay-us and bus-khz cases have to change timing only, so every operation succeeds.
  for (const Case& c :
       {Case{L"sim:65,fault=nack", kNoAck}, Case{L"sim:65,fault=busy,timeout-ms=1", kPollingError},
        Case{L"sim:65,delay-us=1,fault=none", 0}, Case{L"sim:65,bus-khz=3400", 0}}) {
    // The connection is replaced for each case, which also replaces the previous case's fault.
    ASSERT_EQ(comm.SetCmdLine(c.connection), 0);
    for (const auto& [name, operation] : operations)
      EXPECT_EQ(operation(), c.result) << name << " on " << c.connection;
    // EnterIspMode is one of the operations, so the debug mode is 2 only after a successful entry.
    EXPECT_EQ(comm.GetDebugMode(), c.result == 0 ? 2 : 3) << "only a successful entry is ISP";
    // The mode goes back to 3 so that the next case starts outside ISP again.
    ASSERT_EQ(comm.SetDebugMode(3), 0);
  }
}

// Each call carries one unusable argument: a null pointer, a zero count, a count too large, or an
// address past the range (0x100 for the one-byte ReadReg and WriteMcuReg, 0x10000 for WriteRegEx).
TEST_F(CommLibraryTest, UnusableArgumentsAreRefusedWithoutTouchingMemory) {
  std::vector<uint8_t> buffer(16);
  std::vector<uint32_t> words(4);
  const std::pair<const char*, std::function<int32_t()>> calls[] = {
      {"ReadReg null", [&] { return comm.ReadReg(0, nullptr); }},
      {"ReadRegEx null", [&] { return comm.ReadRegEx(0, nullptr); }},
      {"ReadRegsEx zero", [&] { return comm.ReadRegsEx(0, 0, buffer.data(), 1); }},
      {"ReadRegsEx huge", [&] { return comm.ReadRegsEx(0, 0x7FFFFFFF, buffer.data(), 1); }},
      {"WriteRegs null", [&] { return comm.WriteRegs(0, 4, nullptr, 1); }},
      {"ReadMcuRegs huge", [&] { return comm.ReadMcuRegs(0, 0xFFFFFFFF, buffer.data(), 1); }},
      {"ReadReg address", [&] { return comm.ReadReg(0x100, buffer.data()); }},
      {"WriteRegEx address", [&] { return comm.WriteRegEx(0x10000, 0); }},
      {"WriteMcuReg address", [&] { return comm.WriteMcuReg(0x100, 0); }},
      {"Read32BitRegEx null", [&] { return comm.Read32BitRegEx(0, nullptr); }},
      // Four times this count wraps to 4 bytes in 32-bit arithmetic.
      {"Read32BitRegsEx huge",
       [&] { return comm.Read32BitRegsEx(0, 0x40000001, words.data(), 0); }},
      {"Read32BitReg1Byte null", [&] { return comm.Read32BitReg1Byte(0, nullptr); }},
      {"I2CRead null", [&] { return comm.I2CRead(0xA0, 0, 4, nullptr); }},
      {"I2CReadEx sub-address", [&] { return comm.I2CReadEx(0xA0, 0, 5, 4, buffer.data()); }},
      {"I2CMasterWrite zero", [&] { return comm.I2CMasterWrite(0xA0, 0, 0, buffer.data()); }},
      {"GetCommFile null", [&] { return comm.GetCommFile(nullptr); }},
      {"GetCommName null", [&] { return comm.GetCommName(0, nullptr); }},
      {"SetCmdLine null", [&] { return comm.SetCmdLine(nullptr); }},
      {"SetSettingFilePath null", [&] { return comm.SetSettingFilePath(nullptr); }},
  };
  // Every call has to be refused with kInvalid.
  for (const auto& [name, call] : calls) EXPECT_EQ(call(), kInvalid) << name;
  // The buffer starts as 16 zeros, so any byte written by a refused call would show here.
  EXPECT_EQ(buffer, std::vector<uint8_t>(16)) << "nothing was read into the buffer";
}

}  // namespace
}  // namespace vorlik::commlib::test
