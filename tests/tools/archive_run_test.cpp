// The README's archive commands on a tree that tests/tools/make_archive.sh builds: each file's
// verdict, the bytes and dates of what needs no change, the converted text, a rerun that writes
// nothing and backups that survive every run.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "lorvex.h"
#include "testing/tool_runs.h"

namespace {

namespace fs = std::filesystem;
using lorvex::testing::ExitCode;
using lorvex::testing::ReadFile;

struct FileState {
  std::string bytes;
  fs::file_time_type modified;
};

// Every regular file (and link) under dir, by its path below dir.
std::map<std::string, FileState> Snapshot(const fs::path& dir) {
  std::map<std::string, FileState> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.is_symlink() || !entry.is_regular_file()) continue;
    files[entry.path().lexically_relative(dir).generic_u8string()] = {
        ReadFile(entry.path().string()), fs::last_write_time(entry.path())};
  }
  return files;
}

class ArchiveRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
#if defined(_WIN32)
    GTEST_SKIP() << "builds the tree with a POSIX shell";
#else
    char name[] = "/tmp/lorvex-archive-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    root_ = name;
    const std::string make = std::string("sh '") + LORVEX_SOURCE_DIR +
                             "/tests/tools/make_archive.sh' '" + LORVEX_CLI_PATH + "' '" +
                             (root_ / "arc").string() + "'";
    ASSERT_EQ(std::system(make.c_str()), 0);
    // Dates of long ago, so that a kept date cannot be today's by chance.
    const auto old = fs::last_write_time(root_ / "arc") - std::chrono::hours(24 * 365 * 10);
    for (const auto& entry : fs::recursive_directory_iterator(root_ / "arc")) {
      if (!entry.is_symlink()) fs::last_write_time(entry.path(), old);
    }
#endif
  }
  void TearDown() override {
    if (root_.empty()) return;
    std::system(("chmod -R u+w '" + root_.string() + "'").c_str());
    fs::remove_all(root_);
  }
  int Convert(const std::string& arguments) const {
    const std::string command = "cd '" + root_.string() + "' && " + LORVEX_CLI_PATH + " convert " +
                                arguments + " >/dev/null 2>'" + (root_ / "err").string() + "'";
    return ExitCode(std::system(command.c_str()));
  }

  fs::path root_;
};

