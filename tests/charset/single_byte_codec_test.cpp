/*
 * Checks table-driven single-byte charsets in both directions, with expectations worked out from
 * the codec's own tables, written by hand, or taken from iconv. A table gives each row of the
 * repertoire its byte, or 0 where the charset lacks the character, so encoding is a lookup while
 * decoding must choose among rows that share a byte. The parameterised tests walk all rows and all
 * nonzero bytes of five charsets. The last tests take their codecs from CodecSet instead of
 * building them from a table.
 */
#include "charset/codecs/single_byte_codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "charset/codec_set.h"
#include "charset/tables/code_tables.h"
#include "charset/tables/single_byte_exceptions.h"
#include "lorvex.h"
#include "testing/codec_runs.h"
#include "testing/iconv_convert.h"
#include "testing/vector_streams.h"

namespace lorvex {
namespace {

using testing::DecodeRun;
using testing::EncodeRun;

struct SingleByteCharset {
  const char* name;
  int table;  // id - 20
};
// Keep the entries in table order: the shared-byte test uses the table number as an index here to
// find the name.
const SingleByteCharset kTableCharsets[] = {
    {"TCVN3", 0}, {"VPS", 1}, {"VISCII", 2}, {"BKHCM1", 3}, {"VIETWARE_F", 4},
};

// The tables lie end to end with kRepertoireSize bytes each, so table 2 starts at 2 *
// kRepertoireSize.
const uint8_t* TableOf(int k) { return &SingleByteTables[k * kRepertoireSize]; }

SingleByteCodec MakeCodec(int k) { return SingleByteCodec(TableOf(k), kSingleByteSharedBytes[k]); }

// What byte b must decode to, worked out from the rows that have it: an upper-case letter
// sharing its partner's byte yields to the partner; otherwise the first row wins.
RepCode ExpectedDecode(const uint8_t* table, uint8_t b) {
  for (int r = 0; r < kRepertoireSize; ++r) {
    if (table[r] != b) continue;
    // Below row 186 an even row is a capital and the next row its small letter. TCVN3 has 0xB8 at
    // rows 2 and 3, so the search stops at row 2 but answers row 3. VISCII has 0x80 at rows 10 and
    // 186, which are no pair, so row 10 stands.
    const bool yieldsToPartner = r % 2 == 0 && r < 186 && table[r + 1] == b;
    return RepBase + (yieldsToPartner ? r + 1 : r);
  }
  // A byte that no row has decodes to its own value, as 0xC1 does in TCVN3.
  return b;
}

uint8_t ExpectedStandIn(int row) {
  if (row == 201 || row == 202) return '"';
  if (row == 190) return '.';
  return '#';
}

class SingleByteCodecTest : public ::testing::TestWithParam<SingleByteCharset> {};

TEST_P(SingleByteCodecTest, EncodesEveryRowToItsTableByteOrStandIn) {
  SingleByteCodec codec = MakeCodec(GetParam().table);
  const uint8_t* table = TableOf(GetParam().table);
  for (int r = 0; r < kRepertoireSize; ++r) {
    SCOPED_TRACE(r);
    testing::VectorByteSink sink;
    int written = 0;
    EXPECT_EQ(codec.EncodeChar(sink, RepBase + r, written), 1);
    EXPECT_EQ(written, 1);
    const uint8_t want = table[r] != 0 ? table[r] : ExpectedStandIn(r);
    EXPECT_EQ(sink.Text(), std::string(1, static_cast<char>(want)));
  }
}

TEST_P(SingleByteCodecTest, DecodesEveryByte) {
  SingleByteCodec codec = MakeCodec(GetParam().table);
  const uint8_t* table = TableOf(GetParam().table);
  // Starts at 1 because 0 in a table marks a missing row, which ExpectedDecode would take for a
  // match.
  for (int b = 1; b < 256; ++b) {
    SCOPED_TRACE(b);
    auto got = DecodeRun(codec, std::string(1, static_cast<char>(b)));
    ASSERT_EQ(got.codes.size(), 1u);
    EXPECT_EQ(got.codes[0], ExpectedDecode(table, static_cast<uint8_t>(b)));
    EXPECT_EQ(got.consumed[0], 1);
  }
}

TEST_P(SingleByteCodecTest, PlainCodesPassOnlyWhereTheByteIsNoCharacter) {
  SingleByteCodec codec = MakeCodec(GetParam().table);
  const uint8_t* table = TableOf(GetParam().table);
  // A plain code may go out as its own byte only if no row uses that byte, or it would read back
  // as that row's character. In BKHCM1 0x7E belongs to row 14, so a plain '~' becomes '#'.
  std::set<int> used(table, table + kRepertoireSize);
  for (int code = 1; code < 256; ++code) {
    SCOPED_TRACE(code);
    const char want = used.count(code) ? '#' : static_cast<char>(code);
    EXPECT_EQ(EncodeRun(codec, {code}), std::string(1, want));
  }
  // Codes above 0xFF that are outside the repertoire fit no byte, so each gives one '#'.
  EXPECT_EQ(EncodeRun(codec, {0x4E2D, 0x100}), "##");
}

INSTANTIATE_TEST_SUITE_P(AllCharsets, SingleByteCodecTest, ::testing::ValuesIn(kTableCharsets),
                         [](const auto& info) { return std::string(info.param.name); });

// The exception list holds exactly the bytes of non-neighbour rows, each with its first row.
TEST(SingleByteSharedBytesTest, ListsExactlyTheNonNeighbourSharedBytes) {
  for (int k = 0; k < kSingleByteCharsets; ++k) {
    SCOPED_TRACE(kTableCharsets[k].name);
    const uint8_t* table = TableOf(k);
    std::vector<std::pair<int, int>> want;  // byte, first row
    for (int b = 1; b < 256; ++b) {
      std::vector<int> rows;
      for (int r = 0; r < kRepertoireSize; ++r) {
        if (table[r] == b) rows.push_back(r);
      }
      // Two adjacent rows are settled by the rule that a capital yields to its partner and need no
      // entry. Three or more rows need one even if some of them are adjacent.
      const bool neighbours = rows.size() == 2 && rows[1] == rows[0] + 1;
      if (rows.size() > 1 && !neighbours) want.push_back({b, rows[0]});
    }
    std::vector<std::pair<int, int>> listed;
    const SharedByteList list = kSingleByteSharedBytes[k];
    for (int i = 0; i < list.count; ++i)
      listed.push_back({list.entries[i].byte, list.entries[i].row});
    // The order counts too: want is built by rising byte value, so the list must be sorted by
    // byte.
    EXPECT_EQ(listed, want);
  }
}

struct DecodeCase {
  const char* name;
  int table;
  uint8_t byte;
  RepCode want;
};
// These rows are fixed by hand, so they also catch a wrong table entry, which the parameterised
// tests would miss because they take their expectations from the same table.
const DecodeCase kDecodeCases[] = {
    {"tcvn3_b8_is_lower_a_acute", 0, 0xB8, RepBase + 3},
    {"tcvn3_c1_has_no_character", 0, 0xC1, 0xC1},
    {"tcvn3_82_is_low_quote", 0, 0x82, RepBase + 187},
    {"vps_8e_is_a_breve_grave", 1, 0x8E, RepBase + 28},
    {"vps_9e_is_o_horn_grave", 1, 0x9E, RepBase + 124},
    {"viscii_80_is_a_dot_below", 2, 0x80, RepBase + 10},
    {"viscii_d5_is_lower_a_dot_below", 2, 0xD5, RepBase + 11},
    {"viscii_8e_is_e_circumflex_dot", 2, 0x8E, RepBase + 66},
    {"viscii_9e_is_u_dot_below", 2, 0x9E, RepBase + 152},
    {"bkhcm1_7e_is_a_circumflex_acute", 3, 0x7E, RepBase + 14},
    {"bkhcm1_80_is_a_acute", 3, 0x80, RepBase + 2},
    {"bkhcm1_8e_is_i_dot_below", 3, 0x8E, RepBase + 84},
    {"bkhcm1_98_is_a_breve_dot", 3, 0x98, RepBase + 34},
};

TEST(SingleByteCodecTest, DecodesTableOfCases) {
  for (const DecodeCase& c : kDecodeCases) {
    SCOPED_TRACE(c.name);
    SingleByteCodec codec = MakeCodec(c.table);
    auto got = DecodeRun(codec, std::string(1, static_cast<char>(c.byte)));
    ASSERT_EQ(got.codes.size(), 1u);
    EXPECT_EQ(got.codes[0], c.want);
  }
}

struct EncodeCase {
  const char* name;
  int table;
  std::vector<RepCode> codes;
  std::string want;
};
// Sharing a byte makes encoding one-way for some rows: in VISCII rows 10 and 186 both give 0x80,
// which decodes to row 10.
const EncodeCase kEncodeCases[] = {
    {"tcvn3_upper_a_acute_shares_lower", 0, {RepBase + 2}, "\xB8"},
    {"tcvn3_plain_c1_round_trips", 0, {0xC1}, "\xC1"},
    {"viscii_a_dot_below_and_euro_share",
     2,
     {RepBase + 10, RepBase + 186, RepBase + 11},
     "\x80\x80\xD5"},
    {"bkhcm1_plain_tilde_is_taken", 3, {'~', RepBase + 14}, "#~"},
    {"vps_quotes_ellipsis_euro",
     1,
     {RepBase + 201, RepBase + 202, RepBase + 190, RepBase + 186},
     "\"\".#"},
    {"plain_ascii_passes", 0, {'!', ' ', '0'}, "! 0"},
};

TEST(SingleByteCodecTest, EncodesTableOfCases) {
  for (const EncodeCase& c : kEncodeCases) {
    SCOPED_TRACE(c.name);
    SingleByteCodec codec = MakeCodec(c.table);
    EXPECT_EQ(EncodeRun(codec, c.codes), c.want);
  }
}

TEST(SingleByteCodecTest, ReportsARefusedByteAndNothingFromAnEmptySource) {
  SingleByteCodec codec = MakeCodec(0);
  testing::VectorByteSink full(0);
  int written = 0;
  EXPECT_EQ(codec.EncodeChar(full, RepBase + 3, written), 0);
  // written is 1 although the sink refused the byte, so only the return value tells of the
  // failure.
  EXPECT_EQ(written, 1);

  testing::VectorByteSource empty(testing::BytesOf(""));
  RepCode code;
  // Starts at 7 so that the 0 below proves the codec set it.
  int consumed = 7;
  EXPECT_EQ(codec.DecodeChar(empty, code, consumed), 0);
  EXPECT_EQ(consumed, 0);
}

}  // namespace
}  // namespace lorvex

