// The file handling of the file exports, driven by stand-in conversions so that every path
// (success, failing conversion, failing output) can be forced.
#include "api/file_convert.h"

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "lorvex.h"
#include "testing/tool_runs.h"

namespace lorvex {
namespace {

namespace fs = std::filesystem;

// Copies the input upper-cased, looking three bytes ahead (Mark, read, Reset) before each
// byte, as the reader's join lookahead does.
int CopyUpperWithLookahead(int, int, ByteSource& input, ByteSink& output, int) {
  uint8_t byte;
  for (;;) {
    // When Mark is refused, the lookahead is skipped and the byte is copied by a plain read, so
    // the output is the same with or without marks.
    if (input.Mark()) {
      for (int i = 0; i < 3 && input.GetByte(byte); ++i) {
      }
      // Reset must also work after the lookahead has run into the end. With "abc", the second
      // round reads "bc" and then fails, yet the next GetByte has to return 'b'.
      input.Reset();
    }
    // This read overwrites whatever the lookahead left in byte, so only bytes read after the Reset
    // reach the output.
    if (!input.GetByte(byte)) break;
    output.PutByte(std::toupper(byte));
  }
  // The results of PutByte are not looked at in the loop. A failed write shows only through the
  // state the sink keeps, which is asked once here.
  return output.IsGood() ? LORVEX_OK : LORVEX_WRITE_FAILED;
}

// Writes part of an output, then fails as a charset without a codec would.
int FailAfterWriting(int, int, ByteSource&, ByteSink& output, int) {
  // Some output has to exist before the failure, or the tests could not tell a discarded partial
  // result from one that was never written.
  output.PutString("partial", -1);
  return LORVEX_BAD_CHARSET;
}

// Gives each test a directory of its own, so that comparing Names() with an exact set proves both
// that the expected files exist and that nothing else was left there.
class FileConvertTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    dir_ = fs::temp_directory_path() / ("lorvex-file-convert-" + std::to_string(stamp));
    // create_directory returns false when the directory already exists, so a name clash stops the
    // test here instead of mixing its files with others.
    ASSERT_TRUE(fs::create_directory(dir_));
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

  void Write(const std::string& name, const std::string& data) const {
    testing::WriteFile(PathOf(name), data);
  }
  std::string Read(const std::string& name) const { return testing::ReadFile(PathOf(name)); }

