// The codecs of one conversion: each made on its first request and freed with the set, and the
// settings record that they read. A set belongs to one call on one thread; nothing in it is
// shared with another set.
#ifndef LORVEX_CHARSET_CODEC_SET_H_
#define LORVEX_CHARSET_CODEC_SET_H_

#include "charset/charset_codec.h"
#include "charset/charset_table.h"
#include "charset/codec_settings.h"
#include "charset/codecs/pattern_matcher_set.h"
#include "charset/codecs/viqr_codec.h"

namespace lorvex {

class CodecSet final {
 public:
  CodecSet();
  // Frees every codec made; the UVIQR codec goes without its parts, which have slots of their own.
  ~CodecSet();
  CodecSet(const CodecSet&) = delete;
  CodecSet& operator=(const CodecSet&) = delete;

  // The set's instance for id, created on the first request; null for an invalid id or when
  // memory cannot be had (the next request then tries again).
  CharsetCodec* GetCodec(CharsetId id);
  // Whether id names a charset, so that a null GetCodec for it means memory ran out.
  static bool IsCharsetId(CharsetId id);
  // The flags the codecs read while they convert (the VIQR escapes and URL guard); the run loop
  // takes its own record with each run.
  CodecSettings& Settings() { return settings_; }
  // What the VIQR codec of this set works with.
  PatternMatcherSet& GuardPatterns() { return guardPatterns_; }
  const VowelFlags& Vowels() const { return vowels_; }

 private:
  CodecSlot slots_[kCharsetCount];
  CodecSettings settings_;
  // The VIQR decoder's URL and e-mail guard, and the letters that take VIQR marks.
  PatternMatcherSet guardPatterns_;
  VowelFlags vowels_;
};

}  // namespace lorvex

#endif  // LORVEX_CHARSET_CODEC_SET_H_
