/*
 * Tests the VIQR codec, which spells Vietnamese letters as a base letter followed by mark
 * characters. The fixture builds the codec from a settings record, a set of address patterns and a
 * vowel table, and tests change the settings between runs. Decoding is checked for text and for
 * the bytes each character takes, in the normal state and in the cautious one. Encoding is checked
 * for the backslashes that stop punctuation from being read as a mark. The last test saves and
 * restores the decoder's state around a trial decode.
 */
#include "charset/codecs/viqr_codec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "charset/tables/code_tables.h"
#include "testing/codec_runs.h"
#include "testing/vector_streams.h"

namespace lorvex {
namespace {

using testing::DecodeRun;
using testing::EncodeRun;
using testing::Utf8Text;

// DecodeRun going on in the codec's current state (no BeginDecode).
testing::Decoded ContinueRun(CharsetCodec& codec, const std::string& bytes) {
  testing::VectorByteSource source(testing::BytesOf(bytes));
  testing::Decoded out;
  RepCode code;
  int consumed;
  while (!source.AtEnd() && codec.DecodeChar(source, code, consumed)) {
    out.codes.push_back(code);
    out.consumed.push_back(consumed);
  }
  return out;
}

// Code of the repertoire character with this (BMP) code point.
RepCode Rep(uint16_t unit) {
  for (int i = 0; i < kRepertoireSize; ++i) {
    if (Repertoire[i] == unit) return RepBase + i;
  }
  // Marks the test as failed but does not stop it, so a value still has to be returned.
  ADD_FAILURE() << "not in the repertoire: " << unit;
  return NoChar;
}

// Codes of UTF-8 text: repertoire characters where they are in it, else plain code points.
std::vector<RepCode> Codes(const std::string& utf8) {
  std::vector<RepCode> out;
  for (size_t i = 0; i < utf8.size();) {
    // The lead byte alone decides the length, one to three bytes, and nothing is validated. That
    // is enough for the literals in these tables, which hold no character beyond 16 bits.
    const uint8_t b = static_cast<uint8_t>(utf8[i]);
    uint32_t u;
    if (b < 0x80) {
      u = b, i += 1;
    } else if (b < 0xE0) {
      u = ((b & 0x1F) << 6) | (utf8[i + 1] & 0x3F), i += 2;
    } else {
      u = ((b & 0x0F) << 12) | ((utf8[i + 1] & 0x3F) << 6) | (utf8[i + 2] & 0x3F), i += 3;
    }
    RepCode code = static_cast<RepCode>(u);
    for (int k = 0; k < kRepertoireSize; ++k) {
      if (Repertoire[k] == u) code = RepBase + k;
    }
    out.push_back(code);
  }
  return out;
}

class ViqrCodecTest : public ::testing::Test {
 protected:
  ViqrCodecTest() {
    const char* patterns[] = {"://", "@", "mailto:", "email:", "news:"};
    matchers_.Init(patterns, 5);
    vowels_.fill(0);
    // The cast keeps the index within 0 to 255 even where char is signed.
    for (char c : std::string("AEIOUYaeiouy")) vowels_[static_cast<uint8_t>(c)] = 1;
  }

  // Decodes a whole run that starts in the cautious state of text after a UTF-8 character.
  testing::Decoded DecodeCautious(const std::string& bytes) {
    // The order matters, since BeginDecode would end a caution set before it.
    codec_.BeginDecode();
    codec_.SetCautious();
    return ContinueRun(codec_, bytes);
  }

