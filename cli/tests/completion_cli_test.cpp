// The bash completion script that vorlik-cli makes of its own command tree, run in bash as the
// shell runs it when the user presses Tab.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>

#include "cli/tests/cli_test_fixture.h"

namespace vorlik::cli::testing {
namespace {

// Each case runs in its own test, named by `name`, and `offered` must match COMPREPLY joined with
// spaces.
struct CompletionCase {
  const char* name;
  const char* words;  // the words typed, the last one being completed
  const char* offered;
};

const CompletionCase kCases[] = {
    {"Commands", "vorlik-cli re", "result reg report"},
    {"CommandsOfAGroup", "vorlik-cli reg d", "dump"},
    {"OptionsOfACommand", "vorlik-cli reg dump --p", "--pages"},
    {"OptionsOfAnOptionGroup", "vorlik-cli chip show --", "--help --table32 --page --id --file"},
    {"ChoicesOfAnOption", "vorlik-cli --comm N", "NorvaneUSB NewNorvaneUSB"},
    {"GlobalOptionsBeforeTheCommand", "vorlik-cli --chip 45 gt r", "run"},
    {"ArgumentsDoNotLeaveTheCommand", "vorlik-cli gt run script.txt --l", "--loop --log"},
    {"ThePositionalChoices", "vorlik-cli completion ", "--help -h bash"},
};

// Takes CliTest's folder and Run, and takes its case from ValuesIn(kCases).
class CompletionTest : public CliTest, public ::testing::WithParamInterface<CompletionCase> {};

TEST_P(CompletionTest, OffersTheWordsOfTheCommandTree) {
  // The script goes to a file through Run's `output` argument, so made.out stays empty.
  const CliRun made = Run("completion bash", (folder_ / "vorlik-cli.bash").string());
  ASSERT_EQ(made.exitCode, 0) << made.err;
  const std::string command =
      "cd '" + folder_.string() + "' && bash --norc -c 'source ./vorlik-cli.bash; COMP_WORDS=(" +
      GetParam().words + (std::string(GetParam().words).ends_with(' ') ? "\"\"" : "") +
      "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _vorlik_cli; "
      "echo \"${COMPREPLY[*]}\"' >offered 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadAll(folder_ / "offered");
  EXPECT_EQ(ReadAll(folder_ / "offered"), std::string(GetParam().offered) + "\n");
}

// Each case's `name` becomes its test name, for example Cases/CompletionTest.Commands.
INSTANTIATE_TEST_SUITE_P(Cases, CompletionTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliTest, CompletionForAShellItDoesNotKnowIsABadArgument) {
  const CliRun run = Run("completion zsh");
  EXPECT_EQ(run.exitCode, 2);
  // The message lists the shells it knows, and bash is the only one here.
  EXPECT_NE(run.err.find("zsh not in {bash}"), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "");
}

}  // namespace
}  // namespace vorlik::cli::testing
