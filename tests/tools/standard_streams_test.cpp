// The command with its standard streams closed or failing: no message may land in a document,
// and a failure is said once.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "lorvex.h"
#include "testing/tool_runs.h"

namespace {

namespace fs = std::filesystem;

using lorvex::testing::ExitCode;
using lorvex::testing::ReadFile;
using lorvex::testing::WriteFile;

// TCVN3 RTF: ".VnTime" font, "Tiếng Việt" in its bytes.
const std::string kTcvn3 =
    "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil .VnTime;}}\\f0 Ti\\'d5ng Vi\\'d6t\\par}";

std::string Converted(const std::string& rtf) {
  std::vector<unsigned char> input(rtf.begin(), rtf.end());
  std::vector<unsigned char> output(rtf.size() * 16 + 1024);
  int inputLength = static_cast<int>(input.size());
  int outputSize = static_cast<int>(output.size());
  InitLorvex();
  EXPECT_EQ(RtfMemConvert(LORVEX_TCVN3, LORVEX_UNICODE, input.data(), output.data(), &inputLength,
                          &outputSize, 0),
            LORVEX_OK);
  return std::string(output.begin(), output.begin() + (outputSize - 1));
}

class StandardStreamsTest : public ::testing::Test {
 protected:
  void SetUp() override {
#if defined(_WIN32)
    GTEST_SKIP() << "closes the tool's streams through a POSIX shell";
#else
    char name[] = "/tmp/lorvex-streams-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    root_ = name;
#endif
  }
  void TearDown() override {
    if (!root_.empty()) fs::remove_all(root_);
  }

  int Shell(const std::string& command) const {
    return ExitCode(std::system(("cd '" + root_.string() + "' && " + command).c_str()));
  }

  fs::path root_;
};

TEST_F(StandardStreamsTest, ClosedStreamsNeverReceiveADocumentOrAMessage) {
  // Good documents between files that are not RTF, whose messages went to whatever file had
  // taken the number of the closed stream at that moment (a few in a few hundred).
  constexpr int kPairs = 300;
  std::string files;
  for (int i = 0; i < kPairs; ++i) {
    const std::string good = "g" + std::to_string(i) + ".rtf";
    const std::string bad = "n" + std::to_string(i) + ".rtf";
    WriteFile((root_ / good).string(), kTcvn3);
    WriteFile((root_ / bad).string(), "plain text " + std::to_string(i));
    files += " " + good + " " + bad;
  }
  const std::string convert =
      std::string(LORVEX_CLI_PATH) + " convert --from TCVN3 --to UNICODE -j 8 ";
  struct Case {
    const char* closing;
    const char* mode;
    const char* directory;  // where the converted documents are
  };
  const Case kCases[] = {
      {"2>&-", "--output-dir out", "out"},
      {"<&- >&- 2>&-", "--output-dir all", "all"},
      {"2>&-", "--in-place", "."},
  };
  const std::string expected = Converted(kTcvn3);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.closing);
    // The files that are not RTF are skipped, not failed.
    EXPECT_EQ(Shell(convert + c.mode + files + " " + c.closing), 0);
    for (int i = 0; i < kPairs; ++i) {
      const fs::path good = root_ / c.directory / ("g" + std::to_string(i) + ".rtf");
      ASSERT_EQ(ReadFile(good.string()), expected) << good;
      EXPECT_EQ(ReadFile((root_ / ("n" + std::to_string(i) + ".rtf")).string()),
                "plain text " + std::to_string(i));
    }
  }
}

TEST_F(StandardStreamsTest, AFailedStandardOutputIsReportedOnce) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "needs /dev/full";
  WriteFile((root_ / "a.rtf").string(), kTcvn3);
  EXPECT_EQ(Shell(std::string(LORVEX_CLI_PATH) +
                  " convert --from TCVN3 --to UNICODE a.rtf >/dev/full 2>err"),
            1);
  const std::string err = ReadFile((root_ / "err").string());
  EXPECT_EQ(err.find("writing standard output failed"), err.rfind("writing standard output failed"))
      << err;
  EXPECT_NE(err.find("writing standard output failed"), std::string::npos) << err;
  // A command that succeeded otherwise still fails on it, saying so.
  EXPECT_EQ(Shell(std::string(LORVEX_CLI_PATH) + " charsets >/dev/full 2>err"), 1);
  EXPECT_EQ(ReadFile((root_ / "err").string()), "lorvex: writing standard output failed\n");
}

}  // namespace
