// lorvex convert, detect and extract on Word and OpenDocument files, without LibreOffice.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <unistd.h>

#include "testing/tool_runs.h"

namespace lorvex {
namespace {

namespace fs = std::filesystem;
using testing::ExitCode;
using testing::ReadFile;
using testing::WriteFile;

// Each test gets a fresh tree with two good documents under archive/2001 and a broken one beside
// that directory, and runs the command line tool on it.
class OfficeCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time apart; the removal clears what
    // an earlier process with the same id may have left.
    work_ = fs::temp_directory_path() / ("lorvex-office-cli-" + std::to_string(::getpid()));
    fs::remove_all(work_);
    fs::create_directories(work_ / "archive" / "2001");
    for (const char* name : {"legacy.docx", "legacy.odt"}) {
      fs::copy_file(fs::path(LORVEX_TEST_DATA_DIR) / "office" / name, work_ / "archive" / "2001" / name);
    }
    // Begins with the signature of a zip entry and then ends, so it looks like a package but
    // cannot be read as one.
    WriteFile((work_ / "archive" / "broken.docx").string(), "PK\x03\x04 cut short");
  }
  void TearDown() override { fs::remove_all(work_); }

  // Runs the tool inside work_, so paths in the arguments and in its messages are relative to that
  // directory. Both output files are overwritten by the next call, which is why their contents are
  // returned.
  testing::CliResult Run(const std::string& arguments) {
    const std::string out = (work_ / "out.txt").string();
    const std::string err = (work_ / "err.txt").string();
    // No LibreOffice on the way: a PATH without soffice.
    const std::string command = "cd '" + work_.string() + "' && PATH=/nonexistent LORVEX_SOFFICE=/nonexistent " +
                                LORVEX_CLI_PATH + " " + arguments + " >'" + out + "' 2>'" + err + "'";
    const int status = std::system(command.c_str());
    return {ExitCode(status), ReadFile(out), ReadFile(err)};
  }

  fs::path work_;
};

TEST_F(OfficeCommandTest, ConvertsATreeInPlaceAndReportsTheBrokenFile) {
  const std::string brokenBefore = ReadFile((work_ / "archive" / "broken.docx").string());
  const std::string docxBefore = ReadFile((work_ / "archive" / "2001" / "legacy.docx").string());
  // One unreadable file makes the exit code 1, yet the other documents are still converted and
  // backed up.
  const testing::CliResult result = Run("convert --from auto --to UNICODE -r archive --in-place --backup -j 2");
  EXPECT_EQ(result.exitCode, 1) << result.err;
  EXPECT_NE(result.err.find("archive/broken.docx: truncated zip package"), std::string::npos) << result.err;
  EXPECT_EQ(ReadFile((work_ / "archive" / "broken.docx").string()), brokenBefore);
  EXPECT_EQ(ReadFile((work_ / "archive" / "2001" / "legacy.docx.bak").string()), docxBefore);
  EXPECT_TRUE(fs::exists(work_ / "archive" / "2001" / "legacy.odt.bak"));

  // These commands read the files just converted in place, so they depend on the run above.
  const testing::CliResult detect = Run("detect --brief archive/2001/legacy.docx archive/2001/legacy.odt");
  EXPECT_EQ(detect.out, "archive/2001/legacy.docx: Unicode\narchive/2001/legacy.odt: Unicode\n") << detect.err;
  const testing::CliResult text = Run("extract archive/2001/legacy.odt");
  // The literal is split before the c because a hex escape takes in every hex digit that follows
  // it.
  EXPECT_NE(text.out.find("B\xC3\xA1o c\xC3\xA1o t\xE1\xBB\x95ng k\xE1\xBA\xBFt n\xC4\x83m h\xE1\xBB\x8D" "c\n"),
            std::string::npos) << text.err;

  // Already converted: a named legacy source leaves it unchanged, and the copy asked for is the
  // document as it is.
  const testing::CliResult again = Run("convert --from TCVN3 --to UNICODE archive/2001/legacy.docx -o copy.docx");
  EXPECT_EQ(again.exitCode, 0);
  EXPECT_NE(again.err.find("unchanged: no TCVN3 font (fonts say: Unicode; already converted?)"), std::string::npos)
      << again.err;
  EXPECT_EQ(ReadFile((work_ / "copy.docx").string()),
            ReadFile((work_ / "archive" / "2001" / "legacy.docx").string()));
}

}  // namespace
}  // namespace lorvex
