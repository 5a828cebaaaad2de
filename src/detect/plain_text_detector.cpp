#include "detect/plain_text_detector.h"

#include <algorithm>
#include <cmath>

#include "charset/codec_set.h"
#include "charset/codecs/utf8_codec.h"
#include "charset/plain_text.h"
#include "lorvex.h"
#include "stream/mem_byte_source.h"

namespace lorvex {
namespace {

// What a character costs that no Vietnamese text holds: a byte of no character, a control.
constexpr double kFaultCost = 3.0;
// How far the best decoding must lead the next, in evidence per word, and at least.
constexpr double kLeadPerWord = 0.05;
constexpr double kLeadMinimum = 2.0;
// Of the best decoding's words, the share that must be syllables.
constexpr double kValidShare = 0.6;

// The 8-bit charsets, tried on text with bytes above 0x7F that is not UTF-8.
constexpr int kEightBitCandidates[] = {
    LORVEX_TCVN3, LORVEX_VPS,    LORVEX_VISCII,     LORVEX_BKHCM1,     LORVEX_VIETWARE_F,
    LORVEX_VNI,   LORVEX_BKHCM2, LORVEX_VIETWARE_X, LORVEX_WINCP_1258, LORVEX_HEX_ESCAPE,
};
// The 7-bit forms, tried on ASCII text against reading it as it is.
constexpr int kSevenBitCandidates[] = {LORVEX_VIQR, LORVEX_NCR_DEC, LORVEX_HEX_ESCAPE};

bool IsFault(uint32_t codePoint) {
  if (codePoint < 0x20) {
    return codePoint != '\t' && codePoint != '\n' && codePoint != '\r' && codePoint != '\f' &&
           codePoint != '\v';
  }
  return (codePoint >= 0x7F && codePoint <= 0x9F) || codePoint == 0xFFFD ||
         (codePoint >= 0xE000 && codePoint <= 0xF8FF);
}

// Decodes data as charset and scores what it reads as.
PlainTextCandidate Score(CodecSet& codecs, int charset, const uint8_t* data, size_t length) {
  PlainTextCandidate candidate;
  candidate.charset = charset;
  CharsetCodec* codec = codecs.GetCodec(charset);
  if (codec == nullptr) {
    candidate.total = -HUGE_VAL;
    return candidate;
  }
  Utf8Codec* utf8 = charset == LORVEX_UTF8 ? static_cast<Utf8Codec*>(codec) : nullptr;
  SyllableScorer scorer;
  MemByteSource source(data, static_cast<int>(length));
  codec->BeginDecode();
  while (source.AtEnd() == 0) {
    RepCode code = NoChar;
    RepCode low = NoChar;
    int consumed = 0;
    const int decoded = utf8 != nullptr ? utf8->DecodeWide(source, code, low, consumed)
                                        : codec->DecodeChar(source, code, consumed);
    if (decoded == 0) break;  // a character cut at the sample's end
    if (code == NoChar) {
      ++candidate.faults;
      scorer.Break();
      continue;
    }
    const uint32_t codePoint = CodePointOf(code);
    if (IsFault(codePoint)) ++candidate.faults;
    scorer.Feed(static_cast<uint16_t>(codePoint));
    if (low != NoChar) scorer.Feed(static_cast<uint16_t>(low));
  }
  candidate.score = scorer.Score();
  candidate.total = candidate.score.evidence - kFaultCost * candidate.faults;
  return candidate;
}

// Whether data is UTF-8 throughout, four-byte forms included; a form cut at the end is allowed.
bool IsUtf8(const uint8_t* data, size_t length) {
  size_t i = 0;
  while (i < length) {
    const uint8_t b = data[i];
    int more = 0;
    uint32_t min = 0;
    if (b < 0x80) {
      ++i;
      continue;
    } else if (b >= 0xC2 && b <= 0xDF) {
      more = 1;
      min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
      more = 2;
      min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
      more = 3;
      min = 0x10000;
    } else {
      return false;
    }
    uint32_t value = b & (0x3F >> more);
    for (int k = 1; k <= more; ++k) {
      if (i + k >= length) return true;
      if ((data[i + k] & 0xC0) != 0x80) return false;
      value = (value << 6) | (data[i + k] & 0x3F);
    }
    if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
    i += more + 1;
  }
  return true;
}

// Whether the zero bytes of data say UTF-16LE: many at odd offsets, few at even ones.
bool LooksUtf16Le(const uint8_t* data, size_t length) {
  size_t oddZeros = 0;
  size_t evenZeros = 0;
  for (size_t i = 0; i + 1 < length; i += 2) {
    evenZeros += data[i] == 0;
    oddZeros += data[i + 1] == 0;
  }
  const size_t units = length / 2;
  return units > 0 && oddZeros * 4 >= units && evenZeros * 4 < oddZeros;
}

bool HasCombiningTones(const uint8_t* data, size_t length) {
  for (size_t i = 0; i + 1 < length; i += 2) {
    const uint32_t unit = data[i] | (data[i + 1] << 8);
    if (unit == 0x0300 || unit == 0x0301 || unit == 0x0303 || unit == 0x0309 || unit == 0x0323) {
      return true;
    }
  }
  return false;
}

void Rank(PlainTextDetection& detection) {
  std::stable_sort(
      detection.candidates, detection.candidates + detection.candidateCount,
      [](const PlainTextCandidate& a, const PlainTextCandidate& b) { return a.total > b.total; });
}

// The best candidate, when it reads as Vietnamese and leads the next by enough.
bool Decide(PlainTextDetection& detection) {
  Rank(detection);
  if (detection.candidateCount == 0) return false;
  const PlainTextCandidate& best = detection.candidates[0];
  const SyllableScore& score = best.score;
  if (score.words == 0 || score.marked == 0 || score.valid < kValidShare * score.words) {
    return false;
  }
  if (detection.candidateCount > 1) {
    const double lead = best.total - detection.candidates[1].total;
    if (lead < std::max(kLeadMinimum, kLeadPerWord * score.words)) return false;
  }
  detection.verdict = PlainTextVerdict::Charset;
  detection.charset = best.charset;
  return true;
}

void Add(PlainTextDetection& detection, const PlainTextCandidate& candidate) {
  detection.candidates[detection.candidateCount++] = candidate;
}

// NCR-DEC and NCR-HEX read each other's references: the form the text uses names it.
int NcrForm(const uint8_t* data, size_t length) {
  size_t decimal = 0;
  size_t hexadecimal = 0;
  for (size_t i = 0; i + 2 < length; ++i) {
    if (data[i] != '&' || data[i + 1] != '#') continue;
    if (data[i + 2] == 'x' || data[i + 2] == 'X') {
      ++hexadecimal;
    } else {
      ++decimal;
    }
  }
  return hexadecimal > decimal ? LORVEX_NCR_HEX : LORVEX_NCR_DEC;
}

}  // namespace

PlainTextDetection DetectPlainText(const uint8_t* data, size_t length) {
  PlainTextDetection detection;
  length = std::min(length, kPlainTextSampleBytes);
  auto decided = [&detection](int charset, bool mark) {
    detection.verdict = PlainTextVerdict::Charset;
    detection.charset = charset;
    detection.byteOrderMark = mark;
    return detection;
  };
  if (length >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) {
    return decided(LORVEX_UTF8, true);
  }
  if (length >= 2 && data[0] == 0xFF && data[1] == 0xFE) return decided(LORVEX_UNICODE, true);

  CodecSet codecs;
  if (LooksUtf16Le(data, length)) {
    // Tones as combining marks are the composite form; both read as UTF-16LE.
    const int form = HasCombiningTones(data, length) ? LORVEX_UNI_COMP : LORVEX_UNICODE;
    Add(detection, Score(codecs, form, data, length & ~size_t{1}));
    Decide(detection);
    return detection;
  }
  const bool ascii = std::all_of(data, data + length, [](uint8_t b) { return b < 0x80; });
  if (ascii) {
    // Read as it is, against the 7-bit forms that give some of its characters marks.
    Add(detection, Score(codecs, LORVEX_UTF8, data, length));
    for (const int charset : kSevenBitCandidates)
      Add(detection, Score(codecs, charset, data, length));
    for (int i = 0; i < detection.candidateCount; ++i) {
      if (detection.candidates[i].charset == LORVEX_NCR_DEC) {
        detection.candidates[i].charset = NcrForm(data, length);
      }
    }
    if (Decide(detection) && detection.charset == LORVEX_UTF8) {
      detection.verdict = PlainTextVerdict::Ascii;
      detection.charset = kNoCharset;
    } else if (detection.verdict == PlainTextVerdict::Unknown &&
               detection.candidates[0].charset == LORVEX_UTF8 &&
               detection.candidates[0].score.marked == 0) {
      detection.verdict = PlainTextVerdict::Ascii;  // nothing marked in any reading
    }
    return detection;
  }
  if (IsUtf8(data, length)) {
    // UTF-8 first; UVIQR only when its VIQR marks make clearly more syllables.
    Add(detection, Score(codecs, LORVEX_UTF8, data, length));
    Add(detection, Score(codecs, LORVEX_UVIQR, data, length));
    if (!Decide(detection) || detection.charset != LORVEX_UVIQR) {
      detection.verdict = PlainTextVerdict::Charset;
      detection.charset = LORVEX_UTF8;
    }
    return detection;
  }
  for (const int charset : kEightBitCandidates)
    Add(detection, Score(codecs, charset, data, length));
  Decide(detection);
  return detection;
}

}  // namespace lorvex
