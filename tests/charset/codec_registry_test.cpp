/*
 * Checks how a CodecRegistry finds codecs by charset id, hands out the same instance again and
 * keeps its settings. The tests build their own registry, except the last, which goes through the
 * process-wide Registry(). Two tests raise gFailNothrowNew around a single GetCodec call, so that
 * the replaced operator new makes it fail, and then look at what later requests return.
 */
#include "charset/codec_registry.h"

#include <gtest/gtest.h>

#include <climits>
#include <new>
#include <set>

namespace {

// While set, every non-throwing allocation of this test program fails.
bool gFailNothrowNew = false;

}  // namespace

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (gFailNothrowNew) return nullptr;
  try {
    // The throwing form does the work; its exception becomes null here, because one leaving a
    // noexcept function would end the program.
    return ::operator new(size);
  } catch (...) {
    return nullptr;
  }
}

namespace lorvex {
namespace {

const std::set<CharsetId> kValidIds = {0, 1, 2, 3, 4, 5, 6, 10, 11, 20, 21, 22, 23, 24, 40, 41, 42};
// The charsets whose codecs this build makes.
const CharsetId kBuiltIds[] = {0, 1, 2, 3, 4, 5, 6, 10, 11, 20, 21, 22, 23, 24, 40, 41, 42};

TEST(CodecRegistryTest, InvalidIdsGiveNull) {
  CodecRegistry registry;
  for (CharsetId id = -3; id <= 70; ++id) {
    if (kValidIds.count(id) != 0) continue;
    SCOPED_TRACE(id);
    EXPECT_EQ(registry.GetCodec(id), nullptr);
  }
  EXPECT_EQ(registry.GetCodec(INT_MIN), nullptr);
  EXPECT_EQ(registry.GetCodec(INT_MAX), nullptr);
  // The low 16 bits of 0x10000 are zero, so an id cut to 16 bits would pass for the valid id 0.
  EXPECT_EQ(registry.GetCodec(0x10000), nullptr);
}

TEST(CodecRegistryTest, EachIdHasOneInstanceOfItsOwn) {
  CodecRegistry registry;
  std::set<CharsetCodec*> seen;
  for (CharsetId id : kBuiltIds) {
    SCOPED_TRACE(id);
    CharsetCodec* first = registry.GetCodec(id);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(registry.GetCodec(id), first);
    EXPECT_TRUE(seen.insert(first).second);
  }
  for (CharsetId id : kValidIds) EXPECT_EQ(registry.GetCodec(id), registry.GetCodec(id)) << id;
}

TEST(CodecRegistryTest, AFailedCreationIsRetriedOnTheNextRequest) {
  CodecRegistry registry;
  gFailNothrowNew = true;
  // Kept in a variable so that the flag covers this call alone and is down again before the checks
  // run.
  CharsetCodec* failed = registry.GetCodec(4);
  gFailNothrowNew = false;
  EXPECT_EQ(failed, nullptr);
  CharsetCodec* made = registry.GetCodec(4);
  EXPECT_NE(made, nullptr);
  EXPECT_EQ(registry.GetCodec(4), made);
}

TEST(CodecRegistryTest, UviqrFailureLeavesItsPartsInTheirSlots) {
  CodecRegistry registry;
  // Ids 10 and 1 exist before the failing request for 11; comparing their pointers afterwards
  // shows that it neither dropped nor remade them.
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

TEST(CodecRegistryTest, SettingsStartAtTheDefaultsAndAreReplacedWhole) {
  CodecRegistry registry;
  CodecSettings current;
  // 7 is not a default, so the 1 expected below has to come from the registry.
  current.GuardUrls = 7;
  registry.GetCodecSettings(current);
  EXPECT_EQ(current.SuppressEscapes, 0);
  EXPECT_EQ(current.GuardUrls, 1);
  EXPECT_EQ(current.ToUpper, 0);
  EXPECT_EQ(current.ToLower, 0);
  EXPECT_EQ(current.StripAccents, 0);

  // Each value is the opposite of its default, so a field left out of the copy would show.
  const CodecSettings wanted{1, 0, 1, 1, 1};
  registry.SetCodecSettings(wanted);
  registry.GetCodecSettings(current);
  EXPECT_EQ(current.SuppressEscapes, 1);
  EXPECT_EQ(current.GuardUrls, 0);
  EXPECT_EQ(current.ToUpper, 1);
  EXPECT_EQ(current.ToLower, 1);
  EXPECT_EQ(current.StripAccents, 1);
  EXPECT_EQ(&registry.Settings(), &registry.Settings());
  EXPECT_EQ(registry.Settings().ToUpper, 1);
}

TEST(CodecRegistryTest, TheProcessRegistryIsOneObject) {
  EXPECT_EQ(&Registry(), &Registry());
  EXPECT_EQ(Registry().GetCodec(1), Registry().GetCodec(1));
  EXPECT_NE(Registry().GetCodec(1), nullptr);
}

}  // namespace
}  // namespace lorvex