  // The names in the directory: a temporary file left behind shows here.
  std::set<std::string> Names() const {
    // Directory iteration has no fixed order. The set sorts the names, so tests can compare them
    // with a literal set.
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  // Runs FileConvertWith on names inside the test directory. The charsets are fixed because the
  // conversions passed here ignore them. The temporary strings from PathOf live until the call
  // returns, which keeps the c_str() pointers valid.
  int Convert(StreamConversion convert, const std::string& input, const std::string& output) {
    return FileConvertWith(convert, LORVEX_VNI, LORVEX_UNICODE, PathOf(input).c_str(),
                           PathOf(output).c_str(), 0);
  }

  fs::path dir_;
};

#if !defined(_WIN32)  // child processes
// Runs body in a child process and returns its exit status (-1 when it did not exit).
int InChild(const std::function<int()>& body) {
  // Text still buffered in stdio would be copied into the child by fork and could then be written
  // twice.
  std::fflush(nullptr);
  pid_t pid = fork();
  // _exit ends the child without running the parent's exit handlers or flushing its stdio buffers.
  // Only the low eight bits of the result reach the parent, so body must return a value from 0 to
  // 255.
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  // A child killed by a signal has no exit status. It gives -1, which no exiting child can give,
  // so a crash is not taken for a result code.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

#endif

TEST_F(FileConvertTest, ConvertsToANewFileAndInPlace) {
  Write("in.rtf", "abc");
  EXPECT_EQ(Convert(CopyUpperWithLookahead, "in.rtf", "out.rtf"), LORVEX_OK);
  EXPECT_EQ(Read("out.rtf"), "ABC");
  EXPECT_EQ(Read("in.rtf"), "abc");

  // Input and output are the same path here. Emptying the output before the input was read would
  // lose "abc", so the expected "ABC" shows that the old contents stay readable during the
  // conversion.
  EXPECT_EQ(Convert(CopyUpperWithLookahead, "in.rtf", "in.rtf"), LORVEX_OK);
  EXPECT_EQ(Read("in.rtf"), "ABC");
  EXPECT_EQ(Names(), (std::set<std::string>{"in.rtf", "out.rtf"}));
}

TEST_F(FileConvertTest, OutputWithoutDirectoryIsWrittenInTheCurrentDirectory) {
  Write("in.rtf", "abc");
  fs::path previous = fs::current_path();
  // The bare name "out.rtf" has no directory part, which Convert could not test because it passes
  // full paths. The current directory belongs to the whole process, so it is put back before the
  // checks and before TearDown removes dir_.
  fs::current_path(dir_);
  int result =
      FileConvertWith(CopyUpperWithLookahead, LORVEX_VNI, LORVEX_UNICODE, "in.rtf", "out.rtf", 0);
  fs::current_path(previous);
  EXPECT_EQ(result, LORVEX_OK);
  EXPECT_EQ(Read("out.rtf"), "ABC");
  EXPECT_EQ(Names(), (std::set<std::string>{"in.rtf", "out.rtf"}));
}

TEST_F(FileConvertTest, FailedConversionLeavesTheOldOutputAndNoTemporaryFile) {
  Write("in.rtf", "abc");
  Write("out.rtf", "old");
  EXPECT_EQ(Convert(FailAfterWriting, "in.rtf", "out.rtf"), LORVEX_BAD_CHARSET);
  EXPECT_EQ(Read("out.rtf"), "old");
  // In place, a failure is more costly, since the file at risk is the only copy of the input. It
  // must still hold "abc" although "partial" was written somewhere.
  EXPECT_EQ(Convert(FailAfterWriting, "in.rtf", "in.rtf"), LORVEX_BAD_CHARSET);
  EXPECT_EQ(Read("in.rtf"), "abc");
  EXPECT_EQ(Names(), (std::set<std::string>{"in.rtf", "out.rtf"}));
}

TEST_F(FileConvertTest, MissingInputGives3AndCreatesNothing) {
  // Cleared first, so that the ENOENT checked below must come from this call. It also means that
  // any cleanup before the return must not overwrite errno.
  errno = 0;
  EXPECT_EQ(Convert(CopyUpperWithLookahead, "missing.rtf", "out.rtf"), LORVEX_INPUT_UNREADABLE);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_TRUE(Names().empty());
}

TEST_F(FileConvertTest, UnreadableInputGives3AndLeavesTheOutput) {
#if defined(_WIN32)
  GTEST_SKIP() << "needs POSIX files, pipes, links or processes";
#else
  // A directory as input can often be opened on POSIX systems and fails only when read.
  // CopyUpperWithLookahead takes a failed GetByte for the end of input and would return LORVEX_OK,
  // so the error has to be noticed by FileConvertWith.
  fs::create_directory(dir_ / "folder");
  Write("out.rtf", "old");
  EXPECT_EQ(Convert(CopyUpperWithLookahead, "folder", "out.rtf"), LORVEX_INPUT_UNREADABLE);
  EXPECT_EQ(Read("out.rtf"), "old");
  EXPECT_EQ(Names(), (std::set<std::string>{"folder", "out.rtf"}));
#endif
}

TEST_F(FileConvertTest, OutputThatCannotBeCreatedOrPutInPlaceGives4) {
  struct Case {
    const char* name;
    const char* output;
  };
  // Tests may run as root, where permissions do not refuse: these paths fail for everyone.
  const Case kCases[] = {
      {"directory_missing", "missing/out.rtf"},
      {"directory_is_a_file", "in.rtf/out.rtf"},
      {"output_is_a_directory", "folder"},
  };
  Write("in.rtf", "abc");
  fs::create_directory(dir_ / "folder");
  // The cases share one set of files. That works because each failed call must leave the directory
  // as it was, which the checks in the loop confirm before the next case starts.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    errno = 0;
    EXPECT_EQ(Convert(CopyUpperWithLookahead, "in.rtf", c.output), LORVEX_OUTPUT_UNWRITABLE);
    // The cause differs from case to case, so the test asks only that some error number is left
    // for the caller.
    EXPECT_NE(errno, 0);
    EXPECT_EQ(Read("in.rtf"), "abc");
    EXPECT_EQ(Names(), (std::set<std::string>{"in.rtf", "folder"}));
    // Names() does not look inside subdirectories, so a temporary file left in the folder would be
    // missed without this check.
    EXPECT_TRUE(fs::is_empty(dir_ / "folder"));
  }
}

TEST_F(FileConvertTest, OutputFailingMidwayGives6AndKeepsTheOldOutput) {
#if defined(_WIN32)
  GTEST_SKIP() << "needs POSIX files, pipes, links or processes";
#else
  struct Case {
    const char* name;
    size_t inputSize;
  };
  // The file size limit is 4096 bytes. The small output fits the stream buffer, so that its
  // failure shows only when the temporary file is flushed at the end.
  const Case kCases[] = {
      {"fails_while_converting", 100000},
      {"fails_at_the_final_flush", 6000},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The input is written by the parent, outside the limit. Even the small one, 6000 bytes, could
    // not be written whole under a limit of 4096.
    Write("in.rtf", std::string(c.inputSize, 'x'));
    Write("out.rtf", "old");
    // The limit and the signal setting apply to a whole process, and an unprivileged process
    // cannot raise a lowered hard limit again. The child keeps both away from the later tests.
    int result = InChild([&] {
      // By default SIGXFSZ kills a process that writes beyond the limit. Ignored, it lets the
      // write fail with an error, which the conversion can then report.
      signal(SIGXFSZ, SIG_IGN);
      struct rlimit limit = {4096, 4096};
      setrlimit(RLIMIT_FSIZE, &limit);
      return Convert(CopyUpperWithLookahead, "in.rtf", "out.rtf");
    });
    EXPECT_EQ(result, LORVEX_WRITE_FAILED);
    EXPECT_EQ(Read("out.rtf"), "old");
    EXPECT_EQ(Names(), (std::set<std::string>{"in.rtf", "out.rtf"}));
  }
#endif
}
TEST_F(FileConvertTest, ReplacedFileKeepsItsPermissionBitsAndANewFileGetsTheUsualMode) {
#if defined(_WIN32)
  GTEST_SKIP() << "needs POSIX files, pipes, links or processes";
#else
  Write("in.rtf", "abc");
  Write("out.rtf", "old");
  // 0604 is a mode the umask below would not produce: 0604 without the bits of 027 is 0600. If the
  // old bits were not carried over explicitly, the check would fail.
  fs::permissions(PathOf("out.rtf"), fs::perms(0604));
  // With this umask a new file asked for with 0666 gets 0640: the group loses write and others
  // lose everything. The umask is process-wide, so it is restored before the checks.
  mode_t previous = umask(027);
  EXPECT_EQ(Convert(CopyUpperWithLookahead, "in.rtf", "out.rtf"), LORVEX_OK);
  EXPECT_EQ(Convert(CopyUpperWithLookahead, "in.rtf", "new.rtf"), LORVEX_OK);
  umask(previous);
  EXPECT_EQ(fs::status(PathOf("out.rtf")).permissions(), fs::perms(0604));
  EXPECT_EQ(fs::status(PathOf("new.rtf")).permissions(), fs::perms(0640));
  EXPECT_EQ(Read("out.rtf"), "ABC");
#endif
}
TEST_F(FileConvertTest, LinkedOutputReplacesItsTargetAndPipesAreWrittenWhereTheyStand) {
#if defined(_WIN32)
  GTEST_SKIP() << "needs POSIX files, pipes, links or processes";
#else
  Write("in.rtf", "abc");
  Write("target.rtf", "old");
  // The link's target is relative and is resolved from the link's own directory, not from the
  // current one.
  fs::create_symlink("target.rtf", PathOf("link.rtf"));
  EXPECT_EQ(Convert(CopyUpperWithLookahead, "in.rtf", "link.rtf"), LORVEX_OK);
  // Renaming a file onto the link's path would replace the link itself. It must still be a link
  // afterwards, with the new text in the file it points to.
  EXPECT_TRUE(fs::is_symlink(PathOf("link.rtf")));
  EXPECT_EQ(Read("target.rtf"), "ABC");

  // A pipe (like /dev/null or /dev/stdout) cannot be replaced by a file: it is written to.
  ASSERT_EQ(mkfifo(PathOf("fifo").c_str(), 0600), 0);
  // Opening a FIFO for writing waits until someone opens it for reading. Writer and reader
  // therefore need two processes: the child converts while the parent reads until the child closes
  // its end.
  pid_t pid = fork();
  if (pid == 0) _exit(Convert(CopyUpperWithLookahead, "in.rtf", "fifo") == LORVEX_OK ? 0 : 1);
  const std::string received = Read("fifo");
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(received, "ABC");
  EXPECT_EQ(fs::status(PathOf("fifo")).type(), fs::file_type::fifo);
  EXPECT_EQ(Names(), (std::set<std::string>{"fifo", "in.rtf", "link.rtf", "target.rtf"}));
#endif
}
TEST_F(FileConvertTest, StandardInputFromAPipeConvertsAsTheSameFile) {
#if defined(_WIN32)
  GTEST_SKIP() << "needs POSIX files, pipes, links or processes";
#else
  // Larger than a pipe's buffer, so the conversion reads while the document is still coming.
  std::string document;
  // Ten bytes repeated 20000 times make 200000 bytes, against the 65536 a pipe holds by default on
  // Linux.
  for (int i = 0; i < 20000; ++i) document += "a{\\b \\'f9}";
  Write("in.rtf", document);
  ASSERT_EQ(Convert(CopyUpperWithLookahead, "in.rtf", "from_file.rtf"), LORVEX_OK);

  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    // The read end becomes descriptor 0, which is where the conversion finds its input when it is
    // given a null input path.
    dup2(fds[0], 0);
    close(fds[0]);
    // The child must not keep a write end. The pipe reports its end only when all write ends are
    // closed, so the child would otherwise wait for itself.
    close(fds[1]);
    _exit(FileConvertWith(CopyUpperWithLookahead, LORVEX_VNI, LORVEX_UNICODE, nullptr,
                          PathOf("from_pipe.rtf").c_str(), 0));
  }
  close(fds[0]);
  // The write blocks while the pipe is full, so it returns only after the child has taken most of
  // the document.
  ASSERT_EQ(write(fds[1], document.data(), document.size()), static_cast<ssize_t>(document.size()));
  // Closing the last write end tells the child that the input is over. It must come before
  // waitpid, or parent and child would wait for each other.
  close(fds[1]);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), LORVEX_OK);
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing both long documents.
  EXPECT_TRUE(Read("from_pipe.rtf") == Read("from_file.rtf"));