namespace lorvex {
namespace {

// The bytes where this library's VISCII reads otherwise than glibc's, and why. None remain
// since the capitals below 0x20 and Õ at 0xA0 decode; a new difference must be listed here.
struct VisciiDifference {
  uint8_t byte;
  const char* reason;
};
const std::vector<VisciiDifference> kVisciiDifferences = {};

TEST(SingleByteCodecTest, VisciiDecodesAsGlibcIconvBarTheListedBytes) {
  CodecSet codecs;
  CharsetCodec* codec = codecs.GetCodec(LORVEX_VISCII);
  ASSERT_NE(codec, nullptr);
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    testing::Bytes reference;
    const bool known =
        testing::IconvConvert("UTF-8", "VISCII", {static_cast<uint8_t>(b)}, reference);
    // Byte 0 serves as the probe for whether iconv knows VISCII at all. GTEST_SKIP returns from
    // the test, so no other byte is tried then.
    if (!known && b == 0) GTEST_SKIP() << "no VISCII in this iconv";
    const std::string ours =
        testing::Utf8Text(DecodeRun(*codec, std::string(1, static_cast<char>(b))).codes);
    const bool listed = std::any_of(kVisciiDifferences.begin(), kVisciiDifferences.end(),
                                    [b](const VisciiDifference& d) { return d.byte == b; });
    // Checks both ways: a difference that is not listed fails, and so does a listed byte on which
    // the two agree.
    EXPECT_EQ(ours != std::string(reference.begin(), reference.end()), listed)
        << "ours " << ours << ", iconv " << std::string(reference.begin(), reference.end());
  }
}

}  // namespace
}  // namespace lorvex

