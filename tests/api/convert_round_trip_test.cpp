// Property: Vietnamese text that two charsets can both represent survives Unicode RTF -> X ->
// Y -> Unicode RTF, whatever the RTF layer does to it on the way (escapes, runs, joins).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/convert_test_support.h"
#include "charset/codec_set.h"
#include "charset/transcode.h"
#include "lorvex.h"
#include "testing/vector_streams.h"

namespace lorvex {
namespace {

using lorvex::testing::ExtractUnits;
using lorvex::testing::MemConvert;
using lorvex::testing::UnitBytes;
using lorvex::testing::VectorByteSink;
using lorvex::testing::VectorByteSource;

const int kCharsets[] = {0, 1, 2, 3, 4, 5, 6, 10, 11, 20, 21, 22, 23, 24, 40, 41, 42};

// "Tiếng Việt: đường phố, quốc ngữ, nghiêng ngả, Đà Nẵng, ưu tiên."
const std::u16string kSample =
    u"Ti\u1EBFng Vi\u1EC7t: \u0111\u01B0\u1EDDng ph\u1ED1, qu\u1ED1c ng\u1EEF, "
    u"nghi\u00EAng ng\u1EA3, \u0110\u00E0 N\u1EB5ng, \u01B0u ti\u00EAn.";

// Whether the charset's codec alone gives the sample back (plain text, no RTF).
bool Represents(int charset) {
  CodecSet registry;
  CharsetCodec* units = registry.GetCodec(LORVEX_UNICODE);
  CharsetCodec* codec = registry.GetCodec(charset);
  if (units == nullptr || codec == nullptr) return false;
  std::vector<uint16_t> sample(kSample.begin(), kSample.end());
  VectorByteSource source(UnitBytes(sample));
  VectorByteSink encoded;
  TranscodeRun(*units, *codec, source, encoded);
  VectorByteSource back(encoded.bytes());
  VectorByteSink decoded;
  TranscodeRun(*codec, *units, back, decoded);
  return decoded.Units() == sample;
}

std::string UnicodeRtf(const std::u16string& text) {
  std::string rtf = R"({\rtf1\ansi\deff0{\fonttbl{\f0\fcharset0 Times New Roman;}}\f0 )";
  for (char16_t c : text) {
    if (c < 0x80) {
      rtf += static_cast<char>(c);
    } else {
      rtf += "\\u" + std::to_string(static_cast<unsigned>(c)) + "?";
    }
  }
  return rtf + "}";
}

TEST(ConvertRoundTripTest, TextSurvivesEveryPairOfCharsetsThatRepresentIt) {
  std::vector<int> usable;
  for (int charset : kCharsets) {
    if (Represents(charset)) usable.push_back(charset);
  }
  // The Unicode forms, VIQR and the letter-plus-mark charsets at least.
  ASSERT_GE(usable.size(), 12u);

  const std::string original = UnicodeRtf(kSample);
  ASSERT_EQ(ExtractUnits(original), kSample);
  for (int x : usable) {
    const lorvex::testing::ConvertResult there = MemConvert(LORVEX_UNICODE, x, original, 0);
    ASSERT_EQ(there.result, 0) << x;
    for (int y : usable) {
      SCOPED_TRACE(std::to_string(x) + " -> " + std::to_string(y));
      const lorvex::testing::ConvertResult across = MemConvert(x, y, there.output, 0);
      ASSERT_EQ(across.result, 0);
      const lorvex::testing::ConvertResult back = MemConvert(y, LORVEX_UNICODE, across.output, 0);
      ASSERT_EQ(back.result, 0);
      EXPECT_EQ(ExtractUnits(back.output), kSample) << back.output;
    }
  }
}

}  // namespace
}  // namespace lorvex
