/*
 * Shared helpers for the library tests: one Comm.so object for the whole process, a search for
 * registers that hold what is written, the fixture's return to a known simulated monitor before
 * each test, and a runner that starts the test client as a child process and collects its standard
 * output and exit status.
 */
#include "libs/comm/tests/comm_test_support.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/core/code_page.h"

extern char** environ;

namespace vorlik::commlib::test {

// The object is static, so every test shares one loaded library; while its module is still null,
// each call tries to load it again.
CLxComm& LoadedComm() {
  static CLxComm comm;
  if (!comm.module) comm.Load(platform::Utf8ToWide(VORLIK_BIN_DIR "Comm.so").c_str());
  return comm;
}

uint32_t RegistersKeepingWrites(CLxComm& comm, uint32_t from, uint32_t count) {
  const auto keeps = [&](uint32_t address) {
    for (const uint8_t value : {0xFF, 0x00}) {
      // 0x5A differs from both values written, so a read that fills nothing cannot pass as a
      // match.
      uint8_t read = 0x5A;
      if (comm.WriteRegEx(address, value) != 0 || comm.ReadRegEx(address, &read) != 0 ||
          read != value)
        return false;
    }
    return true;
  };
  // first marks where the current run of good registers began, and a failing address moves it past
  // itself: with from 0x10 and count 2, a failure at 0x11 sets first to 0x12, and if 0x12 and 0x13
  // keep their writes the function returns 0x12 at 0x13.
  for (uint32_t first = from, at = from; at <= 0xFFFF; ++at) {
    if (!keeps(at))
      first = at + 1;
    else if (at - first + 1 == count)
      return first;
  }
  ADD_FAILURE() << "no " << count << " registers keeping writes from " << from;
  return 0;
}

void CommLibraryTest::SetUp() {
  ASSERT_NE(comm.module, nullptr) << "Comm.so did not load";
  // The variable is set before the connection is opened by SetCmdLine.
  setenv("VORLIK_SIM_STATE", "none", 1);
  ASSERT_EQ(comm.SetCmdLine(L"sim:65 sim-reset"), 0);
  ASSERT_EQ(comm.SetDebugMode(3), 0);
  // The slave addresses reach the bus: a test that moved them must not leave the next one
  // talking to nobody.
  ASSERT_EQ(comm.SetDebugSlave(0x6A), 0);
  ASSERT_EQ(comm.SetIspSlave(0x94), 0);
  ASSERT_EQ(comm.SetIspContinuousSlave(0x96), 0);
}

ClientRun RunClient(const std::vector<std::string>& arguments,
                    const std::map<std::string, std::string>& environment) {
  std::vector<std::string> variables;
  // Our environment is copied except for the names the caller overrides, matched on the text
  // before the first '='.
  for (char** entry = environ; *entry; ++entry) {
    const std::string variable = *entry;
    if (!environment.contains(variable.substr(0, variable.find('='))))
      variables.push_back(variable);
  }
  // Only non-empty overrides are added back, which is how an empty value removes a variable.
  for (const auto& [name, value] : environment)
    if (!value.empty()) variables.push_back(name + "=" + value);

  std::vector<std::string> words{SIM_CLIENT};
  words.insert(words.end(), arguments.begin(), arguments.end());
  // The pointers point into the strings of words and variables, so both vectors have to outlive
  // the spawn.
  const auto pointers = [](std::vector<std::string>& texts) {
    std::vector<char*> result;
    for (std::string& text : texts) result.push_back(text.data());
    result.push_back(nullptr);
    return result;
  };
  std::vector<char*> argv = pointers(words);
  std::vector<char*> envp = pointers(variables);

  ClientRun run;
  int channel[2];
  // If the pipe fails, the child is never started and status stays -1.
  if (pipe(channel) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, channel[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, channel[0]);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, SIM_CLIENT, &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent closes its copy of the write end so that read returns 0 once the child exits.
  close(channel[1]);
  char buffer[256];
  for (ssize_t count; (count = read(channel[0], buffer, sizeof buffer)) > 0;)
    run.output.append(buffer, static_cast<size_t>(count));
  close(channel[0]);
  int status = 0;
  // status keeps -1 when the spawn or the wait fails, or when the child did not exit normally.
  if (spawned == 0 && waitpid(child, &status, 0) == child && WIFEXITED(status))
    run.status = WEXITSTATUS(status);
  return run;
}

}  // namespace vorlik::commlib::test
