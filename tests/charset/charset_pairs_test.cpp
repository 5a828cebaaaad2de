#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "charset/charset_table.h"
#include "charset/codec_set.h"
#include "charset/tables/code_tables.h"
#include "charset/transcode.h"
#include "lorvex.h"
#include "testing/vector_streams.h"

namespace lorvex {
namespace {

using NamedCharset = const CharsetInfo*;

// The charset's name as a test name takes it: letters and digits only.
std::string TestNameOf(NamedCharset charset) {
  std::string name;
  for (const char* c = charset->name; *c != 0; ++c) {
    if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
  }
  return name;
}

// UTF-8 samples: lower-case text every charset holds, text with capital toned letters, and
// Windows-1252 signs, which only some one-byte charsets hold.
const char* const kSamples[] = {
    "tiếng việt có dấu, đường phố hà nội, quẩy mừng ngày xuân, ỡm ờ, khuỷu tay, bánh chưng "
    "xanh, trăng rằm, kỳ lạ mỹ ẽ ẹ ẵ ặ ũ ụ ỵ f j w z 2025.",
    "Tiếng Việt: ĐƯỜNG PHỐ HÀ NỘI, Ấm Ỡm Ỳ Ý, Ăn É Ỉ Õ.",
    "giá 5€ – “đẹp” … ™ “Đà Nẵng”",
};

CodecSet& TestRegistry() {
  static CodecSet registry;
  return registry;
}

// Whether a charset reads back every repertoire character of text as written. One-byte
// charsets lack some characters and give some bytes to several rows; a byte shared with the
// upper-case partner still reads as the lower-case letter. Every other charset holds them all.
bool Holds(CharsetId id, const std::vector<uint16_t>& units) {
  if (FindCharset(id)->family != CharsetFamily::Byte) return true;
  const uint8_t* table = &SingleByteTables[(id - LORVEX_TCVN3) * kRepertoireSize];
  for (uint16_t u : units) {
    for (int r = 0; r < kRepertoireSize; ++r) {
      if (Repertoire[r] != u) continue;
      if (table[r] == 0) return false;
      for (int other = 0; other < kRepertoireSize; ++other) {
        const bool upperPartner = r % 2 == 1 && r < 186 && other == r - 1;
        if (other != r && !upperPartner && table[other] == table[r]) return false;
      }
    }
  }
  return true;
}

std::vector<uint16_t> Utf16Of(const std::string& utf8) {
  std::vector<uint16_t> out;
  for (size_t i = 0; i < utf8.size();) {
    const uint8_t b = static_cast<uint8_t>(utf8[i]);
    if (b < 0x80) {
      out.push_back(b), i += 1;
    } else if (b < 0xE0) {
      out.push_back(static_cast<uint16_t>(((b & 0x1F) << 6) | (utf8[i + 1] & 0x3F))), i += 2;
    } else {
      out.push_back(static_cast<uint16_t>(((b & 0x0F) << 12) | ((utf8[i + 1] & 0x3F) << 6) |
                                          (utf8[i + 2] & 0x3F))),
          i += 3;
    }
  }
  return out;
}

testing::Bytes Convert(CharsetCodec& decoder, CharsetCodec& encoder, const testing::Bytes& input) {
  testing::VectorByteSource source(input);
  testing::VectorByteSink sink;
  TranscodeRun(decoder, encoder, source, sink, CodecSettings{});
  return sink.bytes();
}

using CharsetPair = std::pair<NamedCharset, NamedCharset>;

std::vector<CharsetPair> AllPairs() {
  std::vector<CharsetPair> pairs;
  for (const CharsetInfo& from : kCharsetTable) {
    for (const CharsetInfo& to : kCharsetTable) pairs.push_back({&from, &to});
  }
  return pairs;
}

class CharsetPairTest : public ::testing::TestWithParam<CharsetPair> {};

TEST_P(CharsetPairTest, SampleTextRoundTripsWhereBothCharsetsHoldIt) {
  CodecSet& registry = TestRegistry();
  CharsetCodec* utf8 = registry.GetCodec(1);
  CharsetCodec* from = registry.GetCodec(GetParam().first->id);
  CharsetCodec* to = registry.GetCodec(GetParam().second->id);
  ASSERT_NE(utf8, nullptr);
  ASSERT_NE(from, nullptr);
  ASSERT_NE(to, nullptr);
  int checked = 0;
  for (const char* sample : kSamples) {
    const std::vector<uint16_t> units = Utf16Of(sample);
    if (!Holds(GetParam().first->id, units) || !Holds(GetParam().second->id, units)) continue;
    SCOPED_TRACE(sample);
    const testing::Bytes text = testing::BytesOf(sample);
    const testing::Bytes source = Convert(*utf8, *from, text);
    const testing::Bytes target = Convert(*from, *to, source);
    EXPECT_EQ(Convert(*to, *utf8, target), text);
    ++checked;
  }
  EXPECT_GT(checked, 0);  // the lower-case sample fits every charset
}

INSTANTIATE_TEST_SUITE_P(AllPairs, CharsetPairTest, ::testing::ValuesIn(AllPairs()),
                         [](const auto& info) {
                           return TestNameOf(info.param.first) + "_to_" +
                                  TestNameOf(info.param.second);
                         });

}  // namespace
}  // namespace lorvex
