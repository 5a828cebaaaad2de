#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

namespace {

int RunCli(const std::string& arguments) {
  std::string command = std::string(LORVEX_CLI_PATH) + " " + arguments + " >/dev/null 2>&1";
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(CliTest, HelpAndVersionSucceedAndUnknownCommandFails) {
  EXPECT_EQ(RunCli("--help"), 0);
  EXPECT_EQ(RunCli("--version"), 0);
  EXPECT_NE(RunCli("frobnicate"), 0);
  EXPECT_NE(RunCli(""), 0);
}

}  // namespace
