/*
 * Checks LetterMarkCodec with the two CP1258 tables, where a character can have a second form
 * besides the main one. Decoding has to accept both forms, while encoding writes the main one
 * only. The first test walks the whole repertoire against the tables, and the others pin down
 * chosen byte sequences and codes by hand.
 */
#include <gtest/gtest.h>

#include <string>

#include "charset/codecs/letter_mark_codec.h"
#include "charset/tables/code_tables.h"
#include "testing/codec_runs.h"
#include "testing/vector_streams.h"

namespace lorvex {
namespace {

using testing::DecodeRun;
using testing::EncodeRun;

// Gives the bytes in stream order, low byte first: 0xEC41 becomes 41 EC, and a form up to 0xFF
// stays one byte.
std::string FormBytes(uint16_t form) {
  std::string s(1, static_cast<char>(form & 0xFF));
  if (form > 0xFF) s.push_back(static_cast<char>(form >> 8));
  return s;
}

LetterMarkCodec MakeCodec() { return LetterMarkCodec(Cp1258Table.data(), Cp1258AltTable.data()); }

TEST(Cp1258CodecTest, EveryRowEncodesToItsFormAndBothFormsDecodeBack) {
  LetterMarkCodec codec = MakeCodec();
  for (int r = 0; r < kRepertoireSize; ++r) {
    SCOPED_TRACE(r);
    const std::string form = FormBytes(Cp1258Table[r]);
    EXPECT_EQ(EncodeRun(codec, {RepBase + r}), form);
    for (uint16_t read : {Cp1258Table[r], Cp1258AltTable[r]}) {
      const std::string bytes = FormBytes(read);
      auto got = DecodeRun(codec, bytes);
      ASSERT_EQ(got.codes.size(), 1u);
      EXPECT_EQ(got.codes[0], RepBase + r);
      EXPECT_EQ(got.consumed[0], static_cast<int>(bytes.size()));
    }
  }
}

struct Cp1258Case {
  const char* name;
  std::string bytes;
  std::vector<RepCode> codes;
};
// A tone byte joins only a letter that has a form with it: E2 EC is one character, while E1,
// already toned, leaves EC behind as NoChar.
const Cp1258Case kCases[] = {
    {"precomposed_a_acute", "\xC1", {RepBase + 2}},
    {"a_and_combining_acute", "\x41\xEC", {RepBase + 2}},
    {"combining_tones_alone", "\xCC\xD2\xDE\xEC\xF2", {NoChar, NoChar, NoChar, NoChar, NoChar}},
    {"circumflex_letter_takes_tone", "\xE2\xEC", {RepBase + 15}},
    {"precomposed_letter_then_tone", "\xE1\xEC", {RepBase + 3, NoChar}},
    {"s_caron_and_low_quote", "\x8A\x82", {RepBase + 195, RepBase + 187}},
    {"unassigned_byte_is_plain", "\xA9", {0xA9}},
};

TEST(Cp1258CodecTest, DecodesTableOfCases) {
  LetterMarkCodec codec = MakeCodec();
  for (const Cp1258Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecodeRun(codec, c.bytes).codes, c.codes);
  }
}

TEST(Cp1258CodecTest, WritesOnlyTheMainFormsAndGuardsItsBytes) {
  LetterMarkCodec codec = MakeCodec();
  // RepBase + 2 can also be read from the single byte C1, yet it is written as 41 EC.
  EXPECT_EQ(EncodeRun(codec, {RepBase + 2, RepBase + 195}), "\x41\xEC\x8A");
  // 0xC1 is read as Á and 0xEC as a tone, so neither may pass as a plain byte.
  EXPECT_EQ(EncodeRun(codec, {0xC1, 0xEC, 0xA9, 0x4E2D}), "##\xA9#");
}

}  // namespace
}  // namespace lorvex
