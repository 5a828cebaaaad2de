/*
 * Checks a sink that gathers bytes in a buffer of one block and passes them to a C stream the
 * caller owns. Small tests fix the byte order, the string lengths and the refusals. Longer ones
 * build a sequence of steps, run it through the sink while collecting the expected bytes, and
 * compare that with what the stream holds after a flush. On Linux a device that is always full
 * provokes the write errors, which stay in force once they have occurred.
 */
#include "stream/file_byte_sink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace lorvex {
namespace {

// Reads the stream back from its start. This flushes the stream but not the sink, so the sink must
// have been flushed or destroyed before, or its held bytes would be missing.
std::string Contents(FILE* file) {
  std::fflush(file);
  std::rewind(file);
  std::string text;
  int c;
  while ((c = std::fgetc(file)) != EOF) text += static_cast<char>(c);
  return text;
}

TEST(FileByteSinkTest, WritesBytesUnitsLowByteFirstAndStrings) {
  FILE* file = std::tmpfile();
  FileByteSink sink;
  sink.Attach(file);
  // Only the low eight bits count: 0x141 is written as 0x41, the letter A.
  EXPECT_EQ(sink.PutByte(0x141), 1);
  EXPECT_EQ(sink.PutUnit16(0x1EA3), 1);
  EXPECT_EQ(sink.PutString("bc", -1), 1);
  // A given count wins over the terminator: the zero byte inside is written and the exclamation
  // mark after the third byte is not.
  EXPECT_EQ(sink.PutString("d\0e!", 3), 1);
  EXPECT_EQ(sink.PutString("", 0), 1);
  EXPECT_EQ(sink.IsGood(), 1);
  EXPECT_EQ(sink.Flush(), 1);
  // The literal is split after \x1E, because a hex escape would go on to swallow the b, c and d.
  // The explicit length of 8 keeps the zero byte and the e after it.
  EXPECT_EQ(Contents(file), std::string("A\xA3\x1E"
                                        "bcd\0e",
                                        8));
  std::fclose(file);
}

TEST(FileByteSinkTest, RefusedFlushIsStickyAndWithoutStreamEverythingIsRefused) {
  FileByteSink unattached;
  EXPECT_EQ(unattached.PutByte('a'), 0);
  EXPECT_EQ(unattached.PutString("a", 1), 0);
  EXPECT_EQ(unattached.Room(), 0);
  EXPECT_EQ(unattached.Flush(), 0);
  EXPECT_EQ(unattached.IsGood(), 0);

#if defined(__linux__)
  FILE* full = std::fopen("/dev/full", "wb");
  ASSERT_NE(full, nullptr);
  // Without a stdio buffer the device's refusal comes back during the sink's own Flush and is not
  // put off until the stream is flushed or closed.
  std::setvbuf(full, nullptr, _IONBF, 0);
  FileByteSink sink;
  sink.Attach(full);
  // The byte waits in the sink's buffer: the device refuses it only at the flush.
  EXPECT_EQ(sink.PutByte('a'), 1);
  EXPECT_EQ(sink.IsGood(), 1);
  EXPECT_EQ(sink.Flush(), 0);
  EXPECT_EQ(sink.WriteErrno(), ENOSPC);
  EXPECT_EQ(sink.IsGood(), 0);
  // A failed sink offers no room, so a writer that fills the buffer directly stops as well.
  EXPECT_EQ(sink.Room(), 0);
  EXPECT_EQ(sink.PutByte('a'), 0);
  EXPECT_EQ(sink.PutString("bc", -1), 0);
  EXPECT_EQ(sink.PutString("bc", 2), 0);
  EXPECT_EQ(sink.PutUnit16(0x41), 0);
  EXPECT_EQ(sink.Flush(), 0);
  EXPECT_EQ(sink.IsGood(), 0);
  EXPECT_EQ(sink.Close(), 0);
#endif
}

// One step of a write sequence, and the bytes it adds to the output.
struct WriteStep {
  // Byte, Unit and Counted stand for PutByte, PutUnit16 and PutString with a length. Text is
  // PutString up to the terminator, and Bulk writes at the cursor.
  enum Kind { Byte, Unit, Text, Counted, Bulk } kind;
  size_t size;  // bytes written by the step
};

// Steps of 3 through 26 letters visit every letter before repeating; seed 0 starts a, d, g, j. No
// zero byte can occur, which a Text step relies on, since its string ends at the first one.
std::string Pattern(size_t size, size_t seed) {
  std::string text(size, '\0');
  for (size_t i = 0; i < size; ++i) text[i] = static_cast<char>('a' + (seed + i * 3) % 26);
  return text;
}

// Runs the steps; returns what the output must hold.
std::string WriteSteps(FileByteSink& sink, const std::vector<WriteStep>& steps) {
  std::string want;
  size_t seed = 0;
  for (const WriteStep& step : steps) {
    // A new seed for each step makes neighbouring steps start on different letters, so swapped or
    // repeated pieces are noticed.
    const std::string text = Pattern(step.size, seed++);
    switch (step.kind) {
      case WriteStep::Byte:
        for (char c : text) EXPECT_EQ(sink.PutByte(static_cast<uint8_t>(c)), 1);
        break;
      case WriteStep::Unit:
        // Units take bytes in pairs, low byte first, so the output has the same order as the text.
        // An odd last byte is not written, and the expected text below drops it as well: a size of
        // 5 becomes 4.
        for (size_t i = 0; i + 1 < text.size(); i += 2) {
          EXPECT_EQ(sink.PutUnit16(static_cast<uint8_t>(text[i]) |
                                   (static_cast<uint8_t>(text[i + 1]) << 8)),
                    1);
        }
        break;
      case WriteStep::Text:
        EXPECT_EQ(sink.PutString(text.c_str(), -1), 1);
        break;
      case WriteStep::Counted:
        EXPECT_EQ(sink.PutString(text.data(), static_cast<int>(text.size())), 1);
        break;
      case WriteStep::Bulk: {
        // Into the buffer directly as far as it goes, the rest byte by byte.
        const size_t room = static_cast<size_t>(sink.Room());
        // The direct copy must not go past the room left. With 100 bytes held and a step one block
        // long, the copy fills the buffer and PutByte takes what is left over, which makes the
        // sink hand on the full block.
        const size_t direct = std::min(room, text.size());
        std::memcpy(sink.Cursor(), text.data(), direct);
        // The copy alone does not move the cursor; Wrote tells the sink how many bytes to count as
        // its own.
        sink.Wrote(static_cast<int>(direct));
        for (size_t i = direct; i < text.size(); ++i) {
          EXPECT_EQ(sink.PutByte(static_cast<uint8_t>(text[i])), 1);
        }
        break;
      }
    }
    want += step.kind == WriteStep::Unit ? text.substr(0, text.size() & ~size_t{1}) : text;
  }
  return want;
}

TEST(FileByteSinkTest, WritesAcrossBlocksReachTheStreamInOrder) {
  constexpr size_t kBlock = FileByteSink::kBlockSize;
  using S = WriteStep;
  struct SequenceCase {
    const char* name;
    std::vector<WriteStep> steps;
  };
  // The sizes sit on either side of a block's end. 10 bytes and a string of kBlock - 10 fill a
  // block exactly, while kBlock - 9 is one byte too many. After kBlock - 1 bytes, a unit's low
  // byte takes the last place and its high byte belongs to the next block.
  const SequenceCase kCases[] = {
      {"bytes_over_two_blocks", {{S::Byte, 2 * kBlock + 1}}},
      {"unit_straddling_the_block_end", {{S::Byte, kBlock - 1}, {S::Unit, 4}, {S::Byte, 3}}},
      {"string_that_just_fits", {{S::Byte, 10}, {S::Counted, kBlock - 10}, {S::Byte, 1}}},
      {"string_one_byte_too_long", {{S::Byte, 10}, {S::Counted, kBlock - 9}, {S::Text, 5}}},
      {"string_longer_than_a_block", {{S::Byte, 3}, {S::Text, 3 * kBlock + 7}, {S::Byte, 2}}},
      {"empty_strings", {{S::Counted, 0}, {S::Text, 0}, {S::Byte, 1}}},
      {"bulk_writes_filling_blocks",
       {{S::Bulk, 100}, {S::Bulk, kBlock}, {S::Unit, 6}, {S::Bulk, kBlock + 5}}},
  };
  for (const SequenceCase& c : kCases) {
    SCOPED_TRACE(c.name);
    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    FileByteSink sink;
    sink.Attach(file);
    const std::string want = WriteSteps(sink, c.steps);
    EXPECT_EQ(sink.Flush(), 1);
    EXPECT_EQ(sink.IsGood(), 1);
    // Compared inside EXPECT_TRUE so that a failure does not print whole blocks.
    EXPECT_TRUE(Contents(file) == want);
    std::fclose(file);
  }
}

// No Flush is called: the destructor passes on the held bytes and leaves the stream open, so the
// caller's next character lands right behind them.
TEST(FileByteSinkTest, DestroyedSinkLeavesItsBytesInTheCallersStream) {
  FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  {
    FileByteSink sink;
    sink.Attach(file);
    EXPECT_EQ(sink.PutString("kept", -1), 1);
  }
  EXPECT_EQ(std::fputc('!', file), '!');
  EXPECT_EQ(Contents(file), "kept!");
  std::fclose(file);
}

// Where the stream stood at each write-behind call (the callback takes no context).
std::vector<long>* writeBehindPositions = nullptr;
// The position shows how many bytes the stream had been given when the call came. The pointer must
// be set before a sink with this callback writes.
void RecordWriteBehind(FILE* stream) { writeBehindPositions->push_back(std::ftell(stream)); }

TEST(FileByteSinkTest, StreamGetsWholeBlocksAndWriteBehindFollowsThem) {
  constexpr size_t kBlock = FileByteSink::kBlockSize;
  FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  std::vector<long> positions;
  writeBehindPositions = &positions;
  std::string want;
  {
    FileByteSink sink;
    sink.Attach(file);
    // The second argument is the distance between calls in bytes, here two blocks.
    sink.SetWriteBehind(&RecordWriteBehind, 2 * kBlock);
    // Strings that straddle block ends, as a converter's chunks of text do.
    for (int i = 0; i < 40; ++i) {
      // The length grows by one each time, so the strings meet the block ends at changing places.
      // Together they come to 40 * (kBlock / 3) + 780 bytes.
      const std::string text = Pattern(kBlock / 3 + static_cast<size_t>(i), i);
      ASSERT_EQ(sink.PutString(text.data(), static_cast<int>(text.size())), 1);
      want += text;
    }
    ASSERT_EQ(sink.Flush(), 1);
  }
  // Cleared only after the inner scope has destroyed the sink, so no late callback can meet a null
  // pointer.
  writeBehindPositions = nullptr;
  EXPECT_TRUE(Contents(file) == want);
  // Every second block, counted from the start; the last, partial block is not one.
  ASSERT_EQ(positions.size(), want.size() / (2 * kBlock));
  for (size_t i = 0; i < positions.size(); ++i) {
    // The calls come with the stream at 2, 4, 6 and so on blocks, hence after the blocks were
    // handed over and without the bytes still held in the sink.
    EXPECT_EQ(static_cast<size_t>(positions[i]), (i + 1) * 2 * kBlock);
  }
  std::fclose(file);
}

#if defined(__linux__)
TEST(FileByteSinkTest, RefusedBlockFailsTheWriteThatFoundTheBufferFull) {
  FILE* full = std::fopen("/dev/full", "wb");
  ASSERT_NE(full, nullptr);
  FileByteSink sink;
  sink.Attach(full);
  // Exactly one block is accepted, as the buffer holds that much before the device is asked; the
  // next byte forces the write and is the one refused. The bound of four blocks ends the loop if
  // no refusal ever comes.
  size_t accepted = 0;
  while (accepted <= 4 * FileByteSink::kBlockSize && sink.PutByte('x') == 1) ++accepted;
  EXPECT_EQ(accepted, FileByteSink::kBlockSize);
  EXPECT_EQ(sink.WriteErrno(), ENOSPC);
  EXPECT_EQ(sink.IsGood(), 0);
  EXPECT_EQ(sink.Room(), 0);
  EXPECT_EQ(sink.PutString("y", 1), 0);

  // A string too long for the buffer goes straight to the stream, refused there at once.
  FileByteSink direct;
  direct.Attach(full);
  // At two blocks the text cannot fit the buffer, so the refusal is seen in the result of this
  // very call and needs no flush.
  const std::string text = Pattern(2 * FileByteSink::kBlockSize, 0);
  EXPECT_EQ(direct.PutString(text.data(), static_cast<int>(text.size())), 0);
  EXPECT_EQ(direct.IsGood(), 0);
  std::fclose(full);
}
#endif

}  // namespace
}  // namespace lorvex
