// The word lists of the syllable scorer, as UTF-8 in lower case, tones written where the
// orthography puts them (the scorer reads any placement).
#ifndef LORVEX_DETECT_TABLES_SYLLABLE_TABLES_H_
#define LORVEX_DETECT_TABLES_SYLLABLE_TABLES_H_

namespace lorvex {

constexpr int kOnsetCount = 27;
constexpr int kRhymeCount = 161;
constexpr int kCommonSyllableCount = 600;

// Initial consonants, the empty onset excluded.
extern const char* const (&SyllableOnsets)[kOnsetCount];
// Rhymes without tone: optional medial o/u, vowel nucleus, optional final.
extern const char* const (&SyllableRhymes)[kRhymeCount];
// Common syllables of running text with their tone, the most frequent first.
extern const char* const (&CommonSyllables)[kCommonSyllableCount];

}  // namespace lorvex

#endif  // LORVEX_DETECT_TABLES_SYLLABLE_TABLES_H_