namespace lorvex {
namespace {

// Decode-only: the capitals are read from their standard bytes, and written as the table says.
TEST(SingleByteCodecTest, DecodeOnlyCapitalsAreReadButNotWritten) {
  // text holds the letters in the order of bytes, so VISCII 0x02 reads as Ẳ.
  const struct {
    CharsetId id;
    std::string bytes;
    const char* text;
  } kCases[] = {
      {LORVEX_VISCII, "\x02\x05\x06\x14\x19\x1E\xA0", "ẲẴẪỶỸỴÕ"},
      {LORVEX_VPS, "\x02\x03\x04\x05\x06\x10\x11\x12\x13\x14\x15\x19\x1C\x1D", "ẠẬẶẸỆỊỌỘỢỤỰỴẪỮ"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    CodecSet codecs;
    CharsetCodec* codec = codecs.GetCodec(c.id);
    ASSERT_NE(codec, nullptr);
    const testing::Decoded decoded = DecodeRun(*codec, c.bytes);
    EXPECT_EQ(testing::Utf8Text(decoded.codes), c.text);
    const std::string written = EncodeRun(*codec, decoded.codes);
    // Decoding and encoding again does not restore these bytes: Ẳ read from 0x02 goes out as some
    // byte from 0x20 up, never as a control code.
    for (char byte : written) EXPECT_GE(static_cast<uint8_t>(byte), 0x20) << written;
    // A plain control code is written as it is.
    EXPECT_EQ(EncodeRun(*codec, {RepCode{0x02}}), "\x02");
  }
}

}  // namespace
}  // namespace lorvex
