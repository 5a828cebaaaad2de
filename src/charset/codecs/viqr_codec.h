// Codec of VIQR: 7-bit text where a letter is followed by up to two mark characters (a^' for
// ấ, dd for đ). Decoding decides letter by letter whether a following mark belongs to it;
// encoding puts a backslash before a literal character that would be read as a mark.
#ifndef LORVEX_CHARSET_CODECS_VIQR_CODEC_H_
#define LORVEX_CHARSET_CODECS_VIQR_CODEC_H_

#include <array>
#include <cstdint>

#include "charset/charset_codec.h"
#include "charset/codec_settings.h"
#include "charset/codecs/pattern_matcher_set.h"

namespace lorvex {

// Non-zero for the bytes that take VIQR marks: A E I O U Y a e i o u y.
using VowelFlags = std::array<uint8_t, 256>;

// The decoder's per-character state, matchers included, for a trial decode to put back.
struct ViqrDecodeState {
  int prevNonLetter;
  int wordHasMark;
  int guardActive;
  int cautious;
  PatternMatcherSet::States matcherStates;
};

class ViqrCodec final : public CharsetCodec, public TrialDecoding {
 public:
  // None of the arguments is owned; settings are read at the moment a flag is needed.
  ViqrCodec(const uint32_t* spelling, const CodecSettings& settings, PatternMatcherSet& matchers,
            const VowelFlags& vowels);

  void BeginDecode() override;
  void BeginEncode() override;
  int DecodeChar(ByteSource& source, RepCode& code, int& consumed) override;
  // Requires: code is below RepBase + kRepertoireSize.
  int EncodeChar(ByteSink& sink, RepCode code, int& written) override;

  // After a UTF-8 character of UVIQR text only the marks that cannot be punctuation are taken.
  void SetCautious() { cautious_ = 1; }

  ViqrDecodeState SaveDecodeState() const;
  void RestoreDecodeState(const ViqrDecodeState& state);

  TrialDecoding* Trial() override { return this; }
  void SaveForTrial() override { trialSaved_ = SaveDecodeState(); }
  void RestoreAfterTrial() override { RestoreDecodeState(trialSaved_); }

 private:
  // Takes the marks that belong to the vowel at index (upper-cased byte u), next being the
  // byte after it; returns the index of the marked letter.
  int TakeMarks(ByteSource& source, uint8_t u, uint8_t next, int index, int& consumed);
  void ClearEncodeFlags();

  const uint32_t* spelling_;
  const CodecSettings& settings_;
  PatternMatcherSet& matchers_;
  const VowelFlags& vowels_;
  // 0 ordinary byte; a mark's class value; 256 + index for a byte that spells a character.
  std::array<uint16_t, 256> classOf_;

  int prevNonLetter_ = 1;
  int afterA_ = 0;
  int afterAEO_ = 0;
  int afterOU_ = 0;
  int afterVowel_ = 0;
  int wordHasMark_ = 0;
  int guardActive_ = 0;
  int cautious_ = 0;
  ViqrDecodeState trialSaved_ = {};
};

}  // namespace lorvex

#endif  // LORVEX_CHARSET_CODECS_VIQR_CODEC_H_