  CodecSettings settings_;
  PatternMatcherSet matchers_;
  VowelFlags vowels_;
  // Declared last because members are built in this order and the codec takes the three above. The
  // constructor's body fills the patterns and vowels only afterwards, and tests alter settings_
  // later still, so the codec has to see these members as they are at the time of use.
  ViqrCodec codec_{ViqrTable, settings_, matchers_, vowels_};
};

struct DecodeCase {
  std::string input;
  std::string want;  // UTF-8
  std::vector<int> consumed;
};
const DecodeCase kDecodeCases[] = {
    {"Vie^.t Nam", "Việt Nam", {1, 1, 3, 1, 1, 1, 1, 1}},
    {"ddu+o+`ng", "đường", {2, 2, 3, 1, 1}},
    {"ngu+o+`i.", "người.", {1, 1, 2, 3, 1, 1}},
    {"Chi`a kho'a.", "Chìa khóa.", {1, 1, 2, 1, 1, 1, 1, 2, 1, 1}},
    {"Ha`?", "Hà?", {1, 2, 1}},
    {"xin chao?", "xin chaỏ", {1, 1, 1, 1, 1, 1, 1, 2}},
    {"Hoa? ddi", "Hoả đi", {1, 1, 2, 1, 2, 1}},
    {"Ba\\.", "Ba.", {1, 1, 2}},
    {"add", "add", {1, 1, 1}},
    {"Ddo^ng", "Đông", {2, 2, 1, 1}},
    {"dDa", "đa", {2, 1}},
    {"o(", "o(", {1, 1}},
    {"y^", "y^", {1, 1}},
    {"u*", "ư", {2}},
    {"A^'", "Ấ", {3}},
    {"\\\\", "\\", {2}},
    {"ab\\", "ab\\", {1, 1, 1}},
    {"e^^", "ê^", {2, 1}},
    {"a'?", "á?", {2, 1}},
    {"O+~", "Ỡ", {3}},
    {"U+.", "Ự", {3}},
    {"A(`", "Ằ", {3}},
    {"1dd", "1đ", {1, 2}},
    {"\x93\x44\x44\x61\x94", "“Đa”", {1, 2, 1, 1}},
    {"\x80\x64\x64", "€đ", {1, 2}},
    {"\x80\x81\x9F\xA0\xFF", "€\xC2\x81Ÿ\xC2\xA0ÿ", {1, 1, 1, 1, 1}},
    {"x://vie^.t ca'c", "x://vie^.t các", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1}},
    {"x@ca'c ca'c", "x@ca'c các", {1, 1, 1, 1, 1, 1, 1, 1, 2, 1}},
    {"mailto:a'\ta'", "mailto:a'\tá", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2}},
    {"enews:o^", "enews:o^", {1, 1, 1, 1, 1, 1, 1, 1}},
    {"x:\\//a'", "x://á", {1, 1, 2, 1, 2}},
};

TEST_F(ViqrCodecTest, DecodesTableOfCases) {
  for (const DecodeCase& c : kDecodeCases) {
    SCOPED_TRACE(c.input);
    testing::Decoded got = DecodeRun(codec_, c.input);
    EXPECT_EQ(Utf8Text(got.codes), c.want);
    EXPECT_EQ(got.consumed, c.consumed);
  }
}

TEST_F(ViqrCodecTest, WithoutTheGuardAddressesTakeMarks) {
  settings_.GuardUrls = 0;
  EXPECT_EQ(Utf8Text(DecodeRun(codec_, "x://vie^.t").codes), "x://việt");
}

TEST_F(ViqrCodecTest, EveryCharacterSpellingDecodesBack) {
  for (int i = 0; i < kRepertoireSize; ++i) {
    SCOPED_TRACE(i);
    std::string spelled;
    // An entry holds the spelling with its first character in the lowest byte and ends at the
    // first zero byte. For ấ the value 0x275E61 unpacks to a, ^ and the apostrophe.
    for (uint32_t v = ViqrTable[i]; v != 0; v >>= 8) spelled.push_back(static_cast<char>(v & 0xFF));
    EXPECT_EQ(EncodeRun(codec_, {RepBase + i}), spelled);
    testing::Decoded got = DecodeRun(codec_, spelled);
    EXPECT_EQ(got.codes, std::vector<RepCode>{RepBase + i});
  }
}

struct CautiousCase {
  std::string input;
  std::string want;
};
// '?' and '.' may just end a sentence, so they are not taken at first. In "a^." the circumflex is
// clear and ends the caution, which lets the dot join as well and gives ậ.
const CautiousCase kCautiousCases[] = {
    {"a?", "a?"},         {"a.", "a."},      {"a'", "á"},  {"a`", "à"},
    {"a~", "ã"},          {"a^.", "ậ"},      {"o+?", "ở"}, {"ba? ca?", "ba? ca?"},
    {"ba' ca?", "bá cả"}, {"a(. a.", "ặ ạ"},
};

TEST_F(ViqrCodecTest, CautiousStateTakesOnlyUnambiguousMarksUntilOneIsTaken) {
  for (const CautiousCase& c : kCautiousCases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(Utf8Text(DecodeCautious(c.input).codes), c.want);
  }
  // BeginDecode ends it.
  EXPECT_EQ(Utf8Text(DecodeRun(codec_, "a?").codes), "ả");
}

