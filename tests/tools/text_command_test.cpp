#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "testing/tool_runs.h"

namespace {

using lorvex::testing::CliResult;
using lorvex::testing::ExitCode;
using lorvex::testing::ReadFile;
using lorvex::testing::WriteFile;

class TextCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef _WIN32
    GTEST_SKIP() << "runs the tool through a POSIX shell";
#else
    char pattern[] = "/tmp/lorvex_text_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
#endif
  }
  void TearDown() override {
    if (!dir_.empty()) std::system(("rm -rf '" + dir_ + "'").c_str());
  }

  std::string Path(const char* name) const { return dir_ + "/" + name; }

  // Runs the command line tool with input on standard input.
  CliResult Run(const std::string& arguments, const std::string& input = "") {
    WriteFile(Path("in"), input);
    const std::string command = std::string(LORVEX_CLI_PATH) + " " + arguments + " <" + Path("in") +
                                " >" + Path("out") + " 2>" + Path("err");
    const int status = std::system(command.c_str());
    return {ExitCode(status), ReadFile(Path("out")), ReadFile(Path("err"))};
  }

  std::string dir_;
};

TEST_F(TextCommandTest, ConvertsBetweenCharsets) {
  struct Case {
    const char* name;
    const char* arguments;
    std::string input;
    std::string output;
  };
  const Case kCases[] = {
      {"utf8_to_ncr_dec", "--from utf-8 --to NCR-DEC", "Tiếng Việt & đẹp",
       "Ti&#7871;ng Vi&#7879;t & &#273;&#7865;p"},
      {"ncr_both_forms_to_utf8_by_number", "--from=2 --to=1", "&#x1EA5;&#7843;", "ấả"},
      {"utf8_bom_dropped", "--from utf8 --to unicode", "\xEF\xBB\xBF\xC3\xA1",
       std::string("\xE1\x00", 2)},
      {"utf16_bom_dropped", "--from UCS-2 --to UNI-COMP", "\xFF\xFE\xA5\x1E",
       std::string("\xE2\x00\x01\x03", 4)},
      {"uni_comp_to_utf8", "--from uni-comp --to utf8", std::string("A\x00\x01\x03", 4),
       "\xC3\x81"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const CliResult result = Run(std::string("text ") + c.arguments + " -", c.input);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, c.output);
  }
}

TEST_F(TextCommandTest, ReadsAFileAndWritesTheOutputFile) {
  WriteFile(Path("text.txt"), "đ");
  const CliResult result =
      Run("text --from UTF-8 --to NCR-HEX " + Path("text.txt") + " -o " + Path("text.ncr"));
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(ReadFile(Path("text.ncr")), "&#x111;");
}

TEST_F(TextCommandTest, RejectsBadArgumentsAndUnknownCharsets) {
  CliResult result = Run("text --from KOI8 --to UTF-8", "x");
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_NE(result.err.find("KOI8"), std::string::npos);
  EXPECT_NE(result.err.find("UNICODE, UTF-8"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("VIETWARE-X"), std::string::npos);

  EXPECT_EQ(Run("text --to UTF-8", "x").exitCode, 2);
  EXPECT_EQ(Run("text --from UTF-8 --to", "x").exitCode, 2);
  EXPECT_EQ(Run("text --from UTF-8 --to UTF-8 --frobnicate", "x").exitCode, 2);
  EXPECT_EQ(Run("text --from UNICODE --to UTF-8", "abc").exitCode, 1);
  EXPECT_EQ(Run("text --from UTF-8 --to UTF-8 " + Path("missing")).exitCode, 1);
}

TEST_F(TextCommandTest, ListsTheCharsetsAndShowsHelp) {
  const CliResult list = Run("charsets");
  EXPECT_EQ(list.exitCode, 0);
  for (const char* line : {"0    UNICODE", "6    HEX-ESCAPE", "11   UVIQR", "42   VIETWARE-X"}) {
    EXPECT_NE(list.out.find(line), std::string::npos) << line;
  }
  EXPECT_NE(list.out.find("TCVN, ABC, TCVN-3"), std::string::npos);
  EXPECT_EQ(Run("charsets --help").exitCode, 0);
  EXPECT_EQ(Run("charsets extra").exitCode, 2);
  const CliResult help = Run("text --help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("--from"), std::string::npos);
}

}  // namespace
