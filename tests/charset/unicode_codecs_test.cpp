/*
 * Checks the codecs of charsets 0 to 4 and 6 against fixed bytes in both directions. Expected
 * forms are worked out apart from the codecs, through iconv, printf formats and the UniCompTable,
 * or are spelled out in the case tables. The round trip encodes each repertoire row, compares the
 * bytes and decodes them again; the tables then cover malformed, cut-off and unusual input and
 * output that the round trip cannot reach. Charset 6 carries state from one written character to
 * the next, so its tests depend on where a run begins and on which codec instance is used.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "charset/codec_set.h"
#include "charset/codecs/hex_escape_codec.h"
#include "charset/tables/code_tables.h"
#include "testing/codec_runs.h"
#include "testing/iconv_convert.h"
#include "testing/vector_streams.h"

namespace lorvex {
namespace {

using testing::Bytes;
using testing::BytesOf;
using testing::DecodeAll;
using testing::Decoded;
using testing::EncodeAll;
using testing::UnitBytes;
using testing::VectorByteSink;
using testing::VectorByteSource;

// Codes from RepBase up stand for repertoire rows, smaller ones for plain 16-bit units. Among the
// letters an even row is the capital and the next odd row its small form: R(14) is Ấ, R(15) is ấ.
constexpr RepCode R(int index) { return RepBase + index; }

// The expected form of repertoire row i in a Unicode-family charset, written plainly.
Bytes ExpectedForm(CharsetId id, int i) {
  const uint16_t unit = Repertoire[i];
  // The longest text written here is a reference such as &#65535; with eight characters and the
  // closing zero, so 16 bytes leave room.
  char text[16];
  switch (id) {
    case 0:
      return UnitBytes({unit});
    case 1:
      return testing::IconvFromUnit("UTF-8", unit);
    case 2:
      if (unit < 0x80) return Bytes{static_cast<uint8_t>(unit)};
      std::snprintf(text, sizeof text, "&#%u;", unsigned{unit});
      return BytesOf(text);
    case 3:
      if (unit < 0x80) return Bytes{static_cast<uint8_t>(unit)};
      std::snprintf(text, sizeof text, "&#x%X;", unsigned{unit});
      return BytesOf(text);
    case 4: {
      // The low half of an entry is the letter and the high half its tone mark, zero when there is
      // none. Ấ is stored as 0x030100C2 and gives the units 0x00C2, 0x0301; writing the zero half
      // as well would add a false NUL unit after untoned letters.
      const uint32_t form = UniCompTable[i];
      if ((form >> 16) == 0) return UnitBytes({static_cast<uint16_t>(form)});
      return UnitBytes({static_cast<uint16_t>(form), static_cast<uint16_t>(form >> 16)});
    }
    case 6:  // on an instance that has written no escape yet
      // Units up to 0xFF stay single bytes, so á is the byte 0xE1, while ấ needs the six
      // characters \x1EA5.
      if (unit <= 0xFF) return Bytes{static_cast<uint8_t>(unit)};
      std::snprintf(text, sizeof text, "\\x%X", unsigned{unit});
      return BytesOf(text);
  }
  // A charset without a case above gets an empty form, which makes the comparison in the round
  // trip fail as soon as its encoder writes a byte.
  return {};
}

// Each id listed here needs its own case in ExpectedForm.
const CharsetId kUnicodeFamily[] = {0, 1, 2, 3, 4, 6};

TEST(UnicodeCodecsTest, EveryRepertoireCharacterRoundTrips) {
  CodecSet registry;
  for (CharsetId id : kUnicodeFamily) {
    CharsetCodec* codec = registry.GetCodec(id);
    ASSERT_NE(codec, nullptr) << id;
    for (int i = 0; i < kRepertoireSize; ++i) {
      SCOPED_TRACE("charset " + std::to_string(id) + " row " + std::to_string(i));
      codec->BeginDecode();  // clears the escape state of id 6
      int written = 0;
      const Bytes form = EncodeAll(*codec, {R(i)}, &written);
      EXPECT_EQ(form, ExpectedForm(id, i));
      EXPECT_EQ(written, static_cast<int>(form.size()));
      const Decoded decoded = DecodeAll(*codec, form);
      EXPECT_EQ(decoded.codes, std::vector<RepCode>{R(i)});
      // A single count equal to the whole form shows that it was read as one character: Ấ in
      // charset 4 must report 4 bytes, not 2 and 2.
      EXPECT_EQ(decoded.consumed, std::vector<int>{static_cast<int>(form.size())});
    }
  }
}

struct DecodeCase {
  const char* name;
  // Charsets that must all read the input alike; 2 and 3 write different references but both read
  // decimal and hexadecimal ones.
  std::vector<CharsetId> ids;
  Bytes input;
  std::vector<RepCode> codes;
  // Bytes taken by each code, in step with codes. Unless cutOff is set, they add up to the input's
  // size.
  std::vector<int> consumed;
  // Set when the input ends inside a character that yields no code. An unfinished reference such
  // as &# does not count, since it still reads as an ampersand.
  bool cutOff;
};

Bytes B(std::initializer_list<uint8_t> bytes) { return Bytes(bytes); }

// A broken sequence gives one code for the bytes already taken, and the byte that broke it is read
// afresh: E1 BA 41 is NoChar over two bytes, then A. A reference that is not closed in time
// collapses to an ampersand and loses its digits: &#123456; takes seven bytes up to the 5, then
// reads 6 and the semicolon as themselves. Backslash escapes stop after four digits, so \xABCDE is
// 0xABCD and then E. Charset 4 joins one letter with one mark, which leaves A, circumflex and
// acute as three codes.
const DecodeCase kDecodeCases[] = {
    {"utf8_two_bytes", {1}, B({0xC3, 0xA1}), {R(3)}, {2}, false},
    {"utf8_three_bytes", {1}, B({0xE1, 0xBA, 0xA5}), {R(15)}, {3}, false},
    {"utf8_outside_letters", {1}, B({0xE2, 0x82, 0xAC}), {R(186)}, {3}, false},
    {"utf8_lone_lead_at_end", {1}, B({0xC3}), {}, {}, true},
    {"utf8_cut_after_two_of_three", {1}, B({0xE1, 0xBA}), {}, {}, true},
    {"utf8_lead_then_ascii", {1}, B({0xC3, 0x41}), {NoChar, R(0)}, {1, 1}, false},
    {"utf8_bad_third_byte", {1}, B({0xE1, 0xBA, 0x41}), {NoChar, R(0)}, {2, 1}, false},
    {"utf8_four_byte_form",
     {1},
     B({0xF0, 0x9F, 0x98, 0x80}),
     {NoChar, NoChar, NoChar, NoChar},
     {1, 1, 1, 1},
     false},
    {"utf8_stray_continuation", {1}, B({0x80, 0x61}), {NoChar, R(1)}, {1, 1}, false},
    {"utf8_overlong_not_checked", {1}, B({0xC0, 0x80}), {0}, {2}, false},
    {"utf8_surrogate_not_checked", {1}, B({0xED, 0xA0, 0x80}), {0xD800}, {3}, false},
    {"ncr_decimal", {2, 3}, BytesOf("&#7843;"), {R(7)}, {7}, false},
    {"ncr_hex", {2, 3}, BytesOf("&#x1EA3;"), {R(7)}, {8}, false},
    {"ncr_hex_upper_x_lower_digits", {2, 3}, BytesOf("&#X1ea3;"), {R(7)}, {8}, false},
    {"ncr_leading_zeros", {2, 3}, BytesOf("&#x0041;"), {R(0)}, {8}, false},
    {"ncr_no_semicolon", {2, 3}, BytesOf("&#65 "), {'&', ' '}, {4, 1}, false},
    {"ncr_six_digits", {2, 3}, BytesOf("&#123456;"), {'&', '6', ';'}, {7, 1, 1}, false},
    {"ncr_five_hex_digits", {2, 3}, BytesOf("&#x1EA3F;"), {'&', R(68), ';'}, {7, 1, 1}, false},
    {"ncr_no_digits", {2, 3}, BytesOf("&#;"), {0}, {3}, false},
    {"ncr_ampersand_twice", {2, 3}, BytesOf("&&#65;"), {'&', R(0)}, {1, 5}, false},
    {"ncr_hash_at_end", {2, 3}, BytesOf("&#"), {'&'}, {2}, false},
    {"ncr_ampersand_alone", {2, 3}, BytesOf("&x"), {'&', R(171)}, {1, 1}, false},
    // One unit cannot hold it; the plain-text reader takes such references whole.
    {"ncr_value_above_16_bits", {2, 3}, BytesOf("&#70000;"), {0xFFFD}, {8}, false},
    {"ucs2_letter", {0}, UnitBytes({0x1EA5}), {R(15)}, {2}, false},
    {"ucs2_outside_repertoire", {0}, UnitBytes({0x4E00}), {0x4E00}, {2}, false},
    {"ucs2_odd_byte", {0}, B({0x41}), {}, {}, true},
    {"unicomp_letter_and_mark", {4}, UnitBytes({0x0041, 0x0301}), {R(2)}, {4}, false},
    {"unicomp_precomposed", {4}, UnitBytes({0x00C1}), {R(2)}, {2}, false},
    {"unicomp_circumflex_and_mark", {4}, UnitBytes({0x00C2, 0x0301}), {R(14)}, {4}, false},
    {"unicomp_fully_decomposed",
     {4},
     UnitBytes({0x0041, 0x0302, 0x0301}),
     {R(0), 0x0302, 0x0301},
     {2, 2, 2},
     false},
    {"unicomp_precomposed_and_mark",
     {4},
     UnitBytes({0x00C1, 0x0301}),
     {R(2), 0x0301},
     {2, 2},
     false},
    {"unicomp_mark_after_outside_unit",
     {4},
     UnitBytes({0x4E00, 0x0301}),
     {0x4E00, 0x0301},
     {2, 2},
     false},
    {"unicomp_zero_after_letter", {4}, UnitBytes({0x0061, 0x0000}), {R(1), 0}, {2, 2}, false},
    {"hex_escape_letter", {6}, BytesOf("\\x1EA5"), {R(15)}, {6}, false},
    {"hex_latin1_byte", {6}, B({0xE1}), {R(3)}, {1}, false},
    {"hex_escape_latin1", {6}, BytesOf("\\xE1"), {R(3)}, {4}, false},
    {"hex_escape_upper_x", {6}, BytesOf("\\X41"), {R(0)}, {4}, false},
    {"hex_escape_without_digits", {6}, BytesOf("\\xg"), {0, R(71)}, {2, 1}, false},
    {"hex_escape_five_digits", {6}, BytesOf("\\xABCDE"), {0xABCD, R(44)}, {6, 1}, false},
    {"hex_backslash_alone", {6}, BytesOf("\\a"), {'\\', R(1)}, {1, 1}, false},
};

TEST(UnicodeCodecsTest, DecodesTableOfCases) {
  CodecSet registry;
  for (const DecodeCase& c : kDecodeCases) {
    for (CharsetId id : c.ids) {
      SCOPED_TRACE(std::string(c.name) + " charset " + std::to_string(id));
      CharsetCodec& codec = *registry.GetCodec(id);
      const Decoded decoded = DecodeAll(codec, c.input);
      EXPECT_EQ(decoded.codes, c.codes);
      EXPECT_EQ(decoded.consumed, c.consumed);
      EXPECT_EQ(decoded.cutOff, c.cutOff);

      // A source that shows its end only after a failed read (a file) gives the same codes.
      VectorByteSource lazy(c.input, VectorByteSource::EndMode::Lazy);
      std::vector<RepCode> codes;
      RepCode code = 0;
      // This pass calls DecodeChar directly and ends at its first zero return, so it compares only
      // the codes, not the counts or the cut-off flag.
      int consumed = 0;
      while (codec.DecodeChar(lazy, code, consumed) != 0) codes.push_back(code);
      EXPECT_EQ(codes, c.codes);
    }
  }
}

struct EncodeCase {
  const char* name;
  CharsetId id;
  std::vector<RepCode> codes;
  Bytes output;
};

// The ampersand is written as a reference because a bare one could start a reference when read
// back. Charset 6 escapes hexadecimal digits that follow an escape for a like reason: a plain A
// after \x100 would read as the single unit 0x100A.
const EncodeCase kEncodeCases[] = {
    {"utf8_euro", 1, {R(186)}, B({0xE2, 0x82, 0xAC})},
    {"utf8_plain_codes",
     1,
     {0x7F, 0x80, 0x7FF, 0x800, 0xFFFF},
     B({0x7F, 0xC2, 0x80, 0xDF, 0xBF, 0xE0, 0xA0, 0x80, 0xEF, 0xBF, 0xBF})},
    {"ncr_dec_letters", 2, {R(7), R(47), R(0), '&'}, BytesOf("&#7843;&#233;A&#38;")},
    {"ncr_dec_plain_codes", 2, {0x80, 0xFFFF, 0x7F}, BytesOf("&#128;&#65535;\x7F")},
    {"ncr_hex_letters", 3, {R(7), R(47), R(0), '&'}, BytesOf("&#x1EA3;&#xE9;A&#x26;")},
    {"ncr_hex_plain_codes", 3, {0x80, 0xFFFF}, BytesOf("&#x80;&#xFFFF;")},
    {"unicomp_toned_and_plain",
     4,
     {R(14), R(12), 0x4E00},
     UnitBytes({0x00C2, 0x0301, 0x00C2, 0x4E00})},
    {"ucs2_outside_letters_and_plain", 0, {R(187), 0x4E00}, UnitBytes({0x201A, 0x4E00})},
    {"hex_latin1_as_bytes", 6, {R(38), R(3)}, B({0x43, 0xE1})},
    {"hex_digit_after_escape", 6, {R(15), R(0)}, BytesOf("\\x1EA5\\x41")},
    {"hex_plain_above_latin1", 6, {0x100, 0xFFFF}, BytesOf("\\x100\\xFFFF")},
    // A backslash is escaped, and the hexadecimal digits after it with it.
    {"hex_backslash", 6, {'C', '\\', 'x', '4', '1'}, BytesOf("C\\x5Cx\\x34\\x31")},
};

TEST(UnicodeCodecsTest, EncodesTableOfCases) {
  for (const EncodeCase& c : kEncodeCases) {
    SCOPED_TRACE(c.name);
    CodecSet registry;  // a fresh backslash-x codec for every case
    int written = 0;
    EXPECT_EQ(EncodeAll(*registry.GetCodec(c.id), c.codes, &written), c.output);
    EXPECT_EQ(written, static_cast<int>(c.output.size()));
  }
}

TEST(HexEscapeCodecTest, EscapesHexDigitsFromTheFirstEscapeToTheEndOfTheRun) {
  HexEscapeCodec codec(Repertoire);
  // B and A are hexadecimal digits and G is not, so escape state left over from an earlier run
  // would show as \x42\x41G.
  const std::vector<RepCode> bag = {R(36), R(0), R(70)};  // B A G
  EXPECT_EQ(EncodeAll(codec, bag), BytesOf("BAG"));
  EXPECT_EQ(EncodeAll(codec, {R(15), R(0), R(36)}), BytesOf("\\x1EA5\\x41\\x42"));
  // Every run starts afresh, so a run encodes alike whatever ran before it.
  EXPECT_EQ(EncodeAll(codec, bag), BytesOf("BAG"));
  codec.BeginDecode();
  EXPECT_EQ(EncodeAll(codec, bag), BytesOf("BAG"));
}

TEST(UnicodeCodecsTest, EncodeReportsARefusingSink) {
  struct Case {
    CharsetId id;
    RepCode code;
    size_t capacity;  // one byte short of the form
  };
  const Case kCases[] = {{0, R(15), 1}, {1, R(186), 2}, {2, R(7), 6},
                         {3, R(7), 7},  {4, R(14), 3},  {6, R(15), 5}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.id);
    CodecSet registry;
    CharsetCodec& codec = *registry.GetCodec(c.id);
    int written = 0;
    // The sink refuses the last byte of the form, as with &#7843; which needs 7 bytes and gets 6.
    // For charset 4 the limit of 3 falls inside the tone mark, after the letter has fitted.
    VectorByteSink tight(c.capacity);
    EXPECT_EQ(codec.EncodeChar(tight, c.code, written), 0);
    VectorByteSink roomy(c.capacity + 1);
    // The same codec is used again after the refusal and must still write the whole form; the
    // count is compared only for this successful call.
    EXPECT_NE(codec.EncodeChar(roomy, c.code, written), 0);
    EXPECT_EQ(written, static_cast<int>(c.capacity + 1));
  }
}

}  // namespace
}  // namespace lorvex