#endif
}
TEST_F(FileConvertTest, StandardOutputGetsTheWholeConversion) {
#if defined(_WIN32)
  GTEST_SKIP() << "needs POSIX files, pipes, links or processes";
#else
  Write("in.rtf", "abc");
  int result = InChild([&] {
    // Redirected in the child only, so the parent's own standard output stays where it was. A
    // failed redirection returns 99 and so fails the check of the result.
    if (std::freopen(PathOf("stdout.rtf").c_str(), "wb", stdout) == nullptr) return 99;
    // Left unflushed by the conversion, the output would be lost by _exit.
    return FileConvertWith(CopyUpperWithLookahead, LORVEX_VNI, LORVEX_UNICODE,
                           PathOf("in.rtf").c_str(), nullptr, 0);
  });
  EXPECT_EQ(result, LORVEX_OK);
  EXPECT_EQ(Read("stdout.rtf"), "ABC");
#endif
}

TEST_F(FileConvertTest, StreamConversionLeavesTheCallersStreamsOpenWhereItStopped) {
  Write("in.rtf", "abcdef");
  FILE* input = std::fopen(PathOf("in.rtf").c_str(), "rb");
  FILE* output = std::fopen(PathOf("out.rtf").c_str(), "wb");
  ASSERT_NE(input, nullptr);
  ASSERT_NE(output, nullptr);
  // Takes 'a' and only peeks at 'b', then writes 'b'. This leaves the source one byte into the
  // file with the next byte already seen.
  auto readTwo = [](int, int, ByteSource& in, ByteSink& out, int) {
    uint8_t byte;
    in.GetByte(byte);
    in.PeekByte(byte);
    out.PutByte(byte);
    return LORVEX_OK;
  };
  EXPECT_EQ(FileStreamConvertWith(readTwo, 0, 0, input, output, 0), LORVEX_OK);
  // The peeked 'b' was not consumed, so it must be the caller's next byte. Anything the source had
  // read ahead must be given back too, or a later byte would appear here.
  EXPECT_EQ(std::fgetc(input), 'b');
  EXPECT_EQ(std::fputc('!', output), '!');
  EXPECT_EQ(std::fclose(input), 0);
  EXPECT_EQ(std::fclose(output), 0);
  EXPECT_EQ(Read("out.rtf"), "b!");
}

