/*
 * Checks a source that reads a C stream in blocks and offers peeking, giving back, and a mark to
 * return to. Short scripts of one-letter steps drive it and write down each result. The same
 * script runs over a file, over a pipe fed by a thread, and over a plain model in memory, and the
 * traces must agree. Further tests look at the buffer directly, at where the caller's stream
 * stands once the source is destroyed, and at read errors, which must not pass for an ordinary
 * end.
 */
#include "stream/file_byte_source.h"

#include <gtest/gtest.h>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace lorvex {
namespace {

#if defined(_WIN32)
// Binary mode keeps the Windows runtime from translating line breaks on the way through.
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

// The rewind makes the written bytes readable from the start. The caller closes the file.
FILE* FileWith(const std::string& data) {
  FILE* file = std::tmpfile();
  std::fwrite(data.data(), 1, data.size(), file);
  std::rewind(file);
  return file;
}

// A pipe whose writer delivers data and then closes; large data needs the writer thread.
class PipeWith {
 public:
  // If no pipe can be made, the stream stays null and no thread is started; the tests assert on
  // stream() before they use it.
  explicit PipeWith(const std::string& data) {
    int fds[2];
    if (MakePipe(fds) != 0) return;
    read_ = OpenFd(fds[0]);
    // The data is copied into the thread, which goes on after the constructor's argument may be
    // gone.
    writer_ = std::thread([data, fd = fds[1]] {
      size_t done = 0;
      while (done < data.size()) {
        long n = WriteFd(fd, data.data() + done, data.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
      }
      // Closing the write end is what lets the reader see the end of the input.
      CloseFd(fd);
    });
  }
  // The read end is closed before the join: a writer waiting on a full pipe would never finish
  // while the unread end stayed open.
  ~PipeWith() {
    if (read_ != nullptr) std::fclose(read_);
    if (writer_.joinable()) writer_.join();
  }
  FILE* stream() const { return read_; }

 private:
  FILE* read_ = nullptr;
  std::thread writer_;
};

// Stops at the first GetByte that returns 0, be it the end or an error, so callers that care ask
// ReadFailed afterwards.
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
    // After the last byte the end is still not reported, just as feof waits for a read that fails.
    // Here it is the peek below that finds nothing and raises it.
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
  // Without a mark there is nothing to return to, so Reset is refused.
  EXPECT_EQ(source.Reset(), 0);
  ASSERT_EQ(source.GetByte(byte), 1);
  // The mark stands at offset 1, after the a. A Reset does not use it up, so both passes and the
  // final read start from b.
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
  // The explicit length keeps the zero byte, which would otherwise end the string after one
  // character.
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
  // The byte 42 is left without a partner. It is not delivered as half a unit: both the peek and
  // the read report the end.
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
  // AtEnd is nonzero after an error as well, so only ReadFailed tells a broken input from a
  // finished one.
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
  // The y was only peeked at, so for the caller it is still unread, although the source had
  // already taken it from the stream.
  EXPECT_EQ(std::fgetc(file), 'y');
  std::fclose(file);
}

// One step of a script: g = GetByte, p = PeekByte, u = UngetByte of the last byte read,
// m = Mark, r = Reset, e = AtEnd, a = read all that is left. The trace records every result,
// byte and end flag, so that a pipe and a file can be compared step by step.
std::string RunScript(FileByteSource& source, const std::string& script) {
  std::string trace;
  // Only a g step changes this. A u after a p therefore gives back the byte of the last g and not
  // the one peeked at, and before the first g it gives back zero.
  uint8_t last = 0;
  for (char step : script) {
    uint8_t byte = 0;
    // Each step leaves its letter, its outcome and a space: gm over the input a gives "ga m1 ".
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
        // AtEnd promises only zero or nonzero, so it is reduced to 0 or 1 before traces are
        // compared.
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
  // 36 characters 5000 times make 180000 bytes, so the pipe's writer has to wait for the reader on
  // the way.
  const std::string kLong = Repeat("0123456789abcdefghijklmnopqrstuvwxyz", 5000);  // > pipe size
  // In mark_again_before_the_replay_is_read the script reads abc, returns, reads a and marks at
  // offset 1 while b and c are still waiting to be replayed. It reads bcd, returns and reads bc
  // twice, and the final a step gets defgh. long_lookahead reads 70000 bytes behind a mark before
  // it returns.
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
    // A pipe cannot seek back, so the file's trace serves as the reference for how a return to the
    // mark must look.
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

// The file source's contract written plainly over a string: a position, the bytes given back,
// a mark that stays valid. RunScript over it is what a seekable file must deliver.
class ModelSource {
 public:
  explicit ModelSource(std::string data) : data_(std::move(data)) {}
  std::string Run(const std::string& script) {
    std::string trace;
    uint8_t last = 0;
    for (char step : script) {
      trace += step;
      int byte;
      switch (step) {
        case 'g':
          // Get returns an int with -1 for the end, so that a byte of 0xFF is not mistaken for it.
          byte = Get();
          if (byte >= 0) last = static_cast<uint8_t>(byte);
          trace += byte >= 0 ? static_cast<char>(byte) : '-';
          break;
        case 'p':
          byte = Get();
          // A peek is a read followed by giving the byte back. At the end nothing is given back,
          // so the end flag that Get raised stays up.
          if (byte >= 0) Unget(static_cast<uint8_t>(byte));
          trace += byte >= 0 ? static_cast<char>(byte) : '-';
          break;
        case 'u':
          Unget(last);
          trace += '1';
          break;
        case 'm':
          // Bytes given back are still to be read, so the mark lies that many before the position:
          // at position 5 with one byte given back it is 4.
          mark_ = position_ - static_cast<long>(givenBack_.size());
          trace += '1';
          break;
        case 'r':
          trace += mark_ >= 0 ? '1' : '0';
          // Returning drops the bytes given back and clears the end flag but leaves the mark
          // valid. The bytes are then read from the data again, whatever had been given back.
          if (mark_ >= 0) {
            position_ = mark_;
            givenBack_.clear();
            atEnd_ = false;
          }
          break;
        case 'e':
          trace += atEnd_ ? '1' : '0';
          break;
        case 'a': {
          std::string rest;
          while ((byte = Get()) >= 0) rest += static_cast<char>(byte);
          trace += "[" + rest + "]";
          break;
        }
      }
      trace += ' ';
    }
    return trace;
  }

 private:
  int Get() {
    // The byte given back last is read first, and the position does not move until all of them are
    // used up.
    if (!givenBack_.empty()) {
      const uint8_t byte = givenBack_.back();
      givenBack_.pop_back();
      return byte;
    }
    if (position_ < static_cast<long>(data_.size())) {
      return static_cast<uint8_t>(data_[static_cast<size_t>(position_++)]);
    }
    atEnd_ = true;
    return -1;
  }
  void Unget(uint8_t byte) {
    // Something can be read again, so the end is no longer reported.
    givenBack_.push_back(byte);
    atEnd_ = false;
  }

  std::string data_;
  long position_ = 0;
  // Negative means that no mark has been set yet, since 0 is a valid place for one.
  long mark_ = -1;
  std::vector<uint8_t> givenBack_;
  bool atEnd_ = false;
};

// Data of several blocks, no two neighbouring blocks alike at the same offset.
std::string BlocksOfData(size_t size) {
  std::string data(size, '\0');
  // The values run from 33 to 122, all printable. The term i / 251 shifts the pattern as it goes
  // on: offset 0 gives '!', and offset 251 gives (1757 + 1) % 90 = 48, which is 'Q'. A block read
  // twice or left out thus changes the text.
  for (size_t i = 0; i < size; ++i) data[i] = static_cast<char>('!' + (i * 7 + i / 251) % 90);
  return data;
}

std::string Gets(size_t n) { return std::string(n, 'g'); }

TEST(FileByteSourceTest, ReadsAcrossBlocksAsThePlainModelAndThePipeAsTheFile) {
  constexpr size_t kBlock = FileByteSource::kBlockSize;
  const std::string data = BlocksOfData(3 * kBlock + 123);
  // Each script puts a step right at a block's end. In peek_and_unget_at_the_block_end the last
  // byte of the first block is peeked at and read, then the next block's first byte is peeked at,
  // which needs new data. The u steps must still give back the old block's last byte, and both
  // bytes must then come in order.
  const ScriptCase kCases[] = {
      {"whole_input", data, "a" + Gets(2) + "e"},
      {"peek_and_unget_at_the_block_end", data, Gets(kBlock - 1) + "pgpugugga"},
      {"unget_of_the_last_byte_of_a_block", data, Gets(kBlock) + "ugp" + Gets(3) + "a"},
      {"short_lookahead_over_the_block_end", data,
       Gets(kBlock - 3) + "m" + Gets(6) + "r" + Gets(4) + "r" + Gets(8) + "a"},
      {"lookahead_of_more_than_a_block", data,
       Gets(10) + "m" + Gets(kBlock + 500) + "r" + Gets(kBlock + 600) + "m" + Gets(70) + "r" + "a"},
      {"mark_at_a_block_start", data, Gets(kBlock) + "m" + Gets(kBlock) + "r" + Gets(4) + "a"},
      {"unget_at_the_mark_over_a_block_end", data, Gets(kBlock - 1) + "mgugugr" + Gets(3) + "a"},
      {"lookahead_to_the_end_of_a_long_input", data,
       Gets(2 * kBlock + 5) + "m" + Gets(kBlock + 200) + "er" + "egggea"},
  };
  for (const ScriptCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // The model knows nothing of blocks, so its trace cannot share a mistake made at a block's
    // end.
    const std::string want = ModelSource(c.data).Run(c.script);
    FILE* file = FileWith(c.data);
    {
      FileByteSource fromFile;
      fromFile.Attach(file);
      const std::string got = RunScript(fromFile, c.script);
      // Traces of several blocks are too long to print, so a failure names only the first offset
      // at which they differ.
      EXPECT_TRUE(got == want)
          << "first difference at "
          << std::mismatch(got.begin(), got.end(), want.begin(), want.end()).first - got.begin();
    }
    std::fclose(file);

    PipeWith pipe(c.data);
    ASSERT_NE(pipe.stream(), nullptr);
    FileByteSource fromPipe;
    fromPipe.Attach(pipe.stream());
    EXPECT_TRUE(RunScript(fromPipe, c.script) == want);
  }
}

TEST(FileByteSourceTest, BulkViewTakesBytesAsReadsWould) {
  constexpr size_t kBlock = FileByteSource::kBlockSize;
  const std::string data = BlocksOfData(2 * kBlock + 77);
  FILE* file = FileWith(data);
  {
    FileByteSource source;
    source.Attach(file);
    // Nothing is buffered before the first read.
    EXPECT_EQ(source.Buffered(), 0);
    std::string read;
    uint8_t byte;
    // Half of what is buffered in bulk, else a byte, until the input is read.
    while (true) {
      const int n = source.Buffered();
      if (n == 0) {
        // GetByte is what fetches the next block once nothing is buffered, so it decides whether
        // the input has ended.
        if (!source.GetByte(byte)) break;
        read += static_cast<char>(byte);
        continue;
      }
      // Half of 5 is 2, and a single byte is taken whole, so the loop always moves on. The
      // shrinking portions leave the cursor at many places in the block.
      const int take = n > 1 ? n / 2 : 1;
      read.append(reinterpret_cast<const char*>(source.Cursor()), static_cast<size_t>(take));
      source.Skip(take);
    }
    EXPECT_TRUE(read == data);
    EXPECT_NE(source.AtEnd(), 0);
    EXPECT_EQ(source.Buffered(), 0);
  }
  // The next source starts at the first byte again, wherever the last one left the stream.
  std::rewind(file);
  {
    // The bytes just delivered stay readable before the cursor, within the block.
    FileByteSource source;
    source.Attach(file);
    uint8_t byte;
    for (size_t taken = 1; taken <= kBlock + 3; ++taken) {
      ASSERT_EQ(source.GetByte(byte), 1);
      const size_t behind = static_cast<size_t>(source.Behind());
      // The count grows to a full block and starts over when the next one is loaded: after kBlock
      // + 1 bytes it is 1.
      ASSERT_EQ(behind, taken <= kBlock ? taken : taken - kBlock) << taken;
      // The bytes behind the cursor are compared at every 997th position and from shortly before
      // the block's end onwards; doing so after every byte would take time growing with the square
      // of the block size.
      if (taken % 997 == 0 || taken + 2 >= kBlock) {
        ASSERT_TRUE(std::equal(source.Cursor() - behind, source.Cursor(),
                               data.begin() + static_cast<long>(taken - behind)))
            << taken;
      }
    }
  }
  std::rewind(file);
  {
    // Bytes skipped after a mark are returned to by Reset, as bytes read would be.
    FileByteSource source;
    source.Attach(file);
    uint8_t byte;
    ASSERT_EQ(source.GetByte(byte), 1);
    ASSERT_EQ(source.Mark(), 1);
    // Skip may take only what is buffered, so that is checked first.
    ASSERT_GT(source.Buffered(), 10);
    source.Skip(10);
    ASSERT_EQ(source.GetByte(byte), 1);
    // Offset 0 was read before the mark and offsets 1 to 10 were skipped, so the next byte is at
    // 11. After the Reset below it is at 1, where the mark stands.
    EXPECT_EQ(byte, static_cast<uint8_t>(data[11]));
    ASSERT_EQ(source.Reset(), 1);
    ASSERT_EQ(source.GetByte(byte), 1);
    EXPECT_EQ(byte, static_cast<uint8_t>(data[1]));
  }
  std::fclose(file);
}

TEST(FileByteSourceTest, LeavesTheCallersStreamWhereTheDeliveredBytesEnd) {
  constexpr size_t kBlock = FileByteSource::kBlockSize;
  const std::string data = BlocksOfData(2 * kBlock + 9);
  struct StopCase {
    const char* name;
    std::string script;
    size_t next;  // the offset of the stream's next byte afterwards
  };
  // A byte peeked at or given back counts as not delivered: ggu reads two, returns one and leaves
  // the stream at 1. In the case with kBlock + 50 bytes behind a mark, the return must take the
  // stream back to offset 1, although that block is no longer in the buffer.
  const StopCase kCases[] = {
      {"nothing_read", "", 0},
      {"one_byte", "g", 1},
      {"peeked", "gp", 1},
      {"given_back", "ggu", 1},
      {"last_byte_of_a_block", Gets(kBlock), kBlock},
      {"first_byte_of_the_next_block", Gets(kBlock + 1), kBlock + 1},
      {"back_at_a_mark_that_left_the_buffer", "gm" + Gets(kBlock + 50) + "r", 1},
      {"at_the_end", "a", data.size()},
  };
  for (const StopCase& c : kCases) {
    SCOPED_TRACE(c.name);
    FILE* file = FileWith(data);
    {
      FileByteSource source;
      source.Attach(file);
      // The trace is ignored; what counts is where the destructor leaves the stream.
      RunScript(source, c.script);
    }
    EXPECT_EQ(std::ftell(file), static_cast<long>(c.next));
    const int next = std::fgetc(file);
    EXPECT_EQ(next, c.next < data.size() ? static_cast<uint8_t>(data[c.next]) : EOF);
    std::fclose(file);
  }
}

#if defined(__GLIBC__)
// A pipe's bytes read ahead go back into the stream (glibc takes back any number of them).
TEST(FileByteSourceTest, GivesAPipeBackWhatWasReadAhead) {
  // Half a block, so that one read ahead can take in the whole pipe.
  const std::string data = BlocksOfData(FileByteSource::kBlockSize / 2);
  PipeWith pipe(data);
  ASSERT_NE(pipe.stream(), nullptr);
  {
    FileByteSource source;
    source.Attach(pipe.stream());
    // Two bytes are delivered, three more are read behind the mark, and the return to the mark
    // makes those three unread again. The caller must therefore find everything from offset 2 on,
    // in its old order.
    RunScript(source, "ggmgggr");
  }
  std::string rest;
  int c;
  while ((c = std::fgetc(pipe.stream())) != EOF) rest += static_cast<char>(c);
  EXPECT_TRUE(rest == data.substr(2));
}

// A stream that delivers some bytes, then fails: read through fopencookie.
class FailingStream {
 public:
  FailingStream(std::string data, int error) : data_(std::move(data)), error_(error) {
    cookie_io_functions_t io{};
    // A lambda without captures converts to the plain function pointer that the C interface wants;
    // the object itself comes in as the cookie. The stream keeps that pointer, so the object must
    // stay where it is while the stream is open.
    io.read = [](void* self, char* buffer, size_t size) -> ssize_t {
      return static_cast<FailingStream*>(self)->Read(buffer, size);
    };
    stream_ = fopencookie(this, "rb", io);
  }
  ~FailingStream() {
    if (stream_ != nullptr) std::fclose(stream_);
  }
  FILE* stream() const { return stream_; }

 private:
  ssize_t Read(char* buffer, size_t size) {
    // Once the data is used up the read returns -1 with errno set, which stdio takes for an error;
    // returning 0 would mean an ordinary end.
    if (done_ == data_.size()) {
      errno = error_;
      return -1;
    }
    const size_t n = std::min(size, data_.size() - done_);
    std::memcpy(buffer, data_.data() + done_, n);
    done_ += n;
    return static_cast<ssize_t>(n);
  }

  std::string data_;
  int error_;
  size_t done_ = 0;
  FILE* stream_ = nullptr;
};

TEST(FileByteSourceTest, BytesBeforeAReadErrorAreDeliveredThenTheErrorAndNotTheEnd) {
  // With 5 bytes the error comes in the first block, with kBlockSize + 3 only after a full one has
  // been delivered.
  for (size_t size : {size_t{5}, FileByteSource::kBlockSize + 3}) {
    for (bool marked : {false, true}) {
      SCOPED_TRACE(std::to_string(size) + (marked ? " marked" : ""));
      const std::string data = BlocksOfData(size);
      // Declared before the source and so destroyed after it: the stream is still open when the
      // source's destructor runs.
      FailingStream failing(data, EIO);
      ASSERT_NE(failing.stream(), nullptr);
      FileByteSource source;
      source.Attach(failing.stream());
      if (marked) {
        // Marking at the very start makes the whole input lookahead, so the error strikes while
        // bytes are being kept for a return.
        ASSERT_EQ(source.Mark(), 1);
      }
      EXPECT_TRUE(ReadAll(source) == data);
      // These three are read together: no more bytes will come, the reason is a failure, and the
      // stream's own errno value has been kept for the caller.
      EXPECT_NE(source.AtEnd(), 0);
      EXPECT_EQ(source.ReadFailed(), 1);
      EXPECT_EQ(source.ReadErrno(), EIO);
      // Reading stopped: no lookahead is left to return to.
      EXPECT_EQ(source.Reset(), 0);
    }
  }
}
#endif

}  // namespace
}  // namespace lorvex
