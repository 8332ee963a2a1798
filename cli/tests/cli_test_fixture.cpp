/*
 * Each test gets a temporary folder named from the process id, suite and test name; SetUp empties
 * it and TearDown deletes it. Run starts the built program through the shell with that folder as
 * its working directory and sim.state there as the simulated monitor's state. That state lasts
 * across the runs of one test but never reaches another test. Calling UseOwnProgramFolder switches
 * later runs to a copy in the folder's "bin".
 */
#include "cli/tests/cli_test_fixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace vorlik::cli::testing {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteAll(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

void CliTest::SetUp() {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  folder_ = fs::temp_directory_path() / ("vorlik-cli-" + std::to_string(getpid()) + "-" +
                                         test->test_suite_name() + "-" + test->name());
  // Clears whatever an earlier run with the same pid and test name left behind, so every test
  // starts from an empty folder.
  fs::remove_all(folder_);
  fs::create_directories(folder_);
  programFolder_ = VORLIK_BIN_DIR;
}

void CliTest::UseOwnProgramFolder() {
  const fs::path own = folder_ / "bin";
  fs::create_directories(own);
  for (const char* file : {"vorlik-cli", "Comm.so"})
    fs::copy_file(fs::path(VORLIK_BIN_DIR) / file, own / file);
  // Ends in '/' because Run puts "vorlik-cli" straight after it, with no separator.
  programFolder_ = own.string() + "/";
}

void CliTest::TearDown() { fs::remove_all(folder_); }

CliRun CliTest::Run(const std::string& arguments, const std::string& output) {
  auto out = folder_ / "stdout", err = folder_ / "stderr";
  // Deleted first so that when stdout goes to `output`, ReadAll finds no file and `out` comes back
  // empty rather than holding an earlier run's text.
  fs::remove(out);
  std::string command = "cd '" + folder_.string() + "' && VORLIK_SIM_STATE='" +
                        (folder_ / "sim.state").string() + "' '" + programFolder_ +
                        "vorlik-cli' " + arguments + " >'" +
                        (output.empty() ? out.string() : output) + "' 2>'" + err.string() + "'";
  int status = std::system(command.c_str());
  // A program killed by a signal did not exit, so it reports -1, which no test expects.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(out), ReadAll(err)};
}

}  // namespace vorlik::cli::testing
