/*
 * Reads bytes and 16-bit units from memory whose end is set either by a count or, with length -1,
 * by a terminating zero. The tests follow the read position through reads, peeks, ungets, marks
 * and resets, and check AtEnd and Remaining along the way. Drain does the plain reading to the
 * end, and several tests call it after moving the position to see exactly which bytes are still to
 * come.
 */
#include "stream/mem_byte_source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lorvex {
namespace {

// The iterators do not convert to uint8_t, so the braces pick the range constructor, not a list of
// two elements.
std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Reads bytes until the source delivers none, recording AtEnd after each delivery.
std::string Drain(MemByteSource& source, std::string* endFlags = nullptr) {
  std::string out;
  uint8_t b;
  // The loop stops on the result of GetByte, not on AtEnd, so the two can be checked against each
  // other: "001" means the end was reported right after the third byte and not before.
  while (source.GetByte(b)) {
    out.push_back(static_cast<char>(b));
    if (endFlags != nullptr) endFlags->push_back(source.AtEnd() ? '1' : '0');
  }
  return out;
}

TEST(MemByteSourceTest, CountedSourceEndsWithTheReadOfItsLastByte) {
  std::vector<uint8_t> data = Bytes("abc");
  MemByteSource source(data.data(), 3);
  std::string ends;
  EXPECT_EQ(Drain(source, &ends), "abc");
  EXPECT_EQ(ends, "001");
  EXPECT_EQ(source.Remaining(), 0);
  uint8_t b = 'z';
  EXPECT_EQ(source.PeekByte(b), 0);
  EXPECT_EQ(b, 'z');  // left unchanged
}

TEST(MemByteSourceTest, NulTerminatedSourceDeliversItsZeroByteLast) {
  std::vector<uint8_t> data = {'a', 'b', 0, 'c'};
  MemByteSource source(data.data(), -1);
  std::string ends;
  // The explicit length 3 keeps the zero byte in the expected text; a bare literal would end after
  // 'b'. The 'c' behind the zero must not appear.
  EXPECT_EQ(Drain(source, &ends), std::string("ab\0", 3));
  EXPECT_EQ(ends, "001");
  // Without a count there is no number of bytes to report, so the result is -1 even at the end.
  EXPECT_EQ(source.Remaining(), -1);
}

TEST(MemByteSourceTest, EmptySourcesAreAtTheirEndFromTheStart) {
  // The leading zero makes the length -1 source empty. Unlike the zero after "ab", it is not
  // delivered at all.
  std::vector<uint8_t> data = {0, 'x'};
  struct Case {
    const char* name;
    int length;
  } cases[] = {{"nul_empty", -1}, {"counted_zero", 0}, {"counted_negative", -5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemByteSource source(data.data(), c.length);
    EXPECT_NE(source.AtEnd(), 0);
    EXPECT_EQ(Drain(source), "");
  }
}

TEST(MemByteSourceTest, UngetGivesTheByteBackAndLeavesTheEnd) {
  std::vector<uint8_t> data = Bytes("ab");
  MemByteSource source(data.data(), 2);
  EXPECT_EQ(source.UngetByte('q'), 1);  // nothing read yet: no change
  uint8_t b;
  ASSERT_EQ(source.GetByte(b), 1);
  EXPECT_EQ(b, 'a');
  ASSERT_EQ(source.GetByte(b), 1);
  EXPECT_NE(source.AtEnd(), 0);
  EXPECT_EQ(source.UngetByte('b'), 1);
  EXPECT_EQ(source.AtEnd(), 0);
  EXPECT_EQ(source.Remaining(), 1);
  EXPECT_EQ(Drain(source), "b");
  // Ungetting moves the position only; the 'q' passed before the first read has not reached the
  // data either.
  EXPECT_EQ(data, Bytes("ab"));
}

TEST(MemByteSourceTest, ResetReturnsToTheMarkAsOftenAsAsked) {
  std::vector<uint8_t> data = Bytes("abcd");
  MemByteSource source(data.data(), 4);
  EXPECT_EQ(source.Reset(), 0);  // no mark yet
  uint8_t b;
  source.GetByte(b);
  // The mark lies after 'a', so each Reset leaves 4 - 1 = 3 bytes, even when the source had been
  // read to its end.
  EXPECT_EQ(source.Mark(), 1);
  source.GetByte(b);
  source.GetByte(b);
  source.GetByte(b);
  EXPECT_NE(source.AtEnd(), 0);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(source.Reset(), 1);
    EXPECT_EQ(source.Remaining(), 3);
    EXPECT_EQ(Drain(source), "bcd");
  }
  source.Rewind();  // drops the mark
  EXPECT_EQ(source.Reset(), 0);
  EXPECT_EQ(Drain(source), "abcd");
}

TEST(MemByteSourceTest, ReadsUnitsLowByteFirst) {
  // For units the terminator is a whole zero unit. The single zero at index 1 is the high byte of
  // 0x0041 and ends nothing; the pair at index 2 does, and the 0x42 behind it stays unread.
  std::vector<uint8_t> nul = {0x41, 0x00, 0x00, 0x00, 0x42, 0x00};
  MemByteSource source(nul.data(), -1);
  uint16_t u = 0;
  // Peeking does not move the position, so the GetUnit16 below returns the same unit.
  ASSERT_EQ(source.PeekUnit16(u), 1);
  EXPECT_EQ(u, 0x0041);
  ASSERT_EQ(source.GetUnit16(u), 1);
  EXPECT_EQ(u, 0x0041);
  EXPECT_EQ(source.AtEnd(), 0);
  ASSERT_EQ(source.GetUnit16(u), 1);
  EXPECT_EQ(u, 0x0000);
  EXPECT_NE(source.AtEnd(), 0);

  std::vector<uint8_t> counted = {0x34, 0x12, 0xCD, 0xAB};
  MemByteSource two(counted.data(), 4);
  ASSERT_EQ(two.GetUnit16(u), 1);
  EXPECT_EQ(u, 0x1234);
  ASSERT_EQ(two.GetUnit16(u), 1);
  EXPECT_EQ(u, 0xABCD);
  EXPECT_NE(two.AtEnd(), 0);
  EXPECT_EQ(two.Remaining(), 0);
}

TEST(MemByteSourceTest, UnitReadWithOneByteLeftReadsNothingBeyondTheBuffer) {
  // The byte after the counted one must never be read into a unit.
  std::vector<uint8_t> data = {'a', 'b', 'c', 0xEE};
  MemByteSource source(data.data(), 3);
  uint16_t u = 0x7777;
  ASSERT_EQ(source.GetUnit16(u), 1);
  // The first unit took 'a' and 'b' as 0x6261, leaving only 'c'. The refused peek must not touch
  // u, which still holds that unit.
  EXPECT_EQ(source.PeekUnit16(u), 0);
  EXPECT_EQ(u, 0x6261);
  u = 0x7777;
  EXPECT_EQ(source.GetUnit16(u), 0);
  EXPECT_EQ(u, 0x7777);
  // The refused GetUnit16 leaves the source at its end, although 'c' was never delivered.
  EXPECT_NE(source.AtEnd(), 0);
}

}  // namespace
}  // namespace lorvex
