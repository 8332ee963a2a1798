// Shared by the tests that use Comm.so as the host does: one library per process (the library
// keeps one state per process, like the host's single object), a fixture that starts every test
// from a freshly reset simulated monitor, and a second process to talk to the same monitor.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "common/comm/lx_comm.h"
#include "libs/comm/tests/temporary_folder.h"

namespace vorlik::commlib::test {

inline constexpr int32_t kNoAck = 0x0B0E;
inline constexpr int32_t kPollingError = 0x0B0F;
inline constexpr int32_t kInvalid = 0x0B02;
inline constexpr int32_t kCommNotSupported = 0x0013;
inline constexpr int32_t kNotSupported = 0x0018;

CLxComm& LoadedComm();

// The first address from `from` on that starts `count` registers in a row keeping every bit
// written (the generated controllers have registers with fixed bits here and there); fails the
// test and gives 0 when there is none.
uint32_t RegistersKeepingWrites(CLxComm& comm, uint32_t from, uint32_t count);

// Each test starts on "sim:65" at reset, in Xdata mode at the default slave addresses, with
// nothing kept between processes.
class CommLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override;
  CLxComm& comm = LoadedComm();
};

struct ClientRun {
  int status = -1;
  std::string output;  // stdout
};

// Runs the test client (sim_client.cpp) in a process of its own, with these environment
// variables set on top of ours (an empty value removes the variable).
ClientRun RunClient(const std::vector<std::string>& arguments,
                    const std::map<std::string, std::string>& environment);

}  // namespace vorlik::commlib::test
