/*
 * Checks a sink that collects small writes in a buffer and hands them on to another sink in
 * blocks. One test mixes all the ways of writing at several capacities and compares the joined
 * output, before and after the sink is destroyed. The other lets the receiving sink run out of
 * room and follows the refusal back to the writer.
 */
#include "stream/buffered_byte_sink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/vector_streams.h"

namespace lorvex {
namespace {

using testing::VectorByteSink;

// Every kind of write, straddling the buffer's end in turn, arrives whole and in order; a write
// straight into the buffer keeps its place among them.
TEST(BufferedByteSinkTest, HandsOnEverythingInOrderWhateverItsCapacity) {
  for (size_t capacity : {2, 3, 5, 8, 64}) {
    SCOPED_TRACE(capacity);
    VectorByteSink out;
    std::string want;
    {
      BufferedByteSink sink(out, capacity);
      for (int round = 0; round < 7; ++round) {
        EXPECT_EQ(sink.PutByte('a' + round), 1);
        EXPECT_EQ(sink.PutUnit16(0x4241), 1);
        EXPECT_EQ(sink.PutString("xyz", 3), 1);
        EXPECT_EQ(sink.PutString("0123456789", -1), 1);
        // Two bytes is also the smallest capacity tried, so there the reservation needs the whole
        // buffer. Advance takes the position just after the last byte written.
        uint8_t* at = sink.Reserve(2);
        ASSERT_GE(sink.End() - at, 2);
        at[0] = '<';
        at[1] = '>';
        sink.Advance(at + 2);
        want += std::string(1, static_cast<char>('a' + round)) + "ABxyz0123456789<>";
      }
      sink.Flush();
      EXPECT_EQ(out.Text(), want);
      sink.PutByte('!');
      want += "!";
    }
    EXPECT_EQ(out.Text(), want) << "what is held goes out when the sink goes";
  }
}

TEST(BufferedByteSinkTest, RefusesEveryWriteOnceTheOtherSinkRefusedABlock) {
  VectorByteSink out(4);
  BufferedByteSink sink(out, 3);
  EXPECT_EQ(sink.PutString("abc", 3), 1);
  EXPECT_EQ(sink.IsGood(), 1);
  // With abc and de there are five bytes for a receiver with room for four. The write itself is
  // accepted and the refusal shows at IsGood; nothing of the refused block is kept.
  EXPECT_EQ(sink.PutString("de", 2), 1);
  EXPECT_EQ(sink.IsGood(), 0) << "the second block does not fit";
  EXPECT_EQ(sink.PutByte('f'), 0);
  EXPECT_EQ(sink.PutUnit16(0x4142), 0);
  EXPECT_EQ(sink.PutString("0123456789", 10), 0);
  EXPECT_EQ(sink.IsGood(), 0);
  EXPECT_EQ(out.Text(), "abc");
}

}  // namespace
}  // namespace lorvex
