/*
 * Runs the tool through the shell with its output thrown away and checks the exit codes alone.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "testing/tool_runs.h"

namespace {

int RunCli(const std::string& arguments) {
  std::string command = std::string(LORVEX_CLI_PATH) + " " + arguments + " >/dev/null 2>&1";
  return lorvex::testing::ExitCode(std::system(command.c_str()));
}

TEST(CliTest, HelpAndVersionSucceedAndUnknownCommandFails) {
#ifdef _WIN32
  GTEST_SKIP() << "runs the tool through a POSIX shell";
#endif
  EXPECT_EQ(RunCli("--help"), 0);
  EXPECT_EQ(RunCli("--version"), 0);
  EXPECT_NE(RunCli("frobnicate"), 0);
  // No command at all must fail too, unlike --help.
  EXPECT_NE(RunCli(""), 0);
}

}  // namespace
