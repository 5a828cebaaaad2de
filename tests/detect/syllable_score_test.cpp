/*
 * Checks ScoreSyllables, which splits UTF-16 text into words and judges them as Vietnamese
 * syllables, giving counts of words, valid and marked ones and a sum of evidence. Literals pass
 * through U16 first, apart from those written as UTF-16 directly. The tests go from single words
 * to decomposed letters, word splitting, whole sentences against misreadings, and feeding
 * SyllableScorer unit by unit; the last one checks the syllable, rhyme and onset lists themselves.
 */
#include "detect/syllable_score.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "detect/tables/syllable_tables.h"

namespace lorvex {
namespace {

// UTF-8 literal to UTF-16, for the tables below.
std::u16string U16(const char* utf8) {
  std::u16string out;
  const auto* p = reinterpret_cast<const unsigned char*>(utf8);
  while (*p != 0) {
    uint32_t u = *p++;
    // The larger bound is tested first, since a three-byte lead is also at least 0xC0. Nothing is
    // validated: literals must be well-formed and stay below U+10000, as four-byte forms are not
    // handled.
    if (u >= 0xE0) {
      // For "ệ", bytes E1 BB 87, this gives 0x1000 | 0xEC0 | 0x07 = 0x1EC7.
      u = ((u & 0x0F) << 12) | ((p[0] & 0x3F) << 6) | (p[1] & 0x3F);
      p += 2;
    } else if (u >= 0xC0) {
      u = ((u & 0x1F) << 6) | (p[0] & 0x3F);
      p += 1;
    }
    out += static_cast<char16_t>(u);
  }
  return out;
}

struct WordCase {
  const char* word;
  bool valid;
  // A changed letter is enough, with no tone needed, as in "đi" and "ăn". Invalid words expect
  // false even when they carry marks, as "cé" does.
  bool marked;
};

const WordCase kWordCases[] = {
    {"việt", true, true},
    {"nghiêng", true, true},
    {"quyết", true, true},
    {"qua", true, false},
    {"quen", true, false},
    {"gì", true, true},
    {"giữ", true, true},
    {"khuya", true, false},
    {"kỹ", true, true},
    {"hoà", true, true},
    {"hòa", true, true},
    {"Người", true, true},
    {"NGƯỜI", true, true},
    {"đi", true, true},
    {"ban", true, false},
    {"thuở", true, true},
    {"oong", true, false},
    {"ăn", true, true},
    // spelling rules between onset and rhyme
    {"cé", false, false},
    {"kan", false, false},
    {"ghá", false, false},
    {"ngi", false, false},
    {"ge", false, false},
    {"quoa", false, false},
    // a stop final takes only the acute or the dot below
    {"tắc", true, true},
    {"tặc", true, true},
    {"tằc", false, false},
    {"ảch", false, false},
    {"mãt", false, false},
    {"ráp", true, true},
    // no nucleus, no such rhyme, letters the language lacks, mixed case, two tones
    {"ă", false, false},
    {"xyz", false, false},
    {"str", false, false},
    {"über", false, false},
    {"ViỆt", false, false},
    {"nGuoi", false, false},
    {"áà", false, false},
    {"wow", false, false},
    {"dziệt", false, false},
    {"nghiêngg", false, false},
    {"ц", false, false},
};

TEST(SyllableScoreTest, JudgesWordsByTheOrthography) {
  for (const WordCase& c : kWordCases) {
    SCOPED_TRACE(c.word);
    const SyllableScore score = ScoreSyllables(U16(c.word));
    // Invalid input such as "xyz" or "ц" still counts as a word; only the other two counts drop to
    // 0.
    EXPECT_EQ(score.words, 1u);
    EXPECT_EQ(score.valid, c.valid ? 1u : 0u);
    EXPECT_EQ(score.marked, c.marked ? 1u : 0u);
  }
}

TEST(SyllableScoreTest, DecomposedTextScoresAsComposed) {
  // viê + dot below + t, and the fully decomposed form with a combining circumflex.
  const std::u16string nfd = u"Vi\u00EA\u0323t Nam vie\u0302\u0323t \u0111i";
  // Three of the four words are marked, all but "Nam". Equal evidence shows that marks are joined
  // to their letters before the word is scored. The đ is a single unit in both texts because
  // Unicode gives it no decomposition.
  const SyllableScore composed = ScoreSyllables(U16("Việt Nam việt đi"));
  const SyllableScore decomposed = ScoreSyllables(nfd);
  EXPECT_EQ(decomposed.words, 4u);
  EXPECT_EQ(decomposed.valid, 4u);
  EXPECT_EQ(decomposed.marked, composed.marked);
  EXPECT_DOUBLE_EQ(decomposed.evidence, composed.evidence);
  // A mark that makes no Vietnamese letter, or stands on a consonant, breaks the word.
  EXPECT_EQ(ScoreSyllables(u"a\u0308n").valid, 0u);
  EXPECT_EQ(ScoreSyllables(u"n\u0301a").valid, 0u);
  // A mark with no letter before it opens a word instead of being skipped like punctuation.
  EXPECT_EQ(ScoreSyllables(u"\u0301").words, 1u);
}

TEST(SyllableScoreTest, SplitsWordsAtNonLetters) {
  const SyllableScore score = ScoreSyllables(U16("Tôi đi học, 12 giờ-trưa; (về)nhà!"));
  // The seven are Tôi, đi, học, giờ, trưa, về and nhà. The number 12 adds none, and the bracket
  // alone parts "về" from "nhà".
  EXPECT_EQ(score.words, 7u);
  EXPECT_EQ(score.valid, 7u);
  EXPECT_EQ(ScoreSyllables(u"").words, 0u);
  EXPECT_EQ(ScoreSyllables(u" 123 ... ").words, 0u);
}

TEST(SyllableScoreTest, VietnameseOutscoresItsMisreadings) {
  const std::u16string text =
      U16("Trong những năm gần đây, kinh tế của đất nước đã phát triển rất nhanh và đời sống "
          "người dân được cải thiện.");
  // The same UTF-8 bytes read one byte per character (as Latin-1), and ASCII English.
  std::u16string latin1;
  for (const char* p = "Trong những năm gần đây, kinh tế của đất nước đã phát triển"; *p; ++p) {
    // Goes through unsigned char because plain char may be signed: 0xC4 would otherwise become
    // 0xFFC4 instead of 0x00C4.
    latin1 += static_cast<char16_t>(static_cast<unsigned char>(*p));
  }
  const SyllableScore right = ScoreSyllables(text);
  const SyllableScore wrong = ScoreSyllables(latin1);
  const SyllableScore english = ScoreSyllables(u"The quick brown fox jumps over the lazy dog");
  EXPECT_EQ(right.valid, right.words);
  // More than one point per word on average, while the misreadings below must fall under zero, so
  // the sign alone tells them apart.
  EXPECT_GT(right.evidence, 1.0 * right.words);
  EXPECT_LT(wrong.evidence, 0.0);
  EXPECT_LT(english.evidence, 0.0);
  // Doubling instead of halving avoids integer rounding: fewer than half of the words may be
  // valid.
  EXPECT_LT(wrong.valid * 2, wrong.words);
}

TEST(SyllableScoreTest, FeedingInPiecesScoresAsAWhole) {
  const std::u16string text = U16("Hà Nội mùa thu, lá vàng rơi");
  SyllableScorer scorer;
  for (const char16_t unit : text) scorer.Feed(unit);
  const SyllableScore half = scorer.Score();  // the open word counted, not ended
  // The text ends in a letter, so "rơi" stays open until this call. The results after it must
  // equal those of the one-call form, which also shows that asking for the score midway changed
  // nothing.
  scorer.Break();
  const SyllableScore whole = scorer.Score();
  const SyllableScore once = ScoreSyllables(text);
  EXPECT_EQ(half.words, once.words);
  EXPECT_EQ(whole.words, once.words);
  EXPECT_DOUBLE_EQ(whole.evidence, once.evidence);
}

TEST(SyllableTablesTest, EveryListedSyllableIsValidAndListedOnce) {
  std::set<std::u16string> seen;
  for (const char* syllable : CommonSyllables) {
    SCOPED_TRACE(syllable);
    const SyllableScore score = ScoreSyllables(U16(syllable));
    EXPECT_EQ(score.valid, 1u);
    EXPECT_GT(score.evidence, 0.9);  // found in the list, not only valid
    // The insertion reports false for a syllable already seen, which exposes a duplicate in the
    // list.
    EXPECT_TRUE(seen.insert(U16(syllable)).second);
  }
  // Copied into strings so that entries compare by content, not by pointer; a duplicate makes the
  // set smaller than the array.
  std::set<std::string> rhymes(std::begin(SyllableRhymes), std::end(SyllableRhymes));
  EXPECT_EQ(rhymes.size(), std::size(SyllableRhymes));
  std::set<std::string> onsets(std::begin(SyllableOnsets), std::end(SyllableOnsets));
  EXPECT_EQ(onsets.size(), std::size(SyllableOnsets));
}

}  // namespace
}  // namespace lorvex
