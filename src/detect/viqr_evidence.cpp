/*
 * Scores text for VIQR one character at a time, keeping only the current word's length, its first
 * character and its last two. Feed gathers the counts, and SaysViqr weighs them against the number
 * of words.
 */
#include "detect/viqr_evidence.h"

namespace lorvex {

namespace {

uint16_t Lower(uint16_t c) { return (c >= 'A' && c <= 'Z') ? static_cast<uint16_t>(c + 32) : c; }

bool IsLetter(uint16_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool IsVowel(uint16_t c) {
  switch (Lower(c)) {
    case 'a':
    case 'e':
    case 'i':
    case 'o':
    case 'u':
    case 'y':
      return true;
    default:
      return false;
  }
}

bool IsToneMark(uint16_t c) { return c == '\'' || c == '`' || c == '?' || c == '~' || c == '.'; }

// The vowel that the letter mark c makes a letter of.
bool TakesLetterMark(uint16_t vowel, uint16_t c) {
  const uint16_t v = Lower(vowel);
  if (c == '^') return v == 'a' || v == 'e' || v == 'o';
  if (c == '(') return v == 'a';
  if (c == '+') return v == 'o' || v == 'u';
  return false;
}

bool IsLetterMark(uint16_t c) { return c == '^' || c == '(' || c == '+'; }

}  // namespace

void ViqrEvidence::Feed(uint16_t unit) {
  const bool inWord = wordLength_ > 0;
  if (IsLetter(unit)) {
    if (!inWord) {
      ++words_;
      first_ = unit;
    } else if (IsToneMark(last_) && (IsVowel(beforeLast_) || IsLetterMark(beforeLast_))) {
      // Counted one character late, when a letter follows the mark: "la`m" counts at the m, while
      // a question mark or full stop that closes a word adds nothing.
      ++toneMarks_;
    } else if (wordLength_ == 2 && Lower(first_) == 'd' && Lower(last_) == 'd' && IsVowel(unit)) {
      ++letterMarks_;
    }
  } else if (inWord && IsLetterMark(unit) && TakesLetterMark(last_, unit)) {
    ++letterMarks_;
  } else if (!(inWord && IsToneMark(unit) && (IsVowel(last_) || IsLetterMark(last_)))) {
    wordLength_ = 0;
    last_ = beforeLast_ = 0;
    return;
  }
  ++wordLength_;
  beforeLast_ = last_;
  last_ = unit;
}

bool ViqrEvidence::SaysViqr() const {
  // Letter marks count double: they are what sets VIQR apart from punctuation.
  const int64_t score = 2 * letterMarks_ + toneMarks_;
  // "Vie^.t" scores 2 + 1 = 3, the least that passes, and 3 * 20 carries it through 60 words. Tone
  // marks alone never pass.
  return letterMarks_ > 0 && score >= 3 && score * 20 >= words_;
}

}  // namespace lorvex