TEST_F(FileConvertTest, StreamConversionIntoAFullDeviceGives6) {
#if !defined(__linux__)
  GTEST_SKIP() << "needs /dev/full";
#else
  Write("in.rtf", "abc");
  FILE* input = std::fopen(PathOf("in.rtf").c_str(), "rb");
  FILE* full = std::fopen("/dev/full", "wb");
  ASSERT_NE(full, nullptr);
  // Without a buffer the device refuses the bytes during the call. With one, the error could stay
  // hidden until the fclose below. setvbuf has to come before any other operation on the stream.
  std::setvbuf(full, nullptr, _IONBF, 0);
  errno = 0;
  EXPECT_EQ(FileStreamConvertWith(CopyUpperWithLookahead, 0, 0, input, full, 0),
            LORVEX_WRITE_FAILED);
  EXPECT_EQ(errno, ENOSPC);
  std::fclose(input);
  std::fclose(full);
#endif
}

// The tests below run the real conversion through the exports.

// The memory export's output (without its terminator), or "" with result set.
std::string MemConvert(int from, int to, const std::string& document, int fontOption, int& result) {
  std::vector<unsigned char> input(document.begin(), document.end());
  // One byte gives data() something to point at, while the size passed is 0. The first call is
  // therefore expected to fail with LORVEX_WRITE_FAILED and leave the needed size in outputSize.
  std::vector<unsigned char> output(1);
  int inputLength = static_cast<int>(input.size());
  int outputSize = 0;
  result =
      RtfMemConvert(from, to, input.data(), output.data(), &inputLength, &outputSize, fontOption);
  // Any other result, LORVEX_OK included, means that no size was reported in the expected way.
  // Callers check result before they use the empty string.
  if (result != LORVEX_WRITE_FAILED) return "";
  output.resize(static_cast<size_t>(outputSize));
  // The length is passed by pointer, so it is set again rather than relied on after the first
  // call.
  inputLength = static_cast<int>(input.size());
  result =
      RtfMemConvert(from, to, input.data(), output.data(), &inputLength, &outputSize, fontOption);
  if (result != LORVEX_OK || outputSize < 1) return "";
  // outputSize counts the terminator: for the output "abc" it is 4, and the first 3 bytes are
  // returned.
  return std::string(output.begin(), output.begin() + (outputSize - 1));
}

