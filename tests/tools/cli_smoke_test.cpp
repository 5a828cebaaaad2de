#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace {

#ifndef _WIN32
int RunCli(const std::string& arguments) {
  std::string command = std::string(LORVEX_CLI_PATH) + " " + arguments + " >/dev/null 2>&1";
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
#else
int RunCli(const std::string&) { return -1; }
#endif

TEST(CliTest, HelpAndVersionSucceedAndUnknownCommandFails) {
#ifdef _WIN32
  GTEST_SKIP() << "runs the tool through a POSIX shell";
#endif
  EXPECT_EQ(RunCli("--help"), 0);
  EXPECT_EQ(RunCli("--version"), 0);
  EXPECT_NE(RunCli("frobnicate"), 0);
  EXPECT_NE(RunCli(""), 0);
}

}  // namespace
