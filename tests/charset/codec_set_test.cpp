/*
 * Checks that a CodecSet makes one codec for each valid charset id, keeps it for later requests
 * and retries after a failed creation. It also checks that the set's settings belong to that set
 * alone and steer its own codecs. The failure tests depend on the operator new replaced below,
 * which returns null while gFailNothrowNew is set; the last test runs a real conversion to see a
 * settings change take effect.
 */
#include "charset/codec_set.h"

#include <gtest/gtest.h>

#include <climits>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "charset/transcode.h"
#include "stream/mem_byte_sink.h"
#include "stream/mem_byte_source.h"

namespace {

// While set, every non-throwing allocation of this test program fails.
bool gFailNothrowNew = false;

}  // namespace

// Replaces the global non-throwing form for the whole program, so the flag also reaches
// allocations made inside CodecSet.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (gFailNothrowNew) return nullptr;
  try {
    return ::operator new(size);
  } catch (...) {
    return nullptr;
  }
}

namespace lorvex {
namespace {

// Written out rather than read from the table, so that a row lost from it fails here.
const std::set<CharsetId> kValidIds = {0, 1, 2, 3, 4, 5, 6, 10, 11, 20, 21, 22, 23, 24, 40, 41, 42};
const CharsetId kBuiltIds[] = {0, 1, 2, 3, 4, 5, 6, 10, 11, 20, 21, 22, 23, 24, 40, 41, 42};

TEST(CodecSetTest, InvalidIdsGiveNull) {
  CodecSet registry;
  for (CharsetId id = -3; id <= 70; ++id) {
    if (kValidIds.count(id) != 0) continue;
    SCOPED_TRACE(id);
    EXPECT_EQ(registry.GetCodec(id), nullptr);
  }
  EXPECT_EQ(registry.GetCodec(INT_MIN), nullptr);
  EXPECT_EQ(registry.GetCodec(INT_MAX), nullptr);
  EXPECT_EQ(registry.GetCodec(0x10000), nullptr);
}

TEST(CodecSetTest, EachIdHasOneInstanceOfItsOwn) {
  CodecSet registry;
  std::set<CharsetCodec*> seen;
  for (CharsetId id : kBuiltIds) {
    SCOPED_TRACE(id);
    CharsetCodec* first = registry.GetCodec(id);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(registry.GetCodec(id), first);
    // The insertion fails if an earlier id already returned this pointer, which catches two ids
    // sharing a codec.
    EXPECT_TRUE(seen.insert(first).second);
  }
  for (CharsetId id : kValidIds) EXPECT_EQ(registry.GetCodec(id), registry.GetCodec(id)) << id;
}

TEST(CodecSetTest, AFailedCreationIsRetriedOnTheNextRequest) {
  CodecSet registry;
  gFailNothrowNew = true;
  CharsetCodec* failed = registry.GetCodec(4);
  gFailNothrowNew = false;
  EXPECT_EQ(failed, nullptr);
  // A null left by the failed request must not be remembered: this call has to try the creation
  // again.
  CharsetCodec* made = registry.GetCodec(4);
  EXPECT_NE(made, nullptr);
  EXPECT_EQ(registry.GetCodec(4), made);
}

TEST(CodecSetTest, UviqrFailureLeavesItsPartsInTheirSlots) {
  CodecSet registry;
  CharsetCodec* viqr = registry.GetCodec(10);
  CharsetCodec* utf8 = registry.GetCodec(1);
  gFailNothrowNew = true;
  CharsetCodec* failed = registry.GetCodec(11);
  gFailNothrowNew = false;
  EXPECT_EQ(failed, nullptr);
  EXPECT_NE(registry.GetCodec(11), nullptr);
  EXPECT_EQ(registry.GetCodec(10), viqr);
  EXPECT_EQ(registry.GetCodec(1), utf8);
}

TEST(CodecSetTest, SettingsStartAtTheDefaults) {
  CodecSet codecs;
  const CodecSettings& settings = codecs.Settings();
  EXPECT_EQ(settings.SuppressEscapes, 0);
  EXPECT_EQ(settings.GuardUrls, 1);
  EXPECT_EQ(settings.ToUpper, 0);
  EXPECT_EQ(settings.ToLower, 0);
  EXPECT_EQ(settings.StripAccents, 0);
}

TEST(CodecSetTest, TwoSetsShareNoCodecAndNoSettings) {
  CodecSet first;
  CodecSet second;
  for (CharsetId id : kBuiltIds) {
    SCOPED_TRACE(id);
    ASSERT_NE(first.GetCodec(id), nullptr);
    EXPECT_NE(first.GetCodec(id), second.GetCodec(id));
  }
  // Settings() gives a reference into the set, so this assignment changes the first set directly,
  // with no setter call.
  first.Settings().SuppressEscapes = 1;
  EXPECT_EQ(second.Settings().SuppressEscapes, 0);
}

// The VIQR codec reads the flags of its own set, at the moment it needs them.
TEST(CodecSetTest, TheViqrCodecReadsItsSetsSettings) {
  CodecSet codecs;
  CharsetCodec& units = *codecs.GetCodec(0);
  // This one object serves both conversions below, so the changed flag has to be picked up by a
  // codec that already exists.
  CharsetCodec& viqr = *codecs.GetCodec(10);
  auto encode = [&](const std::vector<uint8_t>& utf16) {
    std::vector<uint8_t> input = utf16;
    uint8_t output[16] = {};
    MemByteSource source(input.data(), static_cast<int>(input.size()));
    MemByteSink sink(output, sizeof output);
    TranscodeRun(units, viqr, source, sink);
    // RequiredSize serves as the text length, which holds only while the result fits the 16-byte
    // buffer; the longest here is 3 bytes.
    return std::string(reinterpret_cast<char*>(output), sink.RequiredSize());
  };
  const std::vector<uint8_t> aQuote = {'a', 0, '\'', 0};  // "a'" written literally
  // In VIQR an apostrophe after a vowel is an acute accent, so the encoder puts a backslash before
  // a literal one: two units become three bytes. With SuppressEscapes set, the backslash goes and
  // two bytes remain.
  EXPECT_EQ(encode(aQuote), "a\\'");
  codecs.Settings().SuppressEscapes = 1;
  EXPECT_EQ(encode(aQuote), "a'");
}

}  // namespace
}  // namespace lorvex