struct EncodeCase {
  std::string text;  // UTF-8
  std::string want;
};
// A backslash is written just where the character would otherwise join the letter before it: "a."
// needs one, while "á." does not, because á already has its tone. Likewise "a^" is escaped but
// "â^" is not. A character with no spelling becomes '#'.
const EncodeCase kEncodeCases[] = {
    {"Việt Nam", "Vie^.t Nam"},
    {"a.", "a\\."},
    {"á.", "a'."},
    {"â.", "a^\\."},
    {"â^", "a^^"},
    {"a^", "a\\^"},
    {"o+", "o\\+"},
    {"ơ+", "o++"},
    {"a(", "a\\("},
    {"y.", "y\\."},
    {"C.", "C."},
    {"\\", "\\\\"},
    {"Đi", "DDi"},
    {"dd", "dd"},
    {"Ā", "#"},
    {"e(", "e("},
    {"u*", "u\\*"},
    {"ư'", "u+\\'"},
    {"ấ'", "a^''"},
    {"Ā'", "#'"},
    {"đ?", "dd?"},
    {"E^", "E\\^"},
    {"€?", "\x80?"},
};

TEST_F(ViqrCodecTest, EncodesTableOfCases) {
  for (const EncodeCase& c : kEncodeCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(EncodeRun(codec_, Codes(c.text)), c.want);
  }
}

// Even the backslash itself, normally doubled, is written once.
TEST_F(ViqrCodecTest, SuppressEscapesWritesMarkCharactersBare) {
  settings_.SuppressEscapes = 1;
  EXPECT_EQ(EncodeRun(codec_, Codes("a.\\")), "a.\\");
}

TEST_F(ViqrCodecTest, CountsWrittenBytesAndReportsTheLastPut) {
  testing::VectorByteSink sink(2);
  int written = 0;
  codec_.BeginEncode();
  EXPECT_EQ(codec_.EncodeChar(sink, Rep(0x1EA5), written), 0);  // ấ needs 3 bytes
  // The count covers the whole spelling, including the byte that the two-byte sink refused.
  EXPECT_EQ(written, 3);
  testing::VectorByteSink roomy;
  EXPECT_NE(codec_.EncodeChar(roomy, Rep(0x0061), written), 0);
  EXPECT_NE(codec_.EncodeChar(roomy, '.', written), 0);
  // The dot follows an a written by the previous call, so it goes out with a backslash as two
  // bytes; the count is for this character alone.
  EXPECT_EQ(written, 2);
}

// A trial decode on another source, put back with RestoreDecodeState, leaves the run as if
// the trial had never happened: at every character boundary, in every decoder state.
TEST_F(ViqrCodecTest, SavedStateSurvivesATrialDecode) {
  // "x:/" stops one character short of an address pattern, and the trial "/a'" would complete it.
  // The trial "d" likewise offers half of a "dd" pair.
  const std::string inputs[] = {"x://vie^.t ca'c ddi", "ngu+o+`i. Hoa? xin chao?", "x:/", "@a'",
                                "ba? ca?"};
  const std::string trials[] = {"/a'", "a?", "d", " ", "mailto:"};
  for (const std::string& input : inputs) {
    for (bool cautious : {false, true}) {
      codec_.BeginDecode();
      if (cautious) codec_.SetCautious();
      const testing::Decoded plain = ContinueRun(codec_, input);
      // Runs from a cut before the first character to one after the last.
      for (size_t cut = 0; cut <= plain.codes.size(); ++cut) {
        for (const std::string& trial : trials) {
          SCOPED_TRACE(input + " | cut " + std::to_string(cut) + " | trial " + trial);
          // Each trial replays the input from the start, so that it does not depend on how an
          // earlier trial left the codec.
          codec_.BeginDecode();
          if (cautious) codec_.SetCautious();
          testing::VectorByteSource source(testing::BytesOf(input));
          std::vector<RepCode> codes;
          RepCode code;
          int consumed;
          for (size_t k = 0; k < cut; ++k) {
            codec_.DecodeChar(source, code, consumed);
            codes.push_back(code);
          }
          const ViqrDecodeState saved = codec_.SaveDecodeState();
          testing::VectorByteSource trialSource(testing::BytesOf(trial));
          // Reads the trial text to its end, which moves the decoder's state as far as that text
          // can.
          while (codec_.DecodeChar(trialSource, code, consumed)) {
          }
          codec_.RestoreDecodeState(saved);
          while (!source.AtEnd() && codec_.DecodeChar(source, code, consumed))
            codes.push_back(code);
          EXPECT_EQ(codes, plain.codes);
        }
      }
    }
  }
}

}  // namespace
}  // namespace lorvex
