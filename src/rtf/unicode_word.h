// A \uN control word and its usual fallback parsed where they stand in memory: what the reader
// makes of them byte by byte, worked out in one pass over the bytes.
#ifndef LORVEX_RTF_UNICODE_WORD_H_
#define LORVEX_RTF_UNICODE_WORD_H_

#include <cstdint>

#include "rtf/rtf_reader.h"

namespace lorvex {

struct UnicodeWord {
  int32_t param = 0;
  int paramLength = 0;  // the "-" and the digits, which follow the "u"
  bool spaceDelimited = false;
  bool isCharacter = false;  // the parameter is a 16-bit unit and the group is not ignored
  int fallback = -1;         // the fallback byte; -1 when none was read
  int length = 0;            // the bytes taken, from the "u" on
};

namespace unicode_word_detail {
inline int HexValue(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
inline bool IsLineBreak(uint8_t c) { return c == 0x0D || c == 0x0A; }
}  // namespace unicode_word_detail

// Parses from `from` (the byte after a backslash) to `end`. False for another word and for
// the forms left to the reader's general path: more than five digits, the word or its fallback
// cut by the end, a brace or a bad escape where the fallback is due, a \uc count above 1. A
// control word where the fallback is due ends the fallback before it (line breaks taken).
inline bool ParseUnicodeWord(const uint8_t* from, const uint8_t* end, int unicodeSkip, bool skipped,
                             UnicodeWord& word) {
  using unicode_word_detail::HexValue;
  using unicode_word_detail::IsLineBreak;
  const int64_t size = end - from;
  if (size < 2 || from[0] != 'u') return false;
  const uint8_t* const p = from + 1;
  // Far enough for every usual form; one beyond it (a run of line breaks) goes the general way.
  const int remaining = static_cast<int>(size - 1 > 64 ? 64 : size - 1);
  int i = p[0] == '-' ? 1 : 0;
  const int digitsStart = i;
  // Five digits hold every unit; longer numbers are left to the general path, which saturates.
  constexpr int kMaxDigits = 5;
  const int digitsLimit = remaining < i + kMaxDigits + 1 ? remaining : i + kMaxDigits + 1;
  int magnitude = 0;
  for (; i < digitsLimit; ++i) {
    const unsigned digit = static_cast<unsigned>(p[i]) - '0';
    if (digit > 9) break;
    magnitude = magnitude * 10 + static_cast<int>(digit);
  }
  const int digits = i - digitsStart;
  if (digits == 0 || digits > kMaxDigits || i >= remaining) return false;
  word.paramLength = i;
  word.param = digitsStart == 1 ? -magnitude : magnitude;
  word.spaceDelimited = p[i] == ' ';
  if (word.spaceDelimited) ++i;
  const int n = word.param;
  word.isCharacter =
      !skipped && ((n > 0 && n <= kMaxUnicodeParam) || (n < 0 && n >= kMinUnicodeParam));
  word.fallback = -1;
  int taken = i;
  if (word.isCharacter && unicodeSkip != 0) {
    if (unicodeSkip != 1) return false;
    int j = i;
    while (j < remaining && IsLineBreak(p[j])) ++j;
    if (j >= remaining || p[j] == '{' || p[j] == '}') return false;
    if (p[j] != '\\') {
      word.fallback = p[j];
      taken = j + 1;
    } else if (j + 1 >= remaining) {
      return false;
    } else if (p[j + 1] != '\'') {
      taken = j;  // the control word is the next token
    } else {
      if (j + 3 >= remaining) return false;
      const int high = HexValue(p[j + 2]);
      const int low = HexValue(p[j + 3]);
      if (high < 0 || low < 0) return false;
      word.fallback = high * 16 + low;
      taken = j + 4;
    }
  }
  word.length = taken + 1;
  return true;
}

}  // namespace lorvex

#endif  // LORVEX_RTF_UNICODE_WORD_H_
