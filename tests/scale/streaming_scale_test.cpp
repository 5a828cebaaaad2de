// The plain-text command over more than 4 GiB from a pipe: it streams in constant memory and
// counts offsets past 32 bits.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "testing/tool_runs.h"

#if !defined(_WIN32)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

#if !defined(_WIN32)
TEST(StreamingScaleTest, TextOverMoreThanFourGibibytesNamesTheOffsetOfABadByte) {
  const std::string err = ::testing::TempDir() + "lorvex-scale-text.err";
  // The line is 15 bytes with its line break, and 4800000000 / 15 = 320000000, so head cuts after
  // a whole line and the byte FF stands exactly at offset 4800000000, beyond 2^32 = 4294967296.
  const std::string command =
      "{ yes 'Ti\xE1\xBA\xBFng Vi\xE1\xBB\x87t' | head -c 4800000000; "
      "printf '\\377'; } | " +
      std::string(LORVEX_CLI_PATH) + " text -f utf-8 -t VNI 2>'" + err + "' | wc -c >/dev/null";
  const pid_t pid = fork();
  if (pid == 0) {
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  ASSERT_EQ(wait4(pid, &status, 0, &usage), pid);
  // On Linux ru_maxrss is in KiB and is the peak of the largest process among the shell and those
  // it waited for, so the limit is 16 MiB for each.
  EXPECT_LT(usage.ru_maxrss, 16 * 1024) << "KiB at the peak";
  const std::string message = lorvex::testing::ReadFile(err);
  EXPECT_NE(message.find("invalid UTF-8 input at offset 4800000000 (1 byte, byte 0xFF)"),
            std::string::npos)
      << message;
  std::remove(err.c_str());
}
#endif

}  // namespace
