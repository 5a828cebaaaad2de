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

// Gives each test a temporary folder of its own, so documents and captured output from one test
// can't reach another.
class DetectCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
#if defined(_WIN32)
    GTEST_SKIP() << "runs the tool through a POSIX shell";
#else
    // mkdtemp overwrites the X's in place, so this has to be a writable array and not a pointer to
    // a literal.
    char name[] = "/tmp/lorvex-detect-cli-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    root_ = name;
#endif
  }
  void TearDown() override {
    // TearDown also runs after SetUp has skipped or failed; root_ is still empty then and there is
    // no folder to remove.
    if (!root_.empty()) fs::remove_all(root_);
  }

  void Write(const std::string& name, const std::string& data) const {
    WriteFile((root_ / name).string(), data);
  }

  // The shell sees the arguments unquoted, so a test can pass "--brief < mixed.rtf" to feed
  // standard input. Because of the cd, names resolve inside root_ and a relative tool path would
  // too. Each run overwrites both capture files, which is why their content is returned by value.
  CliResult Run(const std::string& arguments) const {
    const std::string command = "cd '" + root_.string() + "' && " + LORVEX_CLI_PATH + " detect " +
                                arguments + " >stdout 2>stderr";
    int status = std::system(command.c_str());
    return {ExitCode(status), ReadFile((root_ / "stdout").string()),
            ReadFile((root_ / "stderr").string())};
  }

  fs::path root_;
};

// A missing file makes the exit code 1 but doesn't stop the others from being reported. Font 2 is
// listed with 0 characters and stays out of the verdict, so only fonts that carry text count. The
// space before "Vie" isn't counted either: V, i, e, \'e4 and t make the 5 of font 1.
TEST_F(DetectCommandTest, PrintsTheVerdictAndTheEvidenceOfEachFile) {
  Write("mixed.rtf",
        "{\\rtf1{\\fonttbl{\\f0 .VnTime;}{\\f1 VNI-Times;}{\\f2 MinhQu\\'e2n 1.1;}}"
        "\\f0 c\\'e9ng\\f1  Vie\\'e4t}");
  Write("viqr.rtf", "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0 Vie^.t Nam xin cha`o}");
  Write("plain.rtf", "{\\rtf1 plain}");

  CliResult run = Run("--brief mixed.rtf viqr.rtf plain.rtf missing.rtf");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out,
            "mixed.rtf: mixed (TCVN3, VNI)\n"
            "viqr.rtf: VIQR\n"
            "plain.rtf: unknown\n");
  EXPECT_EQ(run.err, "missing.rtf: cannot read the document\n");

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

// The literals are split after \xF1, \xFB and the like because a following "a" or "e" would be
// read as another hex digit. The noise file has high bytes but forms no words, so it gives
// "unknown" and still exits with 0.
TEST_F(DetectCommandTest, TellsTheCharsetOfPlainTextFromItsWords) {
  // "Tiếng Việt của chúng tôi rất đẹp." in TCVN3 and in VNI, and text that tells nothing.
  Write("tcvn3.txt",
        "Ti\xD5ng Vi\xD6t c\xF1"
        "a ch\xF3ng t\xABi r\xCAt \xAE\xD1p.\n");
  Write("vni.txt",
        "Tie\xE1ng Vie\xE4t cu\xFB"
        "a chu\xF9ng to\xE2i ra\xE1t \xF1"
        "e\xEFp.\n");
  Write("english.txt", "Nothing to see here.\n");
  Write("noise.txt", "\xE9\xE8\xEA \xFC\xF6\xE4 \xDF\xF8\xE5 \xE6\xF0\xFE\n");

  CliResult run = Run("--brief tcvn3.txt vni.txt english.txt noise.txt");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out,
            "tcvn3.txt: TCVN3\n"
            "vni.txt: VNI\n"
            "english.txt: ASCII\n"
            "noise.txt: unknown\n");

  run = Run("vni.txt");
  // rfind with position 0 matches only at the start, so this pins the first candidate and its
  // score and leaves the lines after it free to change.
  EXPECT_EQ(
      run.out.rfind("vni.txt: VNI\n  plain text; read as each candidate:\n  VNI: 7 of 7 words", 0),
      0u)
      << run.out;
}

}  // namespace
