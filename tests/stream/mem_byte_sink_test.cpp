/*
 * Runs a sink that writes into caller-owned memory up to, at and past its capacity. Most tests lay
 * the sink over a Guarded buffer of the same capacity, then compare four things: the result of
 * each write, the bytes stored, the size counted by RequiredSize and the guard zone behind the
 * buffer. A refused write still adds its full length to RequiredSize, so a caller can learn how
 * large a buffer the whole output needs.
 */
#include "stream/mem_byte_sink.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace lorvex {
namespace {

// A buffer with a guard zone behind the capacity, to see writes beyond it.
struct Guarded {
  // The parameter hides the member of the same name, so bytes is sized correctly although it is
  // initialized before the member capacity.
  explicit Guarded(int capacity)
      : bytes(static_cast<size_t>(capacity) + 8, '#'), capacity(capacity) {}
  // The eight guard bytes keep the string non-empty, so the first element exists even when the
  // capacity is 0.
  uint8_t* data() { return reinterpret_cast<uint8_t*>(&bytes[0]); }
  std::string Stored(int n) const { return bytes.substr(0, static_cast<size_t>(n)); }
  bool GuardIntact() const { return bytes.substr(static_cast<size_t>(capacity)) == "########"; }
  std::string bytes;
  int capacity;
};

TEST(MemByteSinkTest, StoresWhatFitsAndCountsEveryByteAfterOverflow) {
  Guarded buffer(4);
  MemByteSink sink(buffer.data(), 4);
  // A length of -1 has the string measured up to its NUL: six bytes against a capacity of 4, so
  // the result is 0 although "abcd" is stored.
  EXPECT_EQ(sink.PutString("abcdef", -1), 0);
  EXPECT_EQ(buffer.Stored(4), "abcd");
  EXPECT_EQ(sink.IsGood(), 0);
  EXPECT_EQ(sink.RequiredSize(), 6);
  EXPECT_EQ(sink.PutByte('x'), 0);
  EXPECT_EQ(sink.RequiredSize(), 7);
  // A refused unit counts as two bytes: 6 + 1 + 2 = 9.
  EXPECT_EQ(sink.PutUnit16(0x4142), 0);
  EXPECT_EQ(sink.RequiredSize(), 9);
  EXPECT_TRUE(buffer.GuardIntact());
}

TEST(MemByteSinkTest, NeverSplitsAUnit) {
  Guarded buffer(3);
  MemByteSink sink(buffer.data(), 3);
  EXPECT_EQ(sink.PutUnit16(0x4241), 1);
  EXPECT_EQ(buffer.Stored(2), "AB");
  // One byte of room is left, so neither half is stored and the third byte stays '#', while the
  // count goes from 2 to 4.
  EXPECT_EQ(sink.PutUnit16(0x4443), 0);
  EXPECT_EQ(buffer.Stored(3), "AB#");
  EXPECT_EQ(sink.RequiredSize(), 4);
  EXPECT_EQ(sink.IsGood(), 0);
}

TEST(MemByteSinkTest, CountedStringsCopyAsFarAsTheCapacityAllows) {
  struct Case {
    const char* name;
    int capacity;
    int before;  // bytes written first
    int length;
    int wantResult;
    std::string wantStored;
    int wantRequired;
  } cases[] = {
      {"fits", 8, 1, 5, 1, "-hello", 6},        {"two_of_room", 3, 1, 5, 0, "-he", 6},
      {"zero_length_good", 2, 1, 0, 1, "-", 1}, {"zero_length_after_overflow", 0, 1, 0, 0, "", 1},
      {"capacity_zero", 0, 0, 5, 0, "", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Guarded buffer(c.capacity);
    MemByteSink sink(buffer.data(), c.capacity);
    for (int i = 0; i < c.before; ++i) sink.PutByte('-');
    EXPECT_EQ(sink.PutString("hello", c.length), c.wantResult);
    EXPECT_EQ(buffer.Stored(static_cast<int>(c.wantStored.size())), c.wantStored);
    EXPECT_EQ(sink.RequiredSize(), c.wantRequired);
    EXPECT_TRUE(buffer.GuardIntact());
  }
}

TEST(MemByteSinkTest, FillsExactlyToItsCapacityAndRefusesTheNextWrite) {
  struct Case {
    const char* name;
    std::vector<int> units;  // a write each: a byte, or a unit when above 0xFF
    std::vector<int> want;   // the result of each write
    int required;
  };
  const Case kCases[] = {
      {"bytes_then_byte", {'a', 'b', 'c', 'd', 'e'}, {1, 1, 1, 1, 0}, 5},
      {"units_then_unit", {0x4241, 0x4443, 0x4645}, {1, 1, 0}, 6},
      {"bytes_then_unit", {'a', 'b', 'c', 0x4241}, {1, 1, 1, 0}, 5},
      {"unit_bytes_then_byte", {0x4241, 'c', 'd', 'e'}, {1, 1, 1, 0}, 5},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Guarded buffer(4);
    MemByteSink sink(buffer.data(), 4);
    std::vector<int> got;
    for (int v : c.units) got.push_back(v > 0xFF ? sink.PutUnit16(v) : sink.PutByte(v));
    EXPECT_EQ(got, c.want);
    EXPECT_EQ(sink.RequiredSize(), c.required);
    EXPECT_EQ(sink.IsGood(), 0);
    EXPECT_TRUE(buffer.GuardIntact());
  }
}

TEST(MemByteSinkTest, RequiredSizeSaturatesAtTheLargestInt) {
  MemByteSink sink(nullptr, 0);
  std::string big(1 << 20, 'x');
  // 2100 writes of 1,048,576 bytes come to 2,202,009,600, more than an int holds; the sum passes
  // INT_MAX at the 2048th write.
  for (int i = 0; i < 2100; ++i) sink.PutString(big.c_str(), static_cast<int>(big.size()));
  EXPECT_EQ(sink.RequiredSize(), INT_MAX);
  EXPECT_EQ(sink.PutByte('x'), 0);
  EXPECT_EQ(sink.RequiredSize(), INT_MAX);
  EXPECT_EQ(sink.IsGood(), 0);
}

}  // namespace
}  // namespace lorvex