// The charset an example is written in, from its name ("letter_tcvn3.rtf"); Unicode RTF else.
int ExampleCharset(const std::string& name) {
  struct Named {
    const char* word;
    int charset;
  };
  // The first word found wins, so the order matters: "uviqr" contains "viqr" and must stand before
  // it, or "letter_uviqr.rtf" would be taken for VIQR.
  const Named kNames[] = {
      {"tcvn3", LORVEX_TCVN3}, {"vni", LORVEX_VNI},           {"uviqr", LORVEX_UVIQR},
      {"viqr", LORVEX_VIQR},   {"viscii", LORVEX_VISCII},     {"vps", LORVEX_VPS},
      {"utf8", LORVEX_UTF8},   {"cp1258", LORVEX_WINCP_1258},
  };
  std::string lower;
  // tolower is undefined for negative values other than EOF, which a plain char can hold for bytes
  // above 127, hence the cast.
  for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const Named& named : kNames) {
    if (lower.find(named.word) != std::string::npos) return named.charset;
  }
  return LORVEX_UNICODE;
}

TEST_F(FileConvertTest, FilesConvertToTheSameBytesAsMemory) {
  InitLorvex();
  const int kTargets[] = {LORVEX_UNICODE, LORVEX_UTF8, LORVEX_TCVN3, LORVEX_VNI, LORVEX_VIQR};
  int examples = 0;
  for (const auto& entry : fs::directory_iterator(LORVEX_EXAMPLES_DIR)) {
    if (entry.path().extension() != ".rtf") continue;
    ++examples;
    const std::string document = testing::ReadFile(entry.path().string());
    int from = ExampleCharset(entry.path().filename().string());
    for (int to : kTargets) {
      for (int fontOption : {0, 1}) {
        SCOPED_TRACE(entry.path().filename().string() + " " + std::to_string(from) + " -> " +
                     std::to_string(to) + " fonts " + std::to_string(fontOption));
        int memResult = 0;
        std::string want = MemConvert(from, to, document, fontOption, memResult);
        // On a failure want is "", and comparing the file with it would only hide the real cause,
        // so the test stops here.
        ASSERT_EQ(memResult, LORVEX_OK);
        EXPECT_EQ(RtfFileConvert(from, to, entry.path().string().c_str(), PathOf("out.rtf").c_str(),
                                 fontOption),
                  LORVEX_OK);
        EXPECT_TRUE(Read("out.rtf") == want);
      }
    }
  }
  // With no example found the loops would check nothing and the test would pass, so at least one
  // is required.
  EXPECT_GT(examples, 0);
}

