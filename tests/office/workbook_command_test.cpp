// lorvex convert, detect and extract on workbooks and presentations, without LibreOffice.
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

// Runs the real command line tool in a private directory for each test. The process id in its name
// keeps test processes running at the same time apart.
class WorkbookCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    work_ = fs::temp_directory_path() / ("lorvex-workbook-cli-" + std::to_string(::getpid()));
    // Clears what an earlier run with the same process id may have left; copy_file fails if its
    // target already exists.
    fs::remove_all(work_);
    fs::create_directories(work_ / "archive");
    for (const char* name : {"legacy_workbook.xlsx", "legacy_deck.pptx", "legacy_sheet.ods", "legacy_deck.fodp"}) {
      fs::copy_file(fs::path(LORVEX_TEST_DATA_DIR) / "office" / name, work_ / "archive" / name);
    }
  }
  void TearDown() override { fs::remove_all(work_); }

  // The shell splits the arguments, and their relative paths start at the work directory. Each
  // call overwrites the two capture files, so both are read before returning.
  testing::CliResult Run(const std::string& arguments) {
    const std::string out = (work_ / "out.txt").string();
    const std::string err = (work_ / "err.txt").string();
    // These settings hold for this one command and point to a missing place, so a conversion that
    // needed LibreOffice would fail instead of quietly using an installed one.
    const std::string command = "cd '" + work_.string() + "' && PATH=/nonexistent LORVEX_SOFFICE=/nonexistent " +
                                LORVEX_CLI_PATH + " " + arguments + " >'" + out + "' 2>'" + err + "'";
    const int status = std::system(command.c_str());
    return {ExitCode(status), ReadFile(out), ReadFile(err)};
  }

  fs::path work_;
};

TEST_F(WorkbookCommandTest, ConvertsDetectsAndExtracts) {
  const testing::CliResult detect = Run("detect --brief archive/legacy_workbook.xlsx archive/legacy_deck.pptx");
  EXPECT_EQ(detect.exitCode, 0) << detect.err;
  // The order of the output lines follows the order of the arguments.
  EXPECT_EQ(detect.out,
            "archive/legacy_workbook.xlsx: mixed (TCVN3, Unicode)\narchive/legacy_deck.pptx: mixed (TCVN3, Unicode)\n");

  const testing::CliResult convert = Run("convert --from auto --to UNICODE -r archive --output-dir out");
  EXPECT_EQ(convert.exitCode, 0) << convert.err;
  // The files land directly in the output directory, without the name of the directory they were
  // read from.
  for (const char* name : {"legacy_workbook.xlsx", "legacy_deck.pptx", "legacy_sheet.ods", "legacy_deck.fodp"}) {
    EXPECT_TRUE(fs::exists(work_ / "out" / name)) << name;
  }
  const testing::CliResult sheet = Run("extract out/legacy_workbook.xlsx");
  EXPECT_EQ(sheet.exitCode, 0) << sheet.err;
  // Cells of a row are joined by tabs and rows end in newlines. The second cell of the third row
  // stays as typed because its font is Arial.
  EXPECT_EQ(sheet.out,
            "Kính gửi: Ông Nguyễn Văn An,\tCà phê sữa đá\n"
            "CỘNG HÒA XÃ HỘI CHỦ NGHĨA VIỆT NAM\n"
            "Trân trọng cảm ơn.\tTr\u00a9n tr\u00e4ng c\u00b6m \u00acn.\n"
            "Hà Nội café\n"
            "1234.5\n"
            "Chúng tôi trân trọng mời ông đến dự buổi gặp mặt đầu năm tại Hà Nội.\n");
  // Reads the unconverted deck, so extract has to convert the text itself; the two runs of the
  // last paragraph come out on one line.
  const testing::CliResult deck = Run("extract --from TCVN3 archive/legacy_deck.pptx");
  EXPECT_EQ(deck.out, "CỘNG HÒA XÃ HỘI CHỦ NGHĨA VIỆT NAM\nKính gửi: Ông Nguyễn Văn An,\nTrân trọng cảm ơn. Cà phê sữa đá\n")
      << deck.err;

  // Already converted: a named legacy source leaves it unchanged; the copy asked for is the input.
  const testing::CliResult again = Run("convert --from TCVN3 --to UNICODE out/legacy_workbook.xlsx -o copy.xlsx");
  // Leaving the file as it was counts as success, and the user learns of it only from the error
  // stream.
  EXPECT_EQ(again.exitCode, 0);
  EXPECT_NE(again.err.find("already converted?"), std::string::npos) << again.err;
  EXPECT_EQ(ReadFile((work_ / "copy.xlsx").string()), ReadFile((work_ / "out" / "legacy_workbook.xlsx").string()));
}

}  // namespace
}  // namespace lorvex
