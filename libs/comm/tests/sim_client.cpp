// A second process for the library tests: loads Comm.so as the host does and runs a few
// operations given on its command line, printing what it reads.
//   comm_sim_client [--settings PATH] [--cmdline TEXT] OPERATION...
//   OPERATION: read ADDRESS | write ADDRESS VALUE | fill ADDRESS COUNT VALUE | info | comm ID |
//              connection
// "read" prints the byte of 16-bit register ADDRESS as two hex digits; "fill" writes VALUE to
// COUNT registers from ADDRESS on, one call each; "info" prints the library's settings; "comm"
// selects a comm type; "connection" prints what it is connected to and whether it is simulated.
// Exit status: 0, or 1 with the failing result code on stderr.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/comm/lx_comm.h"
#include "platform/core/code_page.h"

namespace {

uint32_t Number(const char* text) {
  return static_cast<uint32_t>(std::strtoul(text, nullptr, 0));
}

int Fail(const char* what, int32_t result) {
  std::fprintf(stderr, "%s: 0x%04X\n", what, static_cast<unsigned>(result));
  return 1;
}

void PrintInfo(CLxComm& comm) {
  const uint64_t waiting = comm.GetWaitingMode();
  std::printf("comm=%d debug=%02X isp=%02X ispc=%02X mode=%d speed=%d wait=%u,%u devices=%d\n",
              comm.GetCommID(), comm.GetDebugSlave(), comm.GetIspSlave(),
              comm.GetIspContinuousSlave(), comm.GetDebugMode(), comm.GetI2CSpeed(),
              static_cast<unsigned>(waiting), static_cast<unsigned>(waiting >> 32),
              comm.GetDeviceCount());
}

}  // namespace

int main(int argc, char** argv) {
  CLxComm comm;
  if (!comm.Load(vorlik::platform::Utf8ToWide(VORLIK_BIN_DIR "Comm.so").c_str()))
    return Fail("load", 0);
  for (int i = 1; i < argc; ++i) {
    const std::string_view operation = argv[i];
    const bool hasArgument = i + 1 < argc;
    int32_t result = 0;
    if (operation == "--settings" && hasArgument) {
      result = comm.SetSettingFilePath(vorlik::platform::Utf8ToWide(argv[++i]).c_str());
    } else if (operation == "--cmdline" && hasArgument) {
      result = comm.SetCmdLine(vorlik::platform::Utf8ToWide(argv[++i]).c_str());
    } else if (operation == "read" && hasArgument) {
      uint8_t value = 0;
      result = comm.ReadRegEx(Number(argv[++i]), &value);
      if (result == 0) std::printf("%02X\n", value);
    } else if (operation == "write" && i + 2 < argc) {
      result = comm.WriteRegEx(Number(argv[i + 1]), Number(argv[i + 2]));
      i += 2;
    } else if (operation == "fill" && i + 3 < argc) {
      const uint32_t first = Number(argv[i + 1]);
      for (uint32_t offset = 0; offset < Number(argv[i + 2]) && result == 0; ++offset)
        result = comm.WriteRegEx(first + offset, Number(argv[i + 3]));
      i += 3;
    } else if (operation == "info") {
      PrintInfo(comm);
    } else if (operation == "comm" && hasArgument) {
      result = comm.SetCommByID(Number(argv[++i]));
    } else if (operation == "connection") {
      std::printf("%s%s\n", vorlik::platform::WideToUtf8(comm.ConnectionText()).c_str(),
                  comm.IsSimulatedConnection() ? " [simulated]" : "");
    } else {
      std::fprintf(stderr, "unknown operation %s\n", argv[i]);
      return 2;
    }
    if (result != 0) return Fail(argv[i], result);
  }
  return 0;
}