// The stream's contents from its start.
std::string StreamContents(FILE* file) {
  // The stream was just written and stands at its end. Going back to the start is also what C
  // requires between writing to a stream and reading from it.
  std::rewind(file);
  std::string text;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
  return text;
}

TEST_F(FileConvertTest, DocumentsOfManyBlocksConvertThroughFilesAsInMemory) {
  InitLorvex();
  // Two legacy fonts, marks joined across formatting, and \bin data, in a document far larger
  // than the file streams' blocks: detection reads it all before going back to its start.
  std::string document = "{\\rtf1\\ansi{\\fonttbl{\\f0 .VnTime;}{\\f1 VNI-Times;}}";
  for (int i = 0; i < 6000; ++i) {
    document += "\\f0 c\\'e9ng h\\'dfa{\\b x}\\par\\f1 Vi\\'ea{\\i \\'f5}t ";
    if (i % 1000 == 999) document += "{\\*\\blob\\bin4 {}\\}";
  }
  document += "}";
  // Guards the point of the test: 6000 rounds of 49 bytes are 294000, above the 262144 asked for.
  // Shortening the text could otherwise leave a document too small to span several blocks.
  ASSERT_GT(document.size(), size_t{4} * 64 * 1024);
  Write("in.rtf", document);
  const int kPairs[][2] = {
      {LORVEX_AUTO, LORVEX_UNICODE}, {LORVEX_VNI, LORVEX_UTF8}, {LORVEX_TCVN3, LORVEX_VIQR}};
  for (const auto& pair : kPairs) {
    SCOPED_TRACE(std::to_string(pair[0]) + " -> " + std::to_string(pair[1]));
    int memResult = 0;
    const std::string want = MemConvert(pair[0], pair[1], document, 0, memResult);
    ASSERT_EQ(memResult, LORVEX_OK);
    EXPECT_EQ(
        RtfFileConvert(pair[0], pair[1], PathOf("in.rtf").c_str(), PathOf("out.rtf").c_str(), 0),
        LORVEX_OK);
    EXPECT_TRUE(Read("out.rtf") == want);

    FILE* input = std::fopen(PathOf("in.rtf").c_str(), "rb");
    // tmpfile opens for both writing and reading, so the result can be read back through the same
    // stream, and the file goes away when it is closed.
    FILE* output = std::tmpfile();
    ASSERT_NE(input, nullptr);
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(RtfFileStreamConvert(pair[0], pair[1], input, output, 0), LORVEX_OK);
    // The conversion has to consume the whole input and leave the stream open, so the next read by
    // the caller meets the end.
    EXPECT_EQ(std::fgetc(input), EOF);
    EXPECT_TRUE(StreamContents(output) == want);
    std::fclose(input);
    std::fclose(output);
  }
}

