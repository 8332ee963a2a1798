// Comm.so as a binary: the names the host binds, and the functions without meaning here.
#include <functional>
#include <string>

#include "libs/comm/tests/comm_test_support.h"
#include "platform/core/dynamic_library.h"

namespace vorlik::commlib::test {
namespace {

// The X-macro walks comm_functions.inc: every function entry has to be exported and is counted,
// while every reserved position must be absent from the library.
TEST(CommExportsTest, ExportsEveryLibraryFunctionAndNoReservedPosition) {
  platform::DynamicLibrary library(VORLIK_BIN_DIR "Comm.so");
  ASSERT_TRUE(library.IsOpen()) << library.Error();
  int exported = 0;
#define VORLIK_COMM_FUNCTION(Result, Name, Params)    \
  EXPECT_NE(library.Symbol(#Name), nullptr) << #Name; \
  ++exported;
#define VORLIK_COMM_RESERVED(Result, Name, Params) \
  EXPECT_EQ(library.Symbol(#Name), nullptr) << #Name;
#include "common/comm/comm_functions.inc"
#undef VORLIK_COMM_FUNCTION
#undef VORLIK_COMM_RESERVED
  // The count ties the table to the number of functions the host binds.
  EXPECT_EQ(exported, CLxComm::kBoundFunctionCount);
  // The one function beyond the table.
  EXPECT_NE(library.Symbol(kGetCmdLineErrorName), nullptr);
  // The library's own code stays hidden: here vorlik::commlib::Library().
  EXPECT_EQ(library.Symbol("_ZN6vorlik7commlib7LibraryEv"), nullptr);
}

// The host's binding table has to mirror the exports: bound entries non-null, reserved entries
// null.
TEST(CommExportsTest, HostBindsEveryFunction) {
  CLxComm& comm = LoadedComm();
  ASSERT_NE(comm.module, nullptr);
#define VORLIK_COMM_FUNCTION(Result, Name, Params) EXPECT_NE(comm.fn.Name, nullptr) << #Name;
#define VORLIK_COMM_RESERVED(Result, Name, Params) EXPECT_EQ(comm.fn.Name, nullptr) << #Name;
#include "common/comm/comm_functions.inc"
#undef VORLIK_COMM_FUNCTION
#undef VORLIK_COMM_RESERVED
}

// The library knew why a connection opens no device but could only answer "not supported".
TEST_F(CommLibraryTest, ARefusedConnectionSaysWhy) {
  // The reason only has to start the error text, so longer messages still pass.
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"sim:77", L"no simulated model of chip 77"},
      {L"sim:65,speed=9", L"unknown parameter \"speed\""},
      {L"sim:fault=loud", L"\"loud\" is not a valid fault"},
      {L"serial:1", L"unknown transport \"serial\"; known: sim"},  // and any other transport
  };
  for (const auto& [connection, reason] : cases) {
    EXPECT_EQ(comm.SetCmdLine(connection), kCommNotSupported) << connection;
    EXPECT_TRUE(comm.CmdLineError().starts_with(reason)) << connection;
  }
  // A successful connection clears the error left by the refused ones before it.
  EXPECT_EQ(comm.SetCmdLine(L"sim:65"), 0);
  EXPECT_EQ(comm.CmdLineError(), L"");
}

TEST_F(CommLibraryTest, FunctionsWithoutMeaningForTheSimulatedMonitorSaySo) {
  uint8_t bytes[4] = {};
  uint32_t words[2] = {};
  wchar_t path[520] = {};
  const std::pair<const char*, std::function<int32_t()>> calls[] = {
      {"SetAuxMode", [&] { return comm.SetAuxMode(1, 0); }},
      {"DDCCIRead", [&] { return comm.DDCCIRead(0x6E, 4, bytes, 0); }},
      {"ReadFlashData", [&] { return comm.ReadFlashData(0, 4, bytes); }},
      {"ReadDDRRegsEx", [&] { return comm.ReadDDRRegsEx(0, 2, words, 0); }},
      {"WritePWM2SPIReg", [&] { return comm.WritePWM2SPIReg(0, 0, 4, bytes); }},
      {"I2CReadSegment", [&] { return comm.I2CReadSegment(0x60, 1, 0xA0, 0, 4, bytes); }},
      {"GetUsbDevicePath", [&] { return comm.GetUsbDevicePath(0, path); }},
      {"SendUsbPacket", [&] { return comm.SendUsbPacket(1, bytes, 4, 100, 0); }},
      {"SetNewNorvaneUSBMode", [&] { return comm.SetNewNorvaneUSBMode(0); }},
  };
  // Each of these calls has to answer kNotSupported.
  for (const auto& [name, call] : calls) EXPECT_EQ(call(), kNotSupported) << name;
  // These two calls give 0 instead of kNotSupported.
  EXPECT_EQ(comm.GetDeviceHandler(), 0);
  EXPECT_EQ(comm.GetSMBUSDataType(), 0);
}

}  // namespace
}  // namespace vorlik::commlib::test
