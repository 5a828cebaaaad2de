// How much of a decoded text reads as Vietnamese: the text is split into words at non-letters,
// and each word is checked against the orthography (onset, vowel nucleus, final consonant,
// tone; a stop final c ch p t takes only the acute or the dot below) and weighed by how common
// the syllable is in running text. A wrong decoding of Vietnamese bytes yields words with
// letters the language lacks, tones on stop finals or rare syllables, and scores low.
#ifndef LORVEX_DETECT_SYLLABLE_SCORE_H_
#define LORVEX_DETECT_SYLLABLE_SCORE_H_

#include <cstdint>
#include <string_view>

namespace lorvex {

struct SyllableScore {
  uint32_t words = 0;   // letter words scored
  uint32_t valid = 0;   // of them, valid Vietnamese syllables (onset, nucleus, final, tone)
  uint32_t marked = 0;  // valid syllables that carry a tone mark or a letter of ă â ê ô ơ ư đ
  double evidence = 0;  // frequency-weighted log-likelihood-style score (higher: more Vietnamese)
};

// Scores text fed one UTF-16 unit at a time, NFC or NFD; allocates nothing.
class SyllableScorer final {
 public:
  void Feed(uint16_t unit);
  // Ends the current word, as a non-letter would.
  void Break();
  // The score so far, the word being read included.
  SyllableScore Score() const;

 private:
  static constexpr int kMaxLetters = 8;  // longer words are not syllables, whatever they hold
  void EndWord(SyllableScore& score) const;

  SyllableScore score_;
  uint8_t letters_[kMaxLetters] = {};  // letter codes, lower case, without tone
  int length_ = 0;                     // letters read, counted past kMaxLetters
  int tones_ = 0;                      // tone marks in the word
  int tone_ = 0;                       // the last one: 1 acute, 2 grave, 3 hook, 4 tilde, 5 dot
  int uppers_ = 0;                     // upper-case letters
  bool firstUpper_ = false;
  bool broken_ = false;  // a letter Vietnamese lacks, or a mark where none can stand
};

SyllableScore ScoreSyllables(std::u16string_view text);

}  // namespace lorvex

#endif  // LORVEX_DETECT_SYLLABLE_SCORE_H_
