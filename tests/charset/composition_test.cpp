#include "charset/composition.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "charset/tables/code_tables.h"

namespace {

using lorvex::ComposeLetter;
using lorvex::kRepertoireSize;
using lorvex::NoChar;
using lorvex::RepBase;
using lorvex::RepCode;
using lorvex::Repertoire;

// The repertoire code of a unit, or the unit itself.
RepCode CodeOf(uint16_t unit) {
  for (int i = 0; i < kRepertoireSize; ++i) {
    if (Repertoire[i] == unit) return RepBase + i;
  }
  return unit;
}

// The UNI-COMP table writes every toned letter as its untoned letter and a tone mark: each of
// those pairs composes back to the letter.
TEST(CompositionTest, ComposesEveryUniCompPairBackToItsLetter) {
  int pairs = 0;
  for (int i = 0; i < kRepertoireSize; ++i) {
    const uint32_t form = lorvex::UniCompTable[i];
    if ((form >> 16) == 0) continue;
    SCOPED_TRACE(i);
    EXPECT_EQ(ComposeLetter(CodeOf(form & 0xFFFF), form >> 16), RepBase + i);
    ++pairs;
  }
  EXPECT_GT(pairs, 0);
}

TEST(CompositionTest, ComposesModifiersAndTonesInEitherOrder) {
  struct Case {
    const char* name;
    uint16_t letter;
    uint16_t mark;
    uint16_t want;  // 0: they do not compose
  };
  const Case kCases[] = {
      {"circumflex", 'a', 0x0302, 0x00E2},
      {"breve_upper", 'A', 0x0306, 0x0102},
      {"horn_o", 'o', 0x031B, 0x01A1},
      {"horn_u_upper", 'U', 0x031B, 0x01AF},
      {"circumflex_after_dot", 0x1EA1 /* ạ */, 0x0302, 0x1EAD /* ậ */},
      {"horn_after_tone", 0x00F3 /* ó */, 0x031B, 0x1EDB /* ớ */},
      {"tone_after_modifier", 0x00EA /* ê */, 0x0301, 0x1EBF /* ế */},
      {"grave_tone_mark", 'e', 0x0340, 0x00E8},
      {"second_tone", 0x00E1 /* á */, 0x0300, 0},
      {"second_modifier", 0x00E2 /* â */, 0x0306, 0},
      {"horn_on_a", 'a', 0x031B, 0},
      {"consonant", 'b', 0x0301, 0},
      {"d_stroke", 0x0111, 0x0301, 0},
      {"not_a_mark", 'a', 'b', 0},
      {"mark_outside_alphabet", 'a', 0x0308, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const RepCode composed = ComposeLetter(CodeOf(c.letter), c.mark);
    EXPECT_EQ(composed, c.want == 0 ? NoChar : CodeOf(c.want));
  }
}

}  // namespace
