#include "stream/file_byte_source.h"

#include <gtest/gtest.h>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace lorvex {
namespace {

#if defined(_WIN32)
int MakePipe(int fds[2]) { return _pipe(fds, 4096, _O_BINARY); }
FILE* OpenFd(int fd) { return _fdopen(fd, "rb"); }
long WriteFd(int fd, const char* data, size_t size) {
  return _write(fd, data, static_cast<unsigned>(size));
}
void CloseFd(int fd) { _close(fd); }
#else
int MakePipe(int fds[2]) { return pipe(fds); }
FILE* OpenFd(int fd) { return fdopen(fd, "rb"); }
long WriteFd(int fd, const char* data, size_t size) { return write(fd, data, size); }
void CloseFd(int fd) { close(fd); }
#endif

FILE* FileWith(const std::string& data) {
  FILE* file = std::tmpfile();
  std::fwrite(data.data(), 1, data.size(), file);
  std::rewind(file);
  return file;
}

// A pipe whose writer delivers data and then closes; large data needs the writer thread.
class PipeWith {
 public:
  explicit PipeWith(const std::string& data) {
    int fds[2];
    if (MakePipe(fds) != 0) return;
    read_ = OpenFd(fds[0]);
    writer_ = std::thread([data, fd = fds[1]] {
      size_t done = 0;
      while (done < data.size()) {
        long n = WriteFd(fd, data.data() + done, data.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
      }
      CloseFd(fd);
    });
  }
  ~PipeWith() {
    if (read_ != nullptr) std::fclose(read_);
    if (writer_.joinable()) writer_.join();
  }
  FILE* stream() const { return read_; }

 private:
  FILE* read_ = nullptr;
  std::thread writer_;
};

std::string ReadAll(FileByteSource& source) {
  std::string text;
  uint8_t byte;
  while (source.GetByte(byte)) text += static_cast<char>(byte);
  return text;
}

TEST(FileByteSourceTest, EndShowsOnlyAfterAReadFindsNothing) {
  FILE* file = FileWith("abc");
  FileByteSource source;
  source.Attach(file);
  uint8_t byte = 0;
  for (char want : std::string("abc")) {
    ASSERT_EQ(source.GetByte(byte), 1);
    EXPECT_EQ(byte, want);
    EXPECT_EQ(source.AtEnd(), 0);
  }
  EXPECT_EQ(source.PeekByte(byte), 0);
  EXPECT_NE(source.AtEnd(), 0);
  EXPECT_EQ(source.GetByte(byte), 0);
  EXPECT_NE(source.AtEnd(), 0);
  // A byte given back after the end clears it and is read again, then the end returns.
  EXPECT_EQ(source.UngetByte('c'), 1);
  EXPECT_EQ(source.AtEnd(), 0);
  ASSERT_EQ(source.GetByte(byte), 1);
  EXPECT_EQ(byte, 'c');
  EXPECT_EQ(source.GetByte(byte), 0);
  EXPECT_EQ(source.ReadFailed(), 0);
  std::fclose(file);
}

TEST(FileByteSourceTest, ResetReturnsToTheMarkAgainAndAgain) {
  FILE* file = FileWith("abcdef");
  FileByteSource source;
  source.Attach(file);
  uint8_t byte;
  EXPECT_EQ(source.Reset(), 0);
  ASSERT_EQ(source.GetByte(byte), 1);
  ASSERT_EQ(source.Mark(), 1);
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    std::string read;
    for (int i = 0; i < 3 && source.GetByte(byte); ++i) read += static_cast<char>(byte);
    EXPECT_EQ(read, "bcd");
    EXPECT_EQ(source.Reset(), 1);
  }
  EXPECT_EQ(ReadAll(source), "bcdef");
  std::fclose(file);
}

TEST(FileByteSourceTest, UnitsAreLowByteFirstAndALoneLastByteEndsTheInput) {
  FILE* file = FileWith(std::string("\x41\x00\xA3\x1E\x42", 5));
  FileByteSource source;
  source.Attach(file);
  uint16_t unit = 0;
  ASSERT_EQ(source.PeekUnit16(unit), 1);
  EXPECT_EQ(unit, 0x0041);
  ASSERT_EQ(source.GetUnit16(unit), 1);
  EXPECT_EQ(unit, 0x0041);
  ASSERT_EQ(source.GetUnit16(unit), 1);
  EXPECT_EQ(unit, 0x1EA3);
  EXPECT_EQ(source.PeekUnit16(unit), 0);
  EXPECT_EQ(source.GetUnit16(unit), 0);
  EXPECT_NE(source.AtEnd(), 0);
  std::fclose(file);
}

TEST(FileByteSourceTest, ReadErrorStopsReadingAndIsNotTakenForTheEnd) {
#if defined(_WIN32)
  GTEST_SKIP() << "a read error is provoked with a POSIX directory stream";
#else
  // Reading a directory opened as a file fails on Linux with EISDIR.
  FILE* directory = std::fopen(".", "rb");
  ASSERT_NE(directory, nullptr);
  FileByteSource source;
  source.Attach(directory);
  uint8_t byte;
  EXPECT_EQ(source.GetByte(byte), 0);
  EXPECT_NE(source.AtEnd(), 0);
  EXPECT_EQ(source.ReadFailed(), 1);
  EXPECT_EQ(source.ReadErrno(), EISDIR);
  EXPECT_EQ(source.Mark(), 0);
  std::fclose(directory);
#endif
}

TEST(FileByteSourceTest, GivesBackToTheCallersStreamWhatWasNotRead) {
  FILE* file = FileWith("xyz");
  {
    FileByteSource source;
    source.Attach(file);
    uint8_t byte;
    ASSERT_EQ(source.GetByte(byte), 1);
    ASSERT_EQ(source.PeekByte(byte), 1);
  }
  EXPECT_EQ(std::fgetc(file), 'y');
  std::fclose(file);
}

// One step of a script: g = GetByte, p = PeekByte, u = UngetByte of the last byte read,
// m = Mark, r = Reset, e = AtEnd, a = read all that is left. The trace records every result,
// byte and end flag, so that a pipe and a file can be compared step by step.
std::string RunScript(FileByteSource& source, const std::string& script) {
  std::string trace;
  uint8_t last = 0;
  for (char step : script) {
    uint8_t byte = 0;
    trace += step;
    switch (step) {
      case 'g':
        if (source.GetByte(byte)) {
          last = byte;
          trace += static_cast<char>(byte);
        } else {
          trace += '-';
        }
        break;
      case 'p':
        trace += source.PeekByte(byte) ? static_cast<char>(byte) : '-';
        break;
      case 'u':
        trace += std::to_string(source.UngetByte(last));
        break;
      case 'm':
        trace += std::to_string(source.Mark());
        break;
      case 'r':
        trace += std::to_string(source.Reset());
        break;
      case 'e':
        trace += std::to_string(source.AtEnd() != 0);
        break;
      case 'a':
        trace += "[" + ReadAll(source) + "]";
        break;
    }
    trace += ' ';
  }
  return trace;
}

struct ScriptCase {
  const char* name;
  std::string data;
  std::string script;
};

std::string Repeat(std::string_view pattern, size_t times) {
  std::string text;
  for (size_t i = 0; i < times; ++i) text += pattern;
  return text;
}

TEST(FileByteSourceTest, PipeDeliversWhatTheSameFileDelivers) {
  const std::string kLong = Repeat("0123456789abcdefghijklmnopqrstuvwxyz", 5000);  // > pipe size
  const ScriptCase kCases[] = {
      {"lookahead_then_back", "a{\\b \\'f9}", "gmggggrggggggga"},
      {"peek_and_unget_inside_lookahead", "abcdef", "gmgpgugrpgggea"},
      {"mark_again_before_the_replay_is_read", "abcdefgh", "mgggrgmgggrggrgga"},
      {"lookahead_to_the_end", "abc", "gmgggegrgeggggea"},
      {"reset_twice_then_past_the_mark", "abcdef", "mggrgrggggga"},
      {"nothing_read_since_mark", "abc", "gmrrga"},
      {"unget_before_mark", "abc", "gmugrga"},
      {"long_lookahead", kLong, "m" + Repeat("g", 70000) + "r" + Repeat("g", 10) + "ma"},
  };
  for (const ScriptCase& c : kCases) {
    SCOPED_TRACE(c.name);
    FILE* file = FileWith(c.data);
    FileByteSource fromFile;
    fromFile.Attach(file);
    std::string want = RunScript(fromFile, c.script);

    PipeWith pipe(c.data);
    ASSERT_NE(pipe.stream(), nullptr);
    FileByteSource fromPipe;
    fromPipe.Attach(pipe.stream());
    std::string got = RunScript(fromPipe, c.script);
    EXPECT_TRUE(got == want) << "file: " << want.substr(0, 200) << "\npipe: " << got.substr(0, 200);
    std::fclose(file);
  }
}

}  // namespace
}  // namespace lorvex
