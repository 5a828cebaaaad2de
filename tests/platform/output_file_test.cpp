/*
 * Checks that an output file appears under its final name only when it is committed. Content goes
 * to a temporary file through a stdio stream, Commit puts that file in place of the output, and
 * Discard or destruction drops it and leaves the old output as it was. The tests on real files
 * each work in a folder of their own and judge the result by the names and bytes found there.
 * Create reports success with 1, Commit with 0.
 */
#include "platform/output_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/pending_files.h"

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace lorvex {
namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

TEST(OutputFileTest, DirectoryPrefixEndsAtTheLastSeparator) {
  struct Case {
    const char* path;
    const char* want;
  };
  // The separator stays in the prefix, so a file name can be appended directly; a path without a
  // folder gives an empty prefix.
  const Case kCases[] = {
      {"out.rtf", ""},
      {"dir/out.rtf", "dir/"},
      {"/a/b/out.rtf", "/a/b/"},
      {"dir/", "dir/"},
#ifdef _WIN32
      {"C:\\docs\\out.rtf", "C:\\docs\\"},
      {"C:\\docs/sub\\out.rtf", "C:\\docs/sub\\"},
      {"docs\\sub/out.rtf", "docs\\sub/"},
      {"\\\\server\\share\\out.rtf", "\\\\server\\share\\"},
      {"C:out.rtf", "C:"},  // relative to drive C's current folder
#else
      {"odd\\name.rtf", ""},  // a backslash is an ordinary character here
#endif
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(OutputFile::DirectoryPrefix(c.path), c.want);
  }
}

class OutputFileInFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        fs::temp_directory_path() /
        ("lorvex_output_file_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The folder name can repeat from one run to the next, so leftovers of an interrupted run are
    // cleared before create_directory, which returns false for an existing folder.
    fs::remove_all(dir_);
    ASSERT_TRUE(fs::create_directory(dir_));
  }
  void TearDown() override {
    // With an error code, remove_all does not throw for a file system error, so a failed cleanup
    // does not fail the test.
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  // The path as a host would give it, with this platform's separator.
  std::string PathOf(const char* name) const { return dir_.string() + kSeparator + name; }
  // Directory iteration has no fixed order, so callers compare the whole list only where at most
  // one name is expected, and otherwise just its size.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }
  std::string Read(const char* name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  fs::path dir_;
};

TEST_F(OutputFileInFolderTest, TemporaryFileBesideTheOutputReplacesItOnCommit) {
  // The old content is longer on purpose: writing "new" over it in place would leave the old tail
  // behind. The unnamed stream is closed at the end of this statement, before Create runs.
  std::ofstream(dir_ / "out.rtf", std::ios::binary) << "old content, longer than the new";
  OutputFile file;
  ASSERT_EQ(file.Create(PathOf("out.rtf").c_str()), 1);
  ASSERT_NE(file.stream(), nullptr);
#if defined(__linux__)
  // Unnamed until Commit, so a process killed now leaves nothing behind.
  EXPECT_EQ(Names(), std::vector<std::string>{"out.rtf"});
#else
  ASSERT_EQ(Names().size(), 2u) << "the temporary file lies in the output's folder";
#endif
  EXPECT_EQ(Read("out.rtf"), "old content, longer than the new");
  std::fputs("new", file.stream());
  EXPECT_EQ(file.Commit(), 0);
  EXPECT_EQ(Names(), std::vector<std::string>{"out.rtf"});
  EXPECT_EQ(Read("out.rtf"), "new");
}

TEST_F(OutputFileInFolderTest, DiscardAndDestructionLeaveTheOutputAlone) {
  std::ofstream(dir_ / "out.rtf", std::ios::binary) << "old";
  {
    OutputFile file;
    ASSERT_EQ(file.Create(PathOf("out.rtf").c_str()), 1);
    std::fputs("new", file.stream());
    file.Discard();
    EXPECT_EQ(file.stream(), nullptr);
    // The same object can create again after Discard. This second file is neither committed nor
    // discarded, so the end of the block tests the destructor.
    ASSERT_EQ(file.Create(PathOf("out.rtf").c_str()), 1);
    std::fputs("new", file.stream());
  }
  EXPECT_EQ(Names(), std::vector<std::string>{"out.rtf"});
  EXPECT_EQ(Read("out.rtf"), "old");
}

TEST_F(OutputFileInFolderTest, CreateFailsInAMissingFolder) {
  OutputFile file;
  const std::string path = PathOf("missing") + kSeparator + "out.rtf";
  EXPECT_EQ(file.Create(path.c_str()), 0);
  EXPECT_EQ(file.stream(), nullptr);
  EXPECT_EQ(Names(), std::vector<std::string>{});
}

#if !defined(_WIN32)
TEST_F(OutputFileInFolderTest, TheReplacementKeepsModeOwnerAndGroupButNoSetIdBit) {
  const std::string path = PathOf("out.rtf");
  std::ofstream(path, std::ios::binary) << "old";
  // Octal 06754 is set-user-ID (04000) and set-group-ID (02000) on top of permissions 0754; only
  // the 0754 may reach the replacement.
  ASSERT_EQ(chmod(path.c_str(), 06754), 0);
  // Giving a file to another owner normally needs root, so other users check the mode and content
  // only.
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown(path.c_str(), 12345, 23456), 0);
  }
  ASSERT_EQ(chmod(path.c_str(), 06754), 0);  // chown clears set-id bits
  OutputFile file;
  ASSERT_EQ(file.Create(path.c_str()), 1);
  std::fputs("new", file.stream());
  ASSERT_EQ(file.Commit(), 0);
  struct stat after;
  ASSERT_EQ(stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_mode & 07777, 0754u);
  if (root) {
    EXPECT_EQ(after.st_uid, 12345u);
    EXPECT_EQ(after.st_gid, 23456u);
  }
  EXPECT_EQ(Read("out.rtf"), "new");
}

TEST_F(OutputFileInFolderTest, ASignalHandlerRemovesTheNamedTemporaryFile) {
  // Where the file has a name (no O_TMPFILE, or the moment before the rename) it is registered.
  const std::string temporary = PathOf(".lorvex-pending.tmp");
  std::ofstream(temporary, std::ios::binary) << "partial";
  const int slot = RegisterPendingFile(temporary.c_str());
  ASSERT_GE(slot, 0);
  // Called directly, with no signal raised. The slot stays registered after the removal and has to
  // be released separately.
  RemovePendingFiles();
  EXPECT_EQ(Names(), std::vector<std::string>{});
  ReleasePendingFile(slot);
  std::ofstream(temporary, std::ios::binary) << "kept";
  RemovePendingFiles();  // released: no longer removed
  EXPECT_EQ(Read(".lorvex-pending.tmp"), "kept");
}
#endif

}  // namespace
}  // namespace lorvex