TEST_F(ArchiveRunTest, ConvertsWhatNeedsItLeavesTheRestAndARerunWritesNothing) {
  const std::map<std::string, FileState> before = Snapshot(root_ / "arc");
  const std::string kArchive = "-t UNICODE -r arc --in-place --backup=numbered -j 4 --log ";
  ASSERT_EQ(Convert(kArchive + "run1.jsonl"), 0) << ReadFile((root_ / "err").string());
  const std::map<std::string, FileState> after = Snapshot(root_ / "arc");
  const std::string log = ReadFile((root_ / "run1.jsonl").string());

  const char* const kConverted[] = {
      "Công văn/2001/thư mời.rtf",  "Công văn/2001/báo cáo.rtf", "Công văn/2002/Quyết định/qd-12.rtf",
      "Công văn/2002/hỗn hợp.rtf", "Thư từ/vps.rtf",            "Thư từ/cp1258.rtf",
      "Thư từ/chỉ đọc.rtf"};
  for (const char* name : kConverted) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(after.count(name) != 0);
    EXPECT_NE(after.at(name).bytes, before.at(name).bytes);
    EXPECT_TRUE(after.at(name).modified == before.at(name).modified);  // the date is kept
    // The original is the first numbered backup, with its date.
    const std::string backup = std::string(name) + ".~1~";
    ASSERT_TRUE(after.count(backup) != 0);
    EXPECT_EQ(after.at(backup).bytes, before.at(name).bytes);
    EXPECT_TRUE(after.at(backup).modified == before.at(name).modified);
    EXPECT_NE(log.find("{\"path\":\"arc/" + std::string(name) + "\",\"verdict\":\"convert\""),
              std::string::npos);
    const std::string extract = std::string(LORVEX_CLI_PATH) + " extract '" +
                                (root_ / "arc" / fs::u8path(name)).string() + "' >'" +
                                (root_ / "text").string() + "'";
    ASSERT_EQ(std::system(extract.c_str()), 0);
    EXPECT_NE(ReadFile((root_ / "text").string()).find("Cộng hòa xã hội chủ nghĩa Việt Nam"),
              std::string::npos);
  }
  // Everything else is byte for byte what it was, with its date, and has no backup.
  for (const auto& [name, state] : before) {
    bool converted = false;
    for (const char* c : kConverted) converted |= name == c;
    if (converted) continue;
    SCOPED_TRACE(name);
    EXPECT_TRUE(after.at(name).bytes == state.bytes);
    EXPECT_TRUE(after.at(name).modified == state.modified);
    EXPECT_EQ(after.count(name + ".~1~"), 0u);
  }
  for (const char* skipped : {"other/scan.pdf", "other/logo.png", "other/empty.rtf", "other/archive.rtf"}) {
    EXPECT_NE(log.find("{\"path\":\"arc/" + std::string(skipped) + "\",\"verdict\":\"skip\""),
              std::string::npos)
        << skipped;
    // The library's checked conversion refuses them too.
    const std::string bytes = before.at(skipped).bytes;
    lorvex_buffer out = {};
    lorvex_report report;
    EXPECT_EQ(lorvex_convert(LORVEX_AUTO, LORVEX_UNICODE,
                             reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 0,
                             &out, &report),
              LORVEX_NOT_A_DOCUMENT);
    lorvex_buffer_free(&out);
  }
  for (const char* unchanged : {"Công văn/đã chuyển.rtf", "other/english.rtf", "other/french.rtf"}) {
    EXPECT_NE(log.find("{\"path\":\"arc/" + std::string(unchanged) + "\",\"verdict\":\"unchanged\""),
              std::string::npos)
        << unchanged;
  }

  // Two more runs: every file unchanged, nothing written, the backups as they were.
  for (int run = 2; run <= 3; ++run) {
    SCOPED_TRACE(run);
    EXPECT_EQ(Convert(kArchive + "again.jsonl"), 0);
    const std::map<std::string, FileState> again = Snapshot(root_ / "arc");
    ASSERT_EQ(again.size(), after.size());
    for (const auto& [name, state] : after) {
      EXPECT_TRUE(again.at(name).bytes == state.bytes) << name;
      EXPECT_TRUE(again.at(name).modified == state.modified) << name;
    }
  }
  EXPECT_EQ(ReadFile((root_ / "again.jsonl").string()).find("\"verdict\":\"convert\""),
            std::string::npos);
}

TEST_F(ArchiveRunTest, ABackupNameThatIsAnotherInputIsRefused) {
  const std::string a = "arc/Thư từ/vps.rtf";
  std::system(("cd '" + root_.string() + "' && cp '" + a + "' '" + a + ".bak'").c_str());
  const std::string original = ReadFile((root_ / fs::u8path(a)).string());
  // With the simple backup, a's backup would replace the other input: a is refused.
  EXPECT_EQ(Convert("-t UNICODE --in-place --backup=simple '" + a + "' '" + a + ".bak'"), 1);
  EXPECT_NE(ReadFile((root_ / "err").string()).find("is another input or output of this run"),
            std::string::npos);
  EXPECT_EQ(ReadFile((root_ / fs::u8path(a)).string()), original);
  // The other input was converted, its own original kept beside it.
  EXPECT_EQ(ReadFile((root_ / fs::u8path(a + ".bak.bak")).string()), original);
  // Numbered, a's original is kept as a.~1~.
  EXPECT_EQ(Convert("-t UNICODE --in-place --backup=numbered '" + a + "' '" + a + ".bak'"), 0);
  EXPECT_EQ(ReadFile((root_ / fs::u8path(a + ".~1~")).string()), original);
}

}  // namespace
