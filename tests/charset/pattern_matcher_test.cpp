/*
 * Checks byte-at-a-time substring matching, first for one pattern and then for an ordered set of
 * patterns fed together. A single matcher's answers are gathered as the positions where
 * occurrences end, so overlaps and fallbacks after a failed partial match show up as lists of
 * indexes. The set answers a byte with the index of a completing pattern or -1, and its cases
 * cover ties, resetting, restoring partial progress and a refused Init.
 */
#include "charset/codecs/pattern_matcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "charset/codecs/pattern_matcher_set.h"

namespace lorvex {
namespace {

// Positions (0-based) of the bytes of text at which the matcher reports a completed occurrence.
std::vector<int> Completions(PatternMatcher& m, const std::string& text) {
  std::vector<int> at;
  for (size_t i = 0; i < text.size(); ++i) {
    if (m.Step(static_cast<uint8_t>(text[i]))) at.push_back(static_cast<int>(i));
  }
  return at;
}

struct MatchCase {
  const char* name;
  const char* pattern;
  std::string text;
  std::vector<int> want;
};
// want holds the index of each occurrence's last byte, not its first. For "abab" in "abababab" the
// first ends at 3, and its trailing "ab" already counts as the start of the next, so the others
// end at 5 and 7.
const MatchCase kMatchCases[] = {
    {"every_at_sign", "@", "a@@b@", {1, 2, 4}},
    {"inside_a_longer_word", "news:", "enews:", {5}},
    {"overlapping_repeats", "aa", "aaaa", {1, 2, 3}},
    {"overlapping_borders", "abab", "abababab", {3, 5, 7}},
    {"fallback_after_partial", "aab", "aaab", {3}},
    {"fallback_to_inner_border", "abac", "ababac", {5}},
    {"scheme_separator", "://", "http:://x://", {7, 11}},
    {"upper_case_does_not_match", "mailto:", "MAILTO:mailto:", {13}},
    {"no_occurrence", "email:", "emai:l", {}},
};

TEST(PatternMatcherTest, FindsEveryOccurrenceTableOfCases) {
  for (const MatchCase& c : kMatchCases) {
    SCOPED_TRACE(c.name);
    PatternMatcher m;
    m.Build(c.pattern);
    EXPECT_EQ(Completions(m, c.text), c.want);
  }
}

TEST(PatternMatcherSetTest, FeedReportsTheLastCompletingMatcherInOrder) {
  const char* patterns[] = {"b", "ab", "x"};
  PatternMatcherSet set;
  ASSERT_EQ(set.Init(patterns, 3), 1);
  EXPECT_EQ(set.Feed('a'), -1);
  EXPECT_EQ(set.Feed('b'), 1);  // "b" and "ab" both complete
  // This 'b' follows a 'b', not an 'a', so "ab" cannot complete and only index 0 is left.
  EXPECT_EQ(set.Feed('b'), 0);
  EXPECT_EQ(set.Feed('x'), 2);
}

TEST(PatternMatcherSetTest, ResetAllForgetsPartialMatches) {
  const char* patterns[] = {"://", "mailto:"};
  PatternMatcherSet set;
  set.Init(patterns, 2);
  for (char c : std::string("mailto")) set.Feed(c);
  set.ResetAll();
  // Without the reset this ':' would complete "mailto:" and give 1. It also starts "://", which
  // the next two bytes finish.
  EXPECT_EQ(set.Feed(':'), -1);
  EXPECT_EQ(set.Feed('/'), -1);
  EXPECT_EQ(set.Feed('/'), 0);
}

TEST(PatternMatcherSetTest, RestoredStatesContinueAPartialMatch) {
  const char* patterns[] = {"news:", "@"};
  PatternMatcherSet set;
  set.Init(patterns, 2);
  for (char c : std::string("new")) set.Feed(c);
  const PatternMatcherSet::States saved = set.SaveStates();
  // The 'x' breaks the partial "new", so only the restored states let 's' and ':' complete the
  // pattern.
  set.Feed('x');
  set.RestoreStates(saved);
  EXPECT_EQ(set.Feed('s'), -1);
  EXPECT_EQ(set.Feed(':'), 0);
}

TEST(PatternMatcherSetTest, RefusesMorePatternsThanItHoldsAndStaysEmpty) {
  std::vector<const char*> patterns(PatternMatcherSet::kCapacity + 1, "@");
  PatternMatcherSet set;
  EXPECT_EQ(set.Init(patterns.data(), static_cast<int>(patterns.size())), 0);
  EXPECT_EQ(set.Count(), 0);
  EXPECT_EQ(set.Feed('@'), -1);
}

}  // namespace
}  // namespace lorvex
