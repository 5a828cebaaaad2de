// Counts the marks of VIQR in ASCII text: a vowel followed by ^ ( + (the letters â ê ô ă ơ ư),
// "dd" opening a word (đ), and a tone mark (' ` ? ~ .) between a vowel and a letter of the
// same word. English has the last now and then (you're); it rarely has the first two.
#ifndef LORVEX_DETECT_VIQR_EVIDENCE_H_
#define LORVEX_DETECT_VIQR_EVIDENCE_H_

#include <cstdint>

namespace lorvex {

class ViqrEvidence final {
 public:
  // The next character of the text; anything but an ASCII letter or mark ends a word.
  void Feed(uint16_t unit);
  // Text that does not continue the current word (a paragraph end, text in a legacy font).
  void Break() { Feed(' '); }

  int Marks() const { return letterMarks_ + toneMarks_; }
  int64_t Words() const { return words_; }
  // The marks are too many and too regular for another reading of the text.
  bool SaysViqr() const;

 private:
  int letterMarks_ = 0;  // ^ ( + after their vowels, and word-initial dd
  int toneMarks_ = 0;    // a tone mark inside a word
  int64_t words_ = 0;
  int wordLength_ = 0;  // characters of the current word so far
  uint16_t first_ = 0;  // the word's first character
  uint16_t last_ = 0;   // the previous character of the word
  uint16_t beforeLast_ = 0;
};

}  // namespace lorvex

#endif  // LORVEX_DETECT_VIQR_EVIDENCE_H_