TEST_F(FileConvertTest, PipedDocumentConvertsAsTheSameFileWithMarksJoined) {
#if defined(_WIN32)
  GTEST_SKIP() << "needs POSIX files, pipes, links or processes";
#else
  InitLorvex();
  // The VNI "a" and its acute mark 0xF9 are split by formatting: joining them looks ahead.
  const std::string kDocuments[] = {
      "{\\rtf1 a{\\b \\'f9}}",
      "{\\rtf1\\ansi " +
          [] {
            // 17 bytes repeated 5000 times make 85000, more than a Linux pipe holds by default,
            // while the first document fits in one write. Both ways of arriving are covered.
            std::string text;
            for (int i = 0; i < 5000; ++i) text += "Vi\\'ea{\\i \\'f5}t ";
            return text;
          }() +
          "}",
  };
  for (const std::string& document : kDocuments) {
    SCOPED_TRACE(document.substr(0, 40));
    int memResult = 0;
    std::string want = MemConvert(LORVEX_VNI, LORVEX_UNICODE, document, 0, memResult);
    ASSERT_EQ(memResult, LORVEX_OK);
    Write("in.rtf", document);
    EXPECT_EQ(RtfFileConvert(LORVEX_VNI, LORVEX_UNICODE, PathOf("in.rtf").c_str(),
                             PathOf("from_file.rtf").c_str(), 0),
              LORVEX_OK);
    EXPECT_TRUE(Read("from_file.rtf") == want);

    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
      dup2(fds[0], 0);
      close(fds[0]);
      close(fds[1]);
      _exit(
          RtfFileConvert(LORVEX_VNI, LORVEX_UNICODE, nullptr, PathOf("from_pipe.rtf").c_str(), 0));
    }
    // As in the child, the unused end is closed, which leaves the child as the pipe's only reader.
    close(fds[0]);
    ASSERT_EQ(write(fds[1], document.data(), document.size()),
              static_cast<ssize_t>(document.size()));
    close(fds[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), LORVEX_OK);
    EXPECT_TRUE(Read("from_pipe.rtf") == want) << Read("from_pipe.rtf").substr(0, 200);
  }
#endif
}

TEST_F(FileConvertTest, ExportsReportFailuresOfTheRealConversion) {
  InitLorvex();
  Write("in.rtf", "{\\rtf1 a{\\b \\'f9}}");
  Write("out.rtf", "old");
  EXPECT_EQ(RtfFileConvert(LORVEX_VNI, LORVEX_UNICODE, PathOf("missing.rtf").c_str(),
                           PathOf("new.rtf").c_str(), 0),
            LORVEX_INPUT_UNREADABLE);
  // 99 is refused as a target charset, this time by the real conversion. The old output must
  // survive as it does with FailAfterWriting.
  EXPECT_EQ(RtfFileConvert(LORVEX_VNI, 99, PathOf("in.rtf").c_str(), PathOf("out.rtf").c_str(), 0),
            LORVEX_BAD_CHARSET);
  EXPECT_EQ(Read("out.rtf"), "old");
  // Covers both failures above: new.rtf was not created for the missing input, and no temporary
  // file remains from the refused charset.
  EXPECT_EQ(Names(), (std::set<std::string>{"in.rtf", "out.rtf"}));

  FILE* input = std::fopen(PathOf("in.rtf").c_str(), "rb");
  FILE* full = std::fopen("/dev/full", "wb");
  ASSERT_NE(full, nullptr);
  std::setvbuf(full, nullptr, _IONBF, 0);
  EXPECT_EQ(RtfFileStreamConvert(LORVEX_VNI, LORVEX_UNICODE, input, full, 0), LORVEX_WRITE_FAILED);
  std::fclose(input);
  std::fclose(full);
}

}  // namespace
}  // namespace lorvex
