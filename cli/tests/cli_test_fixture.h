// The command line as a user runs it: each test gets a fresh folder to work in and a simulated
// monitor state of its own, and runs the built vorlik-cli there.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace vorlik::cli::testing {

struct CliRun {
  int exitCode;
  std::string out;
  std::string err;
};

std::string ReadAll(const std::filesystem::path& path);
void WriteAll(const std::filesystem::path& path, const std::string& bytes);

class CliTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs `vorlik-cli <arguments>` in the test's folder (shell quoting applies to `arguments`).
  // Its stdout goes to `output` when given (CliRun::out then stays empty).
  CliRun Run(const std::string& arguments, const std::string& output = "");
  // From now on runs a copy of the program folder's command line and library in the test's
  // folder "bin", whose settings file ("bin/VorlikSetting.ini") the test can write.
  void UseOwnProgramFolder();
  // Writes a file into the test's folder.
  void Write(const std::string& name, const std::string& bytes) { WriteAll(folder_ / name, bytes); }

  std::filesystem::path folder_;
  std::string programFolder_;
};

}  // namespace vorlik::cli::testing
