// Tells the charset of plain text from the text itself: a sample is decoded as each candidate
// charset and scored by how much of it reads as Vietnamese syllables. Valid UTF-8 is taken
// first; text that no decoding makes clearly better than the others is unknown, with the
// candidates' scores for the caller to show.
#ifndef LORVEX_DETECT_PLAIN_TEXT_DETECTOR_H_
#define LORVEX_DETECT_PLAIN_TEXT_DETECTOR_H_

#include <cstddef>
#include <cstdint>

#include "charset/charset_table.h"
#include "detect/syllable_score.h"
#include "font/font_charset.h"

namespace lorvex {

// Bytes of the text read; the rest of a longer text is not looked at.
constexpr size_t kPlainTextSampleBytes = size_t{64} << 10;

enum class PlainTextVerdict : int {
  Charset,  // the text is in charset
  Ascii,    // 7-bit text with no mark of any charset: every ASCII-based charset reads it alike
  Unknown,  // no decoding stands out: the candidates say how close they came
};

struct PlainTextCandidate {
  int charset = kNoCharset;
  SyllableScore score;
  uint32_t faults = 0;  // bytes that decode to no character, or to control characters
  double total = 0;     // the score compared: evidence less the faults
};

constexpr int kMaxPlainTextCandidates = kCharsetCount;

struct PlainTextDetection {
  PlainTextVerdict verdict = PlainTextVerdict::Unknown;
  int charset = kNoCharset;    // Charset: its id
  bool byteOrderMark = false;  // the charset was read from a byte order mark
  // Best first; empty when a byte order mark or the bytes alone decided.
  PlainTextCandidate candidates[kMaxPlainTextCandidates];
  int candidateCount = 0;
};

// Reads at most kPlainTextSampleBytes of data; a character cut at the sample's end is no fault.
PlainTextDetection DetectPlainText(const uint8_t* data, size_t length);

}  // namespace lorvex

#endif  // LORVEX_DETECT_PLAIN_TEXT_DETECTOR_H_
