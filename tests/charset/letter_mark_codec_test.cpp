/*
 * Checks LetterMarkCodec with the three double-byte tables, in which a character is either one
 * byte or a letter byte followed by a mark byte. The parameterized tests derive their expectations
 * from the table itself and run once per charset. The plain tests after them use hand-written
 * bytes of the first table, and the last one has a sink that refuses the second byte of a form.
 */
#include "charset/codecs/letter_mark_codec.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "charset/tables/code_tables.h"
#include "testing/codec_runs.h"
#include "testing/vector_streams.h"

namespace lorvex {
namespace {

using testing::DecodeRun;
using testing::EncodeRun;

struct DoubleByteCharset {
  const char* name;
  int table;  // id - 40
};
// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
const DoubleByteCharset kTableCharsets[] = {{"VNI", 0}, {"BKHCM2", 1}, {"VIETWARE_X", 2}};

// The tables lie end to end in one array, kRepertoireSize entries each, so table 2 starts at entry
// 2 * kRepertoireSize.
const uint16_t* TableOf(int k) { return &DoubleByteTables[k * kRepertoireSize]; }

std::string FormBytes(uint16_t form) {
  std::string s(1, static_cast<char>(form & 0xFF));
  if (form > 0xFF) s.push_back(static_cast<char>(form >> 8));
  return s;
}

// The row whose one-byte form is b, or -1.
int RowOfByte(const uint16_t* table, uint8_t b) {
  // A two-byte form is above 0xFF and so can never equal b.
  for (int r = 0; r < kRepertoireSize; ++r) {
    if (table[r] == b) return r;
  }
  return -1;
}

class DoubleByteCodecTest : public ::testing::TestWithParam<DoubleByteCharset> {};

TEST_P(DoubleByteCodecTest, EveryRowEncodesToItsFormAndDecodesBack) {
  const uint16_t* table = TableOf(GetParam().table);
  LetterMarkCodec codec(table);
  for (int r = 0; r < kRepertoireSize; ++r) {
    SCOPED_TRACE(r);
    const std::string form = FormBytes(table[r]);
    testing::VectorByteSink sink;
    int written = 0;
    // EncodeChar is called directly here, because its return value and byte count are checked
    // along with the bytes.
    EXPECT_NE(codec.EncodeChar(sink, RepBase + r, written), 0);
    EXPECT_EQ(sink.Text(), form);
    EXPECT_EQ(written, static_cast<int>(form.size()));

    auto got = DecodeRun(codec, form);
    ASSERT_EQ(got.codes.size(), 1u);
    EXPECT_EQ(got.codes[0], RepBase + r);
    EXPECT_EQ(got.consumed[0], static_cast<int>(form.size()));
  }
}

// A mark byte alone stands for nothing; a letter cut off from its mark is the base letter.
TEST_P(DoubleByteCodecTest, SplitTwoByteFormsGiveBaseLetterAndNoChar) {
  const uint16_t* table = TableOf(GetParam().table);
  LetterMarkCodec codec(table);
  for (int r = 0; r < kRepertoireSize; ++r) {
    if (table[r] <= 0xFF) continue;
    SCOPED_TRACE(r);
    const uint8_t letter = table[r] & 0xFF;
    const uint8_t mark = table[r] >> 8;
    auto alone = DecodeRun(codec, std::string(1, static_cast<char>(mark)));
    ASSERT_EQ(alone.codes.size(), 1u);
    EXPECT_EQ(alone.codes[0], NoChar);
    EXPECT_EQ(alone.consumed[0], 1);

    auto cut = DecodeRun(codec, std::string(1, static_cast<char>(letter)));
    ASSERT_EQ(cut.codes.size(), 1u);
    // In the first table 41 D9 is RepBase + 2; cut after 41 it must give RepBase + 0, the row
    // whose form is 41 alone.
    EXPECT_EQ(cut.codes[0], RepBase + RowOfByte(table, letter));
    EXPECT_EQ(cut.consumed[0], 1);
  }
}

TEST_P(DoubleByteCodecTest, PlainCodesPassOnlyWhereTheByteIsNeitherCharacterNorMark) {
  const uint16_t* table = TableOf(GetParam().table);
  LetterMarkCodec codec(table);
  std::set<int> used;
  // For a two-byte form only the mark is added, since its letter byte is the one-byte form of
  // another row and enters the set there.
  for (int r = 0; r < kRepertoireSize; ++r) used.insert(table[r] > 0xFF ? table[r] >> 8 : table[r]);
  for (int code = 1; code < 256; ++code) {
    SCOPED_TRACE(code);
    // Even the plain code 0x41 gives '#' in the first table, because that byte reads back as
    // RepBase + 0 and not as 0x41.
    const char want = used.count(code) ? '#' : static_cast<char>(code);
    EXPECT_EQ(EncodeRun(codec, {code}), std::string(1, want));
  }
  EXPECT_EQ(EncodeRun(codec, {0x4E2D}), "#");
}

INSTANTIATE_TEST_SUITE_P(AllCharsets, DoubleByteCodecTest, ::testing::ValuesIn(kTableCharsets),
                         [](const auto& info) { return std::string(info.param.name); });

struct VniCase {
  const char* name;
  std::string bytes;
  std::vector<RepCode> codes;
  std::vector<int> consumed;
};
// The consumed counts show where a pair was joined: 41 D9 is one step of 2 bytes, 42 D9 two steps
// of 1. The case with a zero byte passes its length, as the string would otherwise end before it.
const VniCase kVniCases[] = {
    {"letter_and_mark", "\x41\xD9", {RepBase + 2}, {2}},
    {"mark_alone", "\xD9", {NoChar}, {1}},
    {"mark_after_consonant", "\x42\xD9", {RepBase + 36, NoChar}, {1, 1}},
    {"letter_at_end", "\x41", {RepBase + 0}, {1}},
    {"letter_before_zero_byte", std::string("\x41\0", 2), {RepBase + 0, 0}, {1, 1}},
    {"unassigned_byte_is_plain", "!\x82", {'!', RepBase + 187}, {1, 1}},
    {"one_byte_toned_letter", "\xF1\xD2", {RepBase + 43, RepBase + 84}, {1, 1}},
};

TEST(DoubleByteCodecTest, DecodesVniTableOfCases) {
  LetterMarkCodec codec(TableOf(0));
  for (const VniCase& c : kVniCases) {
    SCOPED_TRACE(c.name);
    auto got = DecodeRun(codec, c.bytes);
    EXPECT_EQ(got.codes, c.codes);
    EXPECT_EQ(got.consumed, c.consumed);
  }
}

TEST(DoubleByteCodecTest, ReportsARefusedSecondByte) {
  LetterMarkCodec codec(TableOf(0));
  testing::VectorByteSink sink(1);
  int written = 0;
  // The form is 41 D9 and the sink takes one byte: the call returns 0, yet written counts both
  // bytes and the first one stays in the sink.
  EXPECT_EQ(codec.EncodeChar(sink, RepBase + 2, written), 0);
  EXPECT_EQ(written, 2);
  EXPECT_EQ(sink.Text(), "A");
}

}  // namespace
}  // namespace lorvex
