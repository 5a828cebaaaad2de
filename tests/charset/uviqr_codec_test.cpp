/*
 * Tests charset 11, which reads UTF-8 characters and VIQR spellings mixed in one text and writes
 * plain VIQR. A UTF-8 character makes the VIQR reading cautious, so that an ambiguous character
 * such as '?' stays punctuation until a clear mark has been taken. The codecs come from a
 * registry, because charset 11 shares its VIQR part with charset 10.
 */
#include "charset/codecs/uviqr_codec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "charset/codec_set.h"
#include "charset/tables/code_tables.h"
#include "testing/codec_runs.h"
#include "testing/vector_streams.h"

namespace lorvex {
namespace {

using testing::Utf8Text;

struct UviqrCase {
  const char* name;
  std::string input;
  std::string want;  // UTF-8
};
// In "ư ba' ca?" the apostrophe is taken as a mark and ends the caution, so the later '?' becomes
// a hook.
const UviqrCase kCases[] = {
    {"viqr_alone", "Vie^.t Nam", "Việt Nam"},
    {"utf8_alone", "Việt", "Việt"},
    {"question_mark_after_utf8", "ưa?", "ưa?"},
    {"acute_after_utf8", "ưa'", "ưá"},
    {"caution_lasts_until_a_mark", "ư ba? ca?", "ư ba? ca?"},
    {"caution_ends_with_a_mark", "ư ba' ca?", "ư bá cả"},
    {"word_after_utf8_starts_afresh", "ádd", "áđ"},
    {"guard_restarts_after_utf8", "@á x:á//a'", "@á x:á//á"},
    {"guard_holds_without_utf8", "x://a' @a'", "x://a' @a'"},
    {"continuation_and_high_bytes_are_viqr", "\x80\xBF\xFE\xFF", "€\xC2\xBF\xC3\xBE\xC3\xBF"},
};

TEST(UviqrCodecTest, DecodesTableOfCases) {
  CodecSet registry;
  CharsetCodec& codec = *registry.GetCodec(11);
  for (const UviqrCase& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utf8Text(testing::DecodeAll(codec, testing::BytesOf(c.input)).codes), c.want);
  }
}

TEST(UviqrCodecTest, ReportsUtf8BytesConsumedAndNothingFromAnEmptySource) {
  CodecSet registry;
  CharsetCodec& codec = *registry.GetCodec(11);
  const testing::Decoded got = testing::DecodeAll(codec, testing::BytesOf("ệa'"));
  EXPECT_EQ(got.consumed, (std::vector<int>{3, 2}));

  testing::VectorByteSource empty(testing::Bytes{});
  RepCode code;
  // Starts at a value other than 0 to show that DecodeChar sets it even when nothing is read.
  int consumed = 5;
  EXPECT_EQ(codec.DecodeChar(empty, code, consumed), 0);
  EXPECT_EQ(consumed, 0);
}

TEST(UviqrCodecTest, EncodesAsViqr) {
  CodecSet registry;
  CharsetCodec& codec = *registry.GetCodec(11);
  const RepCode uHorn = RepBase + 155, aCircumflexAcute = RepBase + 15;
  // The dot needs a backslash, or u+. would read back as one letter; 0x4E2D has no spelling and
  // becomes '#'.
  EXPECT_EQ(testing::EncodeAll(codec, {uHorn, '.', aCircumflexAcute, 0x4E2D}),
            testing::BytesOf("u+\\.a^'#"));
}

// The VIQR part is the registry's VIQR codec: caution set through UVIQR shows in it.
TEST(UviqrCodecTest, SharesTheRegistrysViqrCodec) {
  CodecSet registry;
  CharsetCodec& uviqr = *registry.GetCodec(11);
  CharsetCodec& viqr = *registry.GetCodec(10);
  testing::VectorByteSource source(testing::BytesOf("ưa?"));
  RepCode code;
  int consumed;
  uviqr.BeginDecode();
  ASSERT_EQ(uviqr.DecodeChar(source, code, consumed), 1);
  std::vector<RepCode> rest;
  while (!source.AtEnd() && viqr.DecodeChar(source, code, consumed)) rest.push_back(code);
  // Without the shared caution, "a?" would come out as ả.
  EXPECT_EQ(Utf8Text(rest), "a?");
}

}  // namespace
}  // namespace lorvex
