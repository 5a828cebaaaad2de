// The lorvex detect command, run as a process through a POSIX shell.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "testing/tool_runs.h"

namespace {

namespace fs = std::filesystem;

using lorvex::testing::CliResult;
using lorvex::testing::ExitCode;
using lorvex::testing::ReadFile;
using lorvex::testing::WriteFile;

// Gives each test a fresh directory; Write puts the input there and Run works from inside it, so
// the paths the tool prints are the bare names given.
class DetectCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
#if defined(_WIN32)
    GTEST_SKIP() << "runs the tool through a POSIX shell";
#else
    char name[] = "/tmp/lorvex-detect-cli-XXXXXX";
    // mkdtemp rewrites the X's in place, hence the writable array. A failure leaves root_ empty,
    // and TearDown then removes nothing.
    ASSERT_NE(mkdtemp(name), nullptr);
    root_ = name;
#endif
  }
  void TearDown() override {
    if (!root_.empty()) fs::remove_all(root_);
  }

  void Write(const std::string& name, const std::string& data) const {
    WriteFile((root_ / name).string(), data);
  }

  CliResult Run(const std::string& arguments) const {
    // Each run overwrites the same two capture files, so both are read back before Run returns.
    const std::string command = "cd '" + root_.string() + "' && " + LORVEX_CLI_PATH + " detect " +
                                arguments + " >stdout 2>stderr";
    int status = std::system(command.c_str());
    return {ExitCode(status), ReadFile((root_ / "stdout").string()),
            ReadFile((root_ / "stderr").string())};
  }

  fs::path root_;
};

TEST_F(DetectCommandTest, PrintsTheVerdictAndTheEvidenceOfEachFile) {
  Write("mixed.rtf",
        "{\\rtf1{\\fonttbl{\\f0 .VnTime;}{\\f1 VNI-Times;}{\\f2 MinhQu\\'e2n 1.1;}}"
        "\\f0 c\\'e9ng\\f1  Vie\\'e4t}");
  Write("viqr.rtf", "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0 Vie^.t Nam xin cha`o}");
  Write("plain.rtf", "{\\rtf1 plain}");

  // The unreadable file sets the exit code to 1 but must not suppress the verdicts of the three
  // before it.
  CliResult run = Run("--brief mixed.rtf viqr.rtf plain.rtf missing.rtf");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out,
            "mixed.rtf: mixed (TCVN3, VNI)\n"
            "viqr.rtf: VIQR\n"
            "plain.rtf: unknown\n");
  EXPECT_EQ(run.err, "missing.rtf: cannot read the document\n");

  // Characters are counted by font: c\'e9ng gives 4, the escape counting once, and Vie\'e4t gives
  // 5 although a space precedes it in the run. Font 2 is listed although no text uses it.
  run = Run("mixed.rtf plain.rtf");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out,
            "mixed.rtf: mixed (TCVN3, VNI)\n"
            "  font 0 \".VnTime\": TCVN3, 4 characters\n"
            "  font 1 \"VNI-Times\": VNI, 5 characters\n"
            "  font 2 \"MinhQu\xC3\xA2n 1.1\": VISCII, 0 characters\n"
            "plain.rtf: unknown\n"
            "  no font table\n"
            "  5 characters in fonts that imply no charset\n");

  run = Run("--brief < mixed.rtf");
  EXPECT_EQ(run.out, "standard input: mixed (TCVN3, VNI)\n");
}

}  // namespace
